// Labels as the renderer draws them: each script with a font that has its letters, Devanagari
// shaped, and a text longer than its box brought inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformLog.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Offscreen.h"
#include "platform/render/TextCache.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "support/Glyphs.h"

using render::TextCache;

namespace {

struct Ink {
    int left = 0, top = 0, right = -1, bottom = -1, pixels = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

struct Drawn {
    render::Image image;
    Ink ink;
    bool Lit(int x, int y) const {
        return x >= 0 && y >= 0 && x < image.width && y < image.height && image.At(x, y)[0] > 96;
    }
};

// One white label on a black screen, a UI unit a pixel.
struct OneLabel {
    std::unique_ptr<engine::Engine> engine;
    ui::Label* label = nullptr;
    render::Offscreen offscreen;

    OneLabel() {
        engine = std::make_unique<engine::Engine>(std::make_unique<headless::HeadlessBackend>(1280, 720));
        engine::Engine::BuildScope scope(*engine);
        auto* root = engine->Create("UI Root");
        root->layer(5);
        auto* cam = engine->Create("UICamera", root)->AddComponent<engine::Camera>();
        cam->orthographicSize(360);
        cam->cullingMask(1u << 5);
        cam->clearsScreen(true);
        cam->backgroundColor({0, 0, 0, 1});
        label = engine->Create("Label", root)->AddComponent<ui::Label>();
    }

    Drawn Draw(const std::string& text, int fontSize = 60, float boxWidth = 1200, float boxHeight = 300) {
        label->text(text);
        label->fontSize(fontSize);
        label->width(boxWidth);
        label->height(boxHeight);
        Drawn d{offscreen.Capture(*engine), {}};
        d.ink = {d.image.width, d.image.height, -1, -1, 0};
        for (int y = 0; y < d.image.height; ++y)
            for (int x = 0; x < d.image.width; ++x)
                if (d.Lit(x, y)) {
                    ++d.ink.pixels;
                    d.ink.left = std::min(d.ink.left, x);
                    d.ink.right = std::max(d.ink.right, x);
                    d.ink.top = std::min(d.ink.top, y);
                    d.ink.bottom = std::max(d.ink.bottom, y);
                }
        return d;
    }
};

}  // namespace

TEST(Text, EachTextGetsTheFaceOfItsScript) {
    const std::pair<const char*, TextCache::Face> cases[] = {
        {"Play", TextCache::Face::Latin},
        {"Saved as \xE2\x80\x9C"
         "Drawing 3\xE2\x80\x9D \xE2\x80\xA6 \xE2\x82\xB9",
         TextCache::Face::Latin},
        {"\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xB2\xE0\xA5\x87\xE0\xA4\x9F", TextCache::Face::Devanagari},  // स्लेट
        {"A \xE0\xA4\x85", TextCache::Face::Devanagari},  // a name, then अ
        {"\xE0\xA5\xA4", TextCache::Face::Devanagari},    // the danda
        {"\xEA\xA3\xB2", TextCache::Face::Devanagari},    // a sign of Devanagari Extended
        {"", TextCache::Face::Latin},
    };
    for (const auto& [text, face] : cases) EXPECT_EQ(TextCache::FaceFor(text), face) << text;
    for (auto face : {TextCache::Face::Latin, TextCache::Face::Devanagari})
        EXPECT_TRUE(TextCache::FindFont(face)) << "the setup script installs both fonts";
}

// Unshaped, a conjunct is its parts side by side and the i-matra follows its consonant.
TEST(Text, DevanagariIsShaped) {
    OneLabel s;
    const auto ka = s.Draw("\xE0\xA4\x95");                            // क
    const auto ssa = s.Draw("\xE0\xA4\xB7");                           // ष
    const auto ksha = s.Draw("\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7");  // क्ष
    ASSERT_GT(ka.ink.pixels, 0);
    EXPECT_LT(ksha.ink.width(), std::max(ka.ink.width(), ssa.ink.width()) * 5 / 4) << "क्ष is one glyph, not क, ् and ष";

    // "कि": the matra stands before क, so its right part, bottom aligned, is क alone.
    const auto ki = s.Draw("\xE0\xA4\x95\xE0\xA4\xBF");
    ASSERT_GT(ki.ink.width(), ka.ink.width());
    const int dx = ki.ink.right - ka.ink.right, dy = ki.ink.bottom - ka.ink.bottom;
    int same = 0;
    for (int y = ka.ink.top; y <= ka.ink.bottom; ++y)
        for (int x = ka.ink.left; x <= ka.ink.right; ++x)
            if (ka.Lit(x, y) && ki.Lit(x + dx, y + dy)) ++same;
    EXPECT_GT(same, ka.ink.pixels * 9 / 10) << "क is drawn last in कि";
}

// A text longer than its box: smaller on one line where that still reads, else wrapped at the
// smallest size; never wider than the box. One that fits keeps its size.
TEST(Text, ALongTextShrinksOrWrapsInsideItsBox) {
    enum class Expect { Same, Smaller, Wrapped };
    const struct {
        const char* text;
        float boxWidth;
        Expect expect;
    } cases[] = {
        {"Play", 300, Expect::Same},
        {"Choose a colour", 380, Expect::Smaller},
        {"\xE0\xA4\xAE\xE0\xA5\x87\xE0\xA4\xB0\xE0\xA5\x87 "
         "\xE0\xA4\x9A\xE0\xA4\xBF\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0",
         130, Expect::Smaller},  // मेरे चित्र
        {"Ask a grown-up to open this for you", 300, Expect::Wrapped},
    };
    OneLabel s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Ink free = s.Draw(c.text, 60).ink;
        const Ink boxed = s.Draw(c.text, 60, c.boxWidth, 68).ink;
        ASSERT_GT(boxed.pixels, 0);
        EXPECT_LE(boxed.width(), static_cast<int>(c.boxWidth));
        const int lineHeight = free.height();
        switch (c.expect) {
            case Expect::Same:
                EXPECT_EQ(boxed.width(), free.width());
                EXPECT_EQ(boxed.height(), free.height());
                break;
            case Expect::Smaller:
                EXPECT_LT(boxed.height(), lineHeight);
                EXPECT_GE(boxed.height(), static_cast<int>(lineHeight * TextCache::MIN_FIT) - 2) << "still readable";
                break;
            case Expect::Wrapped:
                EXPECT_GT(boxed.height(), lineHeight) << "two lines or more";
                break;
        }
    }
}

