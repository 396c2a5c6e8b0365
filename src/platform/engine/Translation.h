#pragma once
// The shown texts in the family's language. Msgids are the English texts; xgettext finds them
// by the keywords Tr, TrN:1,2 and TrNoop. A text with values names them {1}, {2}, ... so a
// translation may put them in its own order: Fill(Tr("Saved as \"{1}\"."), {name}).
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The text in the chosen language: the msgid itself for English or where no catalogue has it.
std::string Tr(const char* msgid);
std::string TrN(const char* singular, const char* plural, unsigned long n);
// Marks a literal in a table for xgettext; translate the value where it is shown with Tr.
constexpr const char* TrNoop(const char* msgid) { return msgid; }
// Replaces {1}, {2}, ... by the arguments in that order; ArgumentError naming the placeholder
// and the pattern when an argument is missing. A brace that opens no placeholder stays.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args);

// The shown language: "en" until a catalogue is in use, then its code ("hi").
std::string Language();
// The languages the program has: "en" (the source) first, then those of po/LINGUAS.
const std::vector<std::string>& Languages();

// How catalogues are read: through the C library's gettext where it has one (and the C.UTF-8
// locale it needs), else by our own reader (MoCatalogue); Own forces our reader.
enum class CatalogueLookup { Platform, Own };

// Shows `language` from here on, from <folder>/<language>/LC_MESSAGES/tallyhop-slate.mo
// (DataFolders::Catalogues() where the program runs). English needs no catalogue. A language
// whose catalogue is missing or damaged is logged and leaves English: false then.
bool UseLanguage(const std::string& language, const std::filesystem::path& folder,
                 CatalogueLookup lookup = CatalogueLookup::Platform);

}  // namespace engine
