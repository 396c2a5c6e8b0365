#pragma once
// A gettext catalogue (.mo) read by ourselves, where no libintl is at hand (the browser, a
// system without the C.UTF-8 locale).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class MoCatalogue {
public:
    // IOError naming the file when it cannot be read, or naming the part that is damaged.
    static MoCatalogue Load(const std::filesystem::path& file);
    // `name` says where the bytes came from in an error.
    static MoCatalogue Parse(const std::vector<uint8_t>& bytes, const std::string& name);

    // The translation, or the msgid where the catalogue has none.
    std::string Get(const char* msgid) const;
    std::string GetPlural(const char* singular, const char* plural, unsigned long n) const;
    // The catalogue's header (the translation of the empty msgid).
    const std::string& Header() const { return header_; }
    std::size_t Size() const { return entries_.size(); }

private:
    // The plural rules of the header's Plural-Forms our languages use.
    enum class PluralRule { Single, NotOne, MoreThanOne };
    std::unordered_map<std::string, std::vector<std::string>> entries_;
    std::string header_;
    PluralRule rule_ = PluralRule::NotOne;  // gettext's own default
};

}  // namespace engine