// Without the Devanagari font its texts still show (in the Latin font) and one line says why.
TEST(Text, WithoutTheDevanagariFontItsTextsFallBackAndALineSaysSo) {
    engine::PlatformLog::Clear();
    TextCache::UseFontFile("/nonexistent/Fonts/NoDevanagari.ttf", TextCache::Face::Devanagari);
    {
        OneLabel s;
        EXPECT_GT(s.Draw("\xE0\xA4\x95 A").ink.pixels, 0);
        s.Draw("\xE0\xA4\x96 B");
    }
    TextCache::UseFontFile("", TextCache::Face::Devanagari);
    const auto lines = engine::PlatformLog::Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("NoDevanagari.ttf") != std::string::npos; }),
              1);
}

namespace {
// Every msgid, plural and translation of a PO file but its header, unescaped.
std::vector<std::string> PoTexts(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::vector<std::string> texts;
    std::string line;
    bool open = false;
    const auto unquote = [](std::string_view q) {
        std::string out;
        for (size_t i = 1; i + 1 < q.size(); ++i) {
            if (q[i] == '\\' && i + 2 < q.size()) {
                const char e = q[++i];
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                out += q[i];
            }
        }
        return out;
    };
    size_t msgid = 0;
    std::vector<size_t> header;  // the translation of the empty msgid
    while (std::getline(in, line)) {
        const bool id = line.rfind("msgid", 0) == 0, str = line.rfind("msgstr", 0) == 0;
        if (id || str) {
            if (str && texts[msgid].empty()) header.push_back(texts.size());
            if (id && line.rfind("msgid_plural", 0) != 0) msgid = texts.size();
            texts.push_back(unquote(line.substr(line.find('"'))));
            open = true;
        } else if (open && !line.empty() && line[0] == '"') {
            texts.back() += unquote(line);
        } else {
            open = false;
        }
    }
    for (size_t h : header) texts[h].clear();
    std::erase_if(texts, [](const std::string& t) { return t.empty(); });
    return texts;
}
}  // namespace

// Every text of every language, source and translation, has each of its letters in the font it
// is drawn with: no missing-glyph boxes.
TEST(Text, EveryTextOfTheCataloguesHasItsGlyphs) {
    const testsupport::GlyphCheck glyphs;
    EXPECT_TRUE(glyphs
                    .Missing("Play \xE2\x80\x9C"
                             "A\xE2\x80\x9D \xE2\x80\xA6")
                    .empty());
    EXPECT_FALSE(glyphs.Missing("\xE0\xA4\x95 \xE2\x9C\x93").empty()) << "✓ in a Devanagari text: a box";
    const auto po = std::filesystem::path(SLATE_SOURCE_ASSETS) / ".." / "po";
    int files = 0, texts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(po)) {
        if (entry.path().extension() != ".po" && entry.path().extension() != ".pot") continue;
        ++files;
        for (const auto& text : PoTexts(entry.path())) {
            ++texts;
            for (const auto& missing : glyphs.Missing(text))
                ADD_FAILURE() << entry.path().filename().string() << ": '" << text << "' lacks " << missing;
        }
    }
    EXPECT_GE(files, 1);
    EXPECT_GE(texts, 2);
}
