#pragma once
// Which language the screens show, from what asks for one, strongest first.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct LanguageSources {
    std::string flag;                    // --language
    std::string stored;                  // the choice kept with the preferences; empty: none
    std::vector<std::string> preferred;  // LANGUAGE's entries, or the browser's navigator.languages
    std::string locale;                  // the first set of LC_ALL, LC_MESSAGES, LANG
};

class LanguageChoice {
public:
    // The flag, else the stored choice, else the first preferred language the program has, else
    // the locale's language when the program has it, else "en". A flag naming a language the
    // program lacks is an ArgumentError; a stored one is passed over (a newer version kept it).
    static std::string Choose(const LanguageSources& sources);
    // The program's code for "hi_IN.UTF-8", "hi-IN", "en_GB@euro", "hi;q=0.9", "HI"; empty for "C", "POSIX",
    // or a language the program lacks.
    static std::string CodeOf(const std::string& name);
    // The non-empty entries of a list ("fr:hi::en" by ':' gives fr, hi, en).
    static std::vector<std::string> Entries(const std::string& list, char separator);
    // The environment's part of the sources (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) through `get`.
    static LanguageSources FromEnvironment(const std::function<const char*(const char*)>& get);
};

}  // namespace engine
