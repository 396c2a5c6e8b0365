#include "platform/engine/Translation.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <mutex>

#include <libintl.h>

#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"

// glibc's counter of loaded catalogues: raising it drops the translations it has cached, so
// a change of language shows at once.
extern "C" int _nl_msg_cat_cntr;

namespace engine {
namespace {
const char* const kDomain = "tallyhop-slate";

std::mutex g_mutex;
std::string g_language = "en";

std::vector<std::string> ListLanguages() {
    std::vector<std::string> list{"en"};
    std::string linguas = SLATE_LINGUAS;
    for (std::size_t start = 0; start < linguas.size();) {
        const auto end = std::min(linguas.find(' ', start), linguas.size());
        if (end > start) list.push_back(linguas.substr(start, end - start));
        start = end + 1;
    }
    return list;
}
}  // namespace

const std::vector<std::string>& Languages() {
    static const std::vector<std::string> list = ListLanguages();
    return list;
}

std::string Language() {
    std::lock_guard lock(g_mutex);
    return g_language;
}

std::string Tr(const char* msgid) {
    if (Language() == "en") return msgid;
    return dgettext(kDomain, msgid);
}

std::string TrN(const char* singular, const char* plural, unsigned long n) {
    if (Language() == "en") return n == 1 ? singular : plural;
    return dngettext(kDomain, singular, plural, n);
}

bool UseLanguage(const std::string& language, const std::filesystem::path& folder) {
    std::lock_guard lock(g_mutex);
    if (language == "en") {
        g_language = language;
        return true;
    }
    // gettext shows no catalogue under the "C" locale, and a family's machine need not have
    // hi_IN generated: the built-in C.UTF-8 for the messages alone (numbers keep their '.'),
    // and the language named through LANGUAGE, which gettext reads at every lookup.
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) {
        PlatformLog::Warn("the C.UTF-8 locale is missing: texts stay English");
        g_language = "en";
        return false;
    }
    setenv("LANGUAGE", language.c_str(), 1);
    bindtextdomain(kDomain, folder.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    ++_nl_msg_cat_cntr;
    // The catalogue's header is the translation of the empty msgid: none means no catalogue.
    const char* header = dgettext(kDomain, "");
    if (!header || !*header) {
        PlatformLog::Warn("no catalogue for '" + language + "' at '" +
                          (folder / language / "LC_MESSAGES" / (std::string(kDomain) + ".mo")).string() +
                          "': texts stay English");
        g_language = "en";
        return false;
    }
    g_language = language;
    return true;
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '{') {
            std::size_t j = i + 1;
            std::size_t number = 0;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i < 6)
                number = number * 10 + static_cast<std::size_t>(pattern[j++] - '0');
            if (j > i + 1 && j < pattern.size() && pattern[j] == '}') {
                if (number == 0 || number > args.size())
                    throw ArgumentError("no argument for {" + std::to_string(number) + "} in \"" +
                                        std::string(pattern) + "\" (" + std::to_string(args.size()) + " given)");
                out += *(args.begin() + (number - 1));
                i = j + 1;
                continue;
            }
        }
        out += pattern[i++];
    }
    return out;
}

}  // namespace engine
