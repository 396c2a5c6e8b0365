/*
 * Looks up the texts people see in the chosen language and fills values into them. UseLanguage
 * sets the one shared state, g_shown, under g_mutex; Tr, TrN and Language each work from a copy of
 * it taken under the same lock. A lookup goes to English, to the program's own MoCatalogue, or to
 * the C library's gettext, in that order. Until UseLanguage has succeeded for another language,
 * texts stay English.
 */
#include "platform/engine/Translation.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/engine/Errors.h"
#include "platform/engine/LanguageChoice.h"
#include "platform/engine/MoCatalogue.h"
#include "platform/engine/PlatformLog.h"

#ifndef __EMSCRIPTEN__
#define SLATE_LIBINTL 1
#include <libintl.h>
// glibc's counter of loaded catalogues: raising it drops the translations it has cached, so
// a change of language shows at once.
extern "C" int _nl_msg_cat_cntr;  // NOLINT(bugprone-reserved-identifier): glibc names it so
#endif

namespace engine {
namespace {
const char* const kDomain = "tallyhop-slate";

struct Shown {
    std::string language = "en";
    std::shared_ptr<const MoCatalogue> own;  // null: the C library's gettext
};
std::mutex g_mutex;
Shown g_shown;

// Returns a copy, so the lock is not held during a lookup, and the copied shared_ptr keeps the
// catalogue alive if UseLanguage replaces it meanwhile.
Shown Current() {
    std::lock_guard lock(g_mutex);
    return g_shown;
}

std::vector<std::string> ListLanguages() {
    std::vector<std::string> list{"en"};
    for (auto& code : LanguageChoice::Entries(SLATE_LINGUAS, ' ')) list.push_back(std::move(code));
    return list;
}

#ifdef SLATE_LIBINTL
// gettext shows no catalogue under the "C" locale, and a family's machine need not have
// hi_IN generated: the built-in C.UTF-8 for the messages alone (numbers keep their '.'), and
// the language named through LANGUAGE, which gettext reads at every lookup.
bool BindGettext(const std::string& language, const std::filesystem::path& folder) {
    // On failure nothing has been changed yet, and UseLanguage goes on to MoCatalogue instead.
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) return false;
    setenv("LANGUAGE", language.c_str(), 1);
    bindtextdomain(kDomain, folder.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    ++_nl_msg_cat_cntr;
    return true;
}

// The catalogue's header is the translation of the empty msgid: none means no catalogue.
bool GettextHasCatalogue() {
    // dgettext gives back the msgid itself when it finds nothing, here the empty string, so the
    // first character tells the two cases apart.
    const char* header = dgettext(kDomain, "");
    return header && *header;
}
#endif
}  // namespace

const std::vector<std::string>& Languages() {
    static const std::vector<std::string> list = ListLanguages();
    return list;
}

std::string Language() { return Current().language; }

std::string Tr(const char* msgid) {
    const Shown shown = Current();
    if (shown.language == "en") return msgid;
    if (shown.own) return shown.own->Get(msgid);
#ifdef SLATE_LIBINTL
    return dgettext(kDomain, msgid);
#else
    return msgid;
#endif
}

// English has two forms and uses the singular for 1 alone, so 0 takes the plural. A catalogue
// applies its own language's plural rule to n.
std::string TrN(const char* singular, const char* plural, unsigned long n) {
    const Shown shown = Current();
    if (shown.language == "en") return n == 1 ? singular : plural;
    if (shown.own) return shown.own->GetPlural(singular, plural, n);
#ifdef SLATE_LIBINTL
    return dngettext(kDomain, singular, plural, n);
#else
    return n == 1 ? singular : plural;
#endif
}

bool UseLanguage(const std::string& language, const std::filesystem::path& folder, CatalogueLookup lookup) {
    std::lock_guard lock(g_mutex);
    // Back to English first, so each failing return below leaves English without undoing anything.
    g_shown = Shown{};
    if (language == "en") return true;
    const auto file = folder / language / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
#ifdef SLATE_LIBINTL
    if (lookup == CatalogueLookup::Platform && BindGettext(language, folder)) {
        if (!GettextHasCatalogue()) {
            PlatformLog::Warn("no catalogue for '" + language + "' at '" + file.string() + "': texts stay English");
            return false;
        }
        g_shown.language = language;
        return true;
    }
#else
    (void)lookup;
#endif
    // The error_code overload reports an unreadable path as "not a regular file" instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        PlatformLog::Warn("no catalogue for '" + language + "' at '" + file.string() + "': texts stay English");
        return false;
    }
    try {
        g_shown.own = std::make_shared<const MoCatalogue>(MoCatalogue::Load(file));
    } catch (const IOError& e) {
        PlatformLog::Warn(std::string(e.what()) + ": texts stay English");
        return false;
    }
    // Set only after the catalogue has loaded, since Tr takes any language but "en" as having one.
    g_shown.language = language;
    return true;
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '{') {
            std::size_t j = i + 1;
            std::size_t number = 0;
            // At most five digits are read, which keeps the number small; a longer run finds no
            // closing brace here and is copied as plain text.
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i < 6)
                number = number * 10 + static_cast<std::size_t>(pattern[j++] - '0');
            if (j > i + 1 && j < pattern.size() && pattern[j] == '}') {
                if (number == 0 || number > args.size())
                    throw ArgumentError("no argument for {" + std::to_string(number) + "} in \"" +
                                        std::string(pattern) + "\" (" + std::to_string(args.size()) + " given)");
                // Placeholders count from 1: "{2} of {1}" with "a" and "b" gives "b of a". The
                // argument goes straight to the output, so braces inside it are not expanded.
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
