// scripts/check-po on a small tree of its own (tests/po/fixture): it passes there, and fails on
// each way a text can be left untranslated.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/Program.h"

namespace fs = std::filesystem;
using testsupport::Quote;
using testsupport::RunCommand;

namespace {
// Runs the check-po and update-po scripts against a temporary copy of the fixture tree and judges
// them by exit code and printed text. Each test builds a PoTree, edits its files where the case
// needs it, then calls Run, so edits must come before the script that is meant to see them. The
// parent of the asset folder locates both the fixture and the scripts.
const fs::path kSource = fs::path(SLATE_SOURCE_ASSETS).parent_path();

// A copy of the fixture tree, checked or updated by the real scripts.
class PoTree {
public:
    // tree_ is constructed before this body runs, so its folder is there to receive the copy.
    PoTree() { fs::copy(kSource / "tests/po/fixture", tree_.Path(), fs::copy_options::recursive); }
    const fs::path& Path() const { return tree_.Path(); }
    // The root goes in front of the command as an environment assignment, so it holds for that one
    // run. Both paths are quoted because they may contain spaces.
    testsupport::RunResult Run(const std::string& script) const {
        return RunCommand("SLATE_PO_ROOT=" + Quote(Path().string()) + " " +
                          Quote((kSource / "scripts" / script).string()));
    }
    void Append(const std::string& file, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before a script runs. A missing file is created, a missing folder is not.
        std::ofstream(Path() / file, std::ios::app) << text;
    }
    // Changes the first match only. The old text must occur: otherwise find gives npos and replace
    // throws std::out_of_range, so a fixture that no longer matches stops the test.
    void Replace(const std::string& file, const std::string& from, const std::string& to) const {
        std::string text = TempFolder::Read(Path() / file);
        text.replace(text.find(from), from.size(), to);
        std::ofstream(Path() / file, std::ios::binary) << text;
    }

private:
    TempFolder tree_;
};
}  // namespace

TEST(PoCheck, PassesOnACompleteTree) {
    PoTree tree;
    const auto r = tree.Run("check-po");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The full stop matters: msgfmt's statistics go on with a comma when there are also fuzzy or
    // untranslated messages.
    EXPECT_NE(r.output.find("po/hi.po: 2 translated messages."), std::string::npos) << r.output;
}

TEST(PoCheck, FailsOnEveryWayATextIsLeftUntranslated) {
    const std::string newText = "\nstd::string Saved() { return engine::Tr(\"Saved!\"); }\n";
    struct Case {
        const char* name;
        std::function<void(const PoTree&)> change;
        const char* says;
    } cases[] = {
        {"a new text in a source, the template not made again",
         [&](const PoTree& t) { t.Append("src/Shown.cpp", newText); },
         "po/tallyhop-slate.pot is not what the sources give"},
        {"a new text in the web page's table, the template not made again",
         [](const PoTree& t) {
             fs::create_directories(t.Path() / "src/platform/web");
             t.Append("src/platform/web/texts.js", "var again = T('Try again');\n");
         },
         "po/tallyhop-slate.pot is not what the sources give"},
        {"the template made again, the text not translated",
         [&](const PoTree& t) {
             t.Append("src/Shown.cpp", newText);
             // A failed ASSERT_EQ leaves only this lambda; the loop below still runs check-po.
             ASSERT_EQ(t.Run("update-po").exitCode, 0);
         },
         "1 untranslated message"},
        {"a text changed in the source: msgmerge makes its old translation fuzzy",
         [](const PoTree& t) {
             t.Replace("src/Shown.cpp", "Wipe the slate?", "Wipe the whole slate?");
             ASSERT_EQ(t.Run("update-po").exitCode, 0);
         },
         "1 fuzzy translation"},
        {"a text missing from the .po though in the template",
         [](const PoTree& t) { t.Replace("po/hi.po", "msgid \"My pictures\"\nmsgstr \"मेरे चित्र\"\n", ""); },
         "po/hi.po lacks texts"},
        {"a .po msgfmt refuses (a plural form with no plural msgid)",
         [](const PoTree& t) {
             t.Replace("po/hi.po", "msgstr \"मेरे चित्र\"", "msgstr \"मेरे चित्र\"\n\nmsgid \"x\"\nmsgstr[0] \"y\"");
         },
         "msgfmt --check fails"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one case's edits from causing the next one's failure.
        PoTree tree;
        c.change(tree);
        const auto r = tree.Run("check-po");
        EXPECT_NE(r.exitCode, 0) << r.output;
        // A non-zero exit alone could come from another fault, so the message must name the
        // expected one.
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}
