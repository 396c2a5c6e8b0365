/*
 * Reads a compiled gettext catalogue from bytes into a map from msgid to its translated forms,
 * then answers lookups from that map. Load reads the file and hands it to Parse, which checks the
 * header, both string tables and the bounds of each string before copying it, and then picks the
 * plural rule from the catalogue's own header entry. Get and GetPlural only read the result and
 * fall back to the caller's text when a form is missing or empty.
 */
#include "platform/engine/MoCatalogue.h"

#include <fstream>
#include <iterator>

#include "platform/engine/Errors.h"

namespace engine {
namespace {
constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;

// Lets the plural rule be compared as plain text: "n != 1" and "n!=1" become the same string.
std::string WithoutSpaces(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') out += c;
    return out;
}

// The value of a header line "Name: value", without its line end; empty when missing.
std::string HeaderField(const std::string& header, const std::string& name) {
    for (std::size_t start = 0; start < header.size();) {
        const auto end = std::min(header.find('\n', start), header.size());
        const std::string_view line(header.data() + start, end - start);
        // The colon must follow the name directly, so a longer field name that merely starts with
        // `name` does not match. The size test comes first because it makes line[name.size()] a
        // valid index.
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':')
            return std::string(line.substr(name.size() + 1));
        start = end + 1;
    }
    return {};
}
}  // namespace

MoCatalogue MoCatalogue::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw IOError("cannot open the catalogue '" + file.string() + "'");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw IOError("cannot read the catalogue '" + file.string() + "'");
    return Parse(bytes, file.string());
}

MoCatalogue MoCatalogue::Parse(const std::vector<uint8_t>& bytes, const std::string& name) {
    auto damaged = [&](const std::string& what) {
        return IOError("damaged catalogue '" + name + "' (" + std::to_string(bytes.size()) + " bytes): " + what);
    };
    if (bytes.size() < 28) throw damaged("shorter than the 28 bytes of the header");
    // Builds the number from single bytes, lowest first, so neither the host's byte order nor
    // alignment matters. It checks no bounds: the caller must know that four bytes exist at `at`.
    const auto raw = [&](std::size_t at) {
        return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
               uint32_t{bytes[at + 3]} << 24;
    };
    const uint32_t magic = raw(0);
    if (magic != kMagic && magic != kMagicSwapped) throw damaged("no catalogue magic number");
    const bool swapped = magic == kMagicSwapped;
    // Reads a number in the file's own byte order. In a swapped file the bytes 00 00 00 05 come
    // out of raw as 0x05000000 and are turned back into 5.
    const auto word = [&](std::size_t at) -> uint32_t {
        const uint32_t v = raw(at);
        return swapped ? (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24) : v;
    };
    // The upper 16 bits hold the major revision: 0 and 1 are accepted, whatever the minor revision
    // in the lower bits.
    if (const uint32_t revision = word(4); revision >> 16 > 1)
        throw damaged("revision " + std::to_string(revision >> 16) + " is not one this reader knows");
    const std::size_t count = word(8), originals = word(12), translations = word(16);
    // A table holds 8 bytes per string, its length and then its position. Dividing the room left,
    // rather than multiplying count by 8, cannot overflow where size_t has 32 bits, and testing
    // `at` first keeps the subtraction from wrapping.
    const auto table = [&](std::size_t at, const char* which) {
        if (at > bytes.size() || count > (bytes.size() - at) / 8)
            throw damaged(std::string("the table of ") + which + " (" + std::to_string(count) + " strings at " +
                          std::to_string(at) + ") runs past the end");
    };
    table(originals, "originals");
    table(translations, "translations");
    // A string's length leaves out its closing NUL, which must be there too.
    const auto text = [&](std::size_t entry, std::size_t index, const char* which) {
        const std::size_t length = word(entry), at = word(entry + 4);
        // The >= demands one byte beyond the string: 5 bytes at 10 need a file of at least 16
        // bytes.
        if (at > bytes.size() || length >= bytes.size() - at)
            throw damaged(std::string(which) + " " + std::to_string(index) + " (" + std::to_string(length) +
                          " bytes at " + std::to_string(at) + ") runs past the end");
        return std::string(reinterpret_cast<const char*>(bytes.data() + at), length);
    };

    MoCatalogue catalogue;
    for (std::size_t i = 0; i < count; ++i) {
        std::string original = text(originals + i * 8, i, "original");
        const std::string translation = text(translations + i * 8, i, "translation");
        // A plural entry is "singular\0plural" with forms "form0\0form1...": keyed by the singular.
        original.resize(std::min(original.find('\0'), original.size()));
        std::vector<std::string> forms;
        // The <= matters for empty pieces: an empty translation still gives one empty form, which
        // the lookups treat as untranslated. "a\0b" gives "a" and "b".
        for (std::size_t start = 0; start <= translation.size();) {
            const auto end = std::min(translation.find('\0', start), translation.size());
            forms.push_back(translation.substr(start, end - start));
            start = end + 1;
        }
        // The header stays out of entries_, so Size does not count it. For a repeated original the
        // last entry wins.
        if (original.empty())
            catalogue.header_ = translation;
        else
            catalogue.entries_[original] = std::move(forms);
    }

    // Without this field the rule keeps its default, NotOne.
    if (const auto field = HeaderField(catalogue.header_, "Plural-Forms"); !field.empty()) {
        std::string forms = WithoutSpaces(field);
        const auto p = forms.find(";plural=");
        if (forms.rfind("nplurals=", 0) != 0 || p == std::string::npos)
            throw damaged("Plural-Forms '" + field + "' unreadable");
        // Skips the 8 characters of ";plural=". "nplurals=2; plural=(n != 1);" has become
        // "nplurals=2;plural=(n!=1);", which gives "(n!=1)" and, once the brackets are peeled off,
        // "n!=1".
        std::string rule = forms.substr(p + 8);
        rule = rule.substr(0, rule.find(';'));
        while (rule.size() > 2 && rule.front() == '(' && rule.back() == ')') rule = rule.substr(1, rule.size() - 2);
        if (rule == "0")
            catalogue.rule_ = PluralRule::Single;
        else if (rule == "n!=1")
            catalogue.rule_ = PluralRule::NotOne;
        else if (rule == "n>1")
            catalogue.rule_ = PluralRule::MoreThanOne;
        else
            throw damaged("plural rule '" + rule + "' is none of 0, n != 1, n > 1");
    }
    return catalogue;
}

std::string MoCatalogue::Get(const char* msgid) const {
    const auto it = entries_.find(msgid);
    // An empty first form means untranslated, so the msgid is shown instead of a blank.
    if (it == entries_.end() || it->second.empty() || it->second[0].empty()) return msgid;
    return it->second[0];
}

std::string MoCatalogue::GetPlural(const char* singular, const char* plural, unsigned long n) const {
    std::size_t index = 0;
    // The rules differ at zero: for n = 0 NotOne picks form 1 and MoreThanOne picks form 0.
    switch (rule_) {
        case PluralRule::Single:
            index = 0;
            break;
        case PluralRule::NotOne:
            index = n != 1;
            break;
        case PluralRule::MoreThanOne:
            index = n > 1;
            break;
    }
    const auto it = entries_.find(singular);
    // The index can exceed the forms an entry has, for instance when it was stored without a
    // plural. The fallback then chooses between the caller's texts by n == 1, whatever the
    // catalogue's rule.
    if (it == entries_.end() || index >= it->second.size() || it->second[index].empty())
        return n == 1 ? singular : plural;
    return it->second[index];
}

}  // namespace engine
