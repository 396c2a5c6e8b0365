#pragma once
// A text a person sees, with the English it was made from. The dump, the logs, scripts and
// object names read `source`, which is the same in every language; only `shown` is drawn.
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/Translation.h"

namespace engine {

struct Text {
    std::string source;  // English
    std::string shown;   // in the chosen language

    Text() = default;
    // The same in every language: digits, names, the catalogues' letters and words.
    Text(std::string same) : source(same), shown(std::move(same)) {}
    Text(const char* same) : Text(std::string(same)) {}
    Text(std::string english, std::string translated) : source(std::move(english)), shown(std::move(translated)) {}

    // engine::Tr with the msgid kept; xgettext finds these calls by the same keyword.
    static Text Tr(const char* msgid);
    // engine::Fill on both sides: the English pattern with the arguments' English, the shown
    // pattern with what they show. An argument is a Text or anything that makes one.
    template <class... Args>
    static Text Fill(const Text& pattern, const Args&... args) {
        return FillTexts(pattern, Text(args)...);
    }

    friend bool operator==(const Text&, const Text&) = default;

private:
    template <class... T>
    static Text FillTexts(const Text& pattern, const T&... texts) {
        return {engine::Fill(pattern.source, {std::string_view(texts.source)...}),
                engine::Fill(pattern.shown, {std::string_view(texts.shown)...})};
    }
};

}  // namespace engine
