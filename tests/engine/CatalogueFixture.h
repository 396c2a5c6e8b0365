#pragma once
// Small catalogues built by the real msgfmt, so the lookups are tested on what the build makes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testsupport {

// Hindi texts of a few kinds: plain, with placeholders put in Hindi's order, and a plural.
inline const char* const kHindiPo = R"(msgid ""
msgstr ""
"Project-Id-Version: fixture\n"
"PO-Revision-Date: 2026-12-30 09:00+0000\n"
"Last-Translator: fixture\n"
"Language-Team: Hindi\n"
"Language: hi\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgid "My pictures"
msgstr "मेरे चित्र"

msgid "Move {1} to {2}?"
msgstr "{1} को {2} में ले जाएँ?"

msgid "{1} picture"
msgid_plural "{1} pictures"
msgstr[0] "{1} चित्र"
msgstr[1] "{1} चित्रों"
)";

// Writes <folder>/<lang>/LC_MESSAGES/tallyhop-slate.mo from the .po text; returns the .mo.
// `options` go to msgfmt as they are ("--endianness=big").
inline std::filesystem::path BuildCatalogue(const std::filesystem::path& folder, const std::string& lang,
                                            const std::string& po, const std::string& options = "") {
    const auto dir = folder / lang / "LC_MESSAGES";
    std::filesystem::create_directories(dir);
    const auto source = folder / (lang + ".po");
    std::ofstream(source, std::ios::binary) << po;
    auto mo = dir / "tallyhop-slate.mo";
    const std::string cmd = "msgfmt --check " + options + " -o '" + mo.string() + "' '" + source.string() + "'";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("failed: " + cmd);
    return mo;
}

}  // namespace testsupport
