/*
 * Builds real catalogues with msgfmt from a Hindi fixture, then checks what MoCatalogue returns
 * for lookups, plural forms and unreadable input. The helpers work at two levels: one rewrites the
 * fixture's text before it is compiled, the others read and patch 32-bit words in the compiled
 * bytes. Tests of good catalogues go through Load on a file, while the damage cases hand altered
 * bytes straight to Parse. Failures are expected as engine::IOError, with text that names the
 * problem.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "platform/engine/Errors.h"
#include "platform/engine/MoCatalogue.h"
#include "support/TempFolder.h"

using engine::MoCatalogue;

namespace {
std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    const std::string text = TempFolder::Read(file);
    return {text.begin(), text.end()};
}

// The fixture with another Plural-Forms, its plural entry given that many forms (msgfmt
// checks they agree).
std::string WithPluralForms(const std::string& forms, int count) {
    // The text is cut at the first msgstr[0], so the plural entry has to be the fixture's last
    // one: entries after it would be lost. Form 0 gets the singular wording and each later form
    // the plural.
    std::string po = testsupport::kHindiPo;
    const std::string from = "Plural-Forms: nplurals=2; plural=(n != 1);";
    po.replace(po.find(from), from.size(), "Plural-Forms: " + forms);
    po.resize(po.find("msgstr[0]"));
    po += "msgstr[0] \"{1} चित्र\"\n";
    for (int i = 1; i < count; ++i) po += "msgstr[" + std::to_string(i) + "] \"{1} चित्रों\"\n";
    return po;
}

// Lowest byte first, so it suits only a little-endian catalogue: 2u << 16 is stored as 00 00 02
// 00.
void PutWord(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t Word(const std::vector<uint8_t>& bytes, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | bytes[at + i];
    return v;
}
}  // namespace

TEST(MoCatalogue, ReadsWhatMsgfmtWritesInEitherByteOrder) {
    TempFolder tmp;
    for (const char* order : {"--endianness=little", "--endianness=big"}) {
        const auto mo = testsupport::BuildCatalogue(tmp / order, "hi", testsupport::kHindiPo, order);
        const auto catalogue = MoCatalogue::Load(mo);
        // The three entries looked up below make up the whole count: a singular and its plural
        // count as one, and the header is not counted.
        EXPECT_EQ(catalogue.Size(), 3u) << order;
        EXPECT_EQ(catalogue.Get("My pictures"), "मेरे चित्र") << order;
        EXPECT_EQ(catalogue.Get("Move {1} to {2}?"), "{1} को {2} में ले जाएँ?") << order;
        EXPECT_EQ(catalogue.Get("Not there"), "Not there") << order;
        EXPECT_EQ(catalogue.GetPlural("{1} picture", "{1} pictures", 1), "{1} चित्र") << order;
        EXPECT_EQ(catalogue.GetPlural("{1} picture", "{1} pictures", 0), "{1} चित्रों") << order;
        // An untranslated plural falls back to the caller's own texts, chosen by the number: 2
        // gives the second.
        EXPECT_EQ(catalogue.GetPlural("{1} day", "{1} days", 2), "{1} days") << order;
        EXPECT_NE(catalogue.Header().find("Language: hi"), std::string::npos) << order;
    }
}

TEST(MoCatalogue, ChoosesThePluralFormByTheHeadersRule) {
    TempFolder tmp;
    struct Case {
        const char* forms;
        int count;
        const char* zero;
        const char* one;
        const char* two;
    } cases[] = {
        {"nplurals=2; plural=(n != 1);", 2, "{1} चित्रों", "{1} चित्र", "{1} चित्रों"},
        {"nplurals=2; plural=n>1;", 2, "{1} चित्र", "{1} चित्र", "{1} चित्रों"},
        {"nplurals=1; plural=0;", 1, "{1} चित्र", "{1} चित्र", "{1} चित्र"},
    };
    // Numbers a folder for each case, so that no catalogue is built over another.
    int i = 0;
    for (const auto& c : cases) {
        const auto mo = testsupport::BuildCatalogue(tmp / std::to_string(i), "hi", WithPluralForms(c.forms, c.count));
        ++i;
        const auto catalogue = MoCatalogue::Load(mo);
        EXPECT_EQ(catalogue.GetPlural("{1} picture", "{1} pictures", 0), c.zero) << c.forms;
        EXPECT_EQ(catalogue.GetPlural("{1} picture", "{1} pictures", 1), c.one) << c.forms;
        EXPECT_EQ(catalogue.GetPlural("{1} picture", "{1} pictures", 2), c.two) << c.forms;
    }
}

TEST(MoCatalogue, ADamagedFileSaysWhatIsDamaged) {
    TempFolder tmp;
    const auto good = Bytes(testsupport::BuildCatalogue(tmp.Path(), "hi", testsupport::kHindiPo));
    // Header words 12 and 16 hold the offsets of the two string tables. A table entry is 8 bytes,
    // length then offset, so originals + 4 is the offset of original 0 and translations + 8 the
    // length of translation 1. That length, 0xffffff00, would wrap a 32-bit sum with any offset
    // from 0x100 up.
    const uint32_t originals = Word(good, 12), translations = Word(good, 16);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* says;
    } cases[] = {
        {"cut short", [](auto& b) { b.resize(20); }, "shorter than"},
        {"not a catalogue", [](auto& b) { b[0] ^= 0xff; }, "magic"},
        {"a later revision", [](auto& b) { PutWord(b, 4, 2u << 16); }, "revision 2"},
        {"too many strings", [](auto& b) { PutWord(b, 8, 0x10000000); }, "table of originals"},
        {"translations elsewhere", [&](auto& b) { PutWord(b, 16, static_cast<uint32_t>(b.size() - 4)); },
         "table of translations"},
        {"an original past the end", [&](auto& b) { PutWord(b, originals + 4, static_cast<uint32_t>(b.size())); },
         "original 0"},
        {"a translation too long", [&](auto& b) { PutWord(b, translations + 8, 0xffffff00); }, "translation 1"},
        {"the file's last NUL gone", [](auto& b) { b.pop_back(); }, "runs past the end"},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh copy, so one fault can't hide another.
        auto bytes = good;
        c.damage(bytes);
        try {
            MoCatalogue::Parse(bytes, "hi.mo");
            // Unlike FAIL, this doesn't leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": read";
        } catch (const engine::IOError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("damaged catalogue 'hi.mo'"), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
        }
    }
    EXPECT_THROW(MoCatalogue::Load(tmp / "missing.mo"), engine::IOError);
}

TEST(MoCatalogue, APluralRuleItDoesNotKnowIsAnError) {
    TempFolder tmp;
    // The rule and its three forms agree, so msgfmt accepts them and the error comes from loading.
    const auto mo = testsupport::BuildCatalogue(
        tmp.Path(), "hi", WithPluralForms("nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);", 3));
    try {
        MoCatalogue::Load(mo);
        FAIL() << "read";
    } catch (const engine::IOError& e) {
        EXPECT_NE(std::string(e.what()).find("plural rule"), std::string::npos) << e.what();
    }
}
