/*
 * Reduces the places that can ask for a language to one code from Languages(). FromEnvironment and
 * Entries gather raw names, CodeOf turns a name into a code the program has or an empty string,
 * and Choose tries the sources in order and takes the first that yields a code. Nothing is kept
 * between calls.
 */
#include "platform/engine/LanguageChoice.h"

#include <algorithm>

#include "platform/engine/Errors.h"
#include "platform/engine/Translation.h"

namespace engine {

std::string LanguageChoice::CodeOf(const std::string& name) {
    std::string code = name.substr(0, name.find_first_of("_-.@;"));
    // Lowers ASCII letters by hand, so the process locale cannot change the result.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    const auto& have = Languages();
    return std::find(have.begin(), have.end(), code) != have.end() ? code : std::string();
}

std::string LanguageChoice::Choose(const LanguageSources& sources) {
    if (!sources.flag.empty()) {
        if (auto code = CodeOf(sources.flag); !code.empty()) return code;
        std::string have;
        for (const auto& language : Languages()) have += (have.empty() ? "" : ", ") + language;
        throw ArgumentError("--language '" + sources.flag + "' names no language the program has (" + have + ")");
    }
    if (auto code = CodeOf(sources.stored); !code.empty()) return code;
    for (const auto& entry : sources.preferred)
        if (auto code = CodeOf(entry); !code.empty()) return code;
    if (auto code = CodeOf(sources.locale); !code.empty()) return code;
    return "en";
}

std::vector<std::string> LanguageChoice::Entries(const std::string& list, char separator) {
    std::vector<std::string> entries;
    for (std::size_t start = 0; start < list.size();) {
        // The min turns npos into the list's end, so the last entry is still taken; start then
        // passes the size and the loop ends.
        const auto end = std::min(list.find(separator, start), list.size());
        if (end > start) entries.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

LanguageSources LanguageChoice::FromEnvironment(const std::function<const char*(const char*)>& get) {
    LanguageSources sources;
    if (const char* list = get("LANGUAGE")) sources.preferred = Entries(list, ':');
    // An empty variable counts as unset: with LC_ALL="" and no LC_MESSAGES, LANG decides.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = get(name); value && *value) {
            sources.locale = value;
            break;
        }
    return sources;
}

}  // namespace engine
