#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/render/ArtBook.h"
#include "platform/ui/SpriteAtlas.h"

TEST(ArtBook, NamesReadAsWordsPickTheirPicture) {
    // The sprites the slate's scenes name, in the spellings scenes use.
    for (const char* name : {"Play_Button", "Recording_Button", "Letter_Button_Bg_1", "Letter_Button_Bg_6",
                             "crayon_yellow", "RedCrayon", "ChooseColorButton", "Size_4", "SoundOn", "sound_off",
                             "Undo", "Loop_Button", "Wipe_Button", "Duster", "DusterOverlay", "Slate_Board",
                             "EnglishPage", "Hindi_Page", "MathsPage", "Menu_Tab", "MenuPanel", "Picker_Bg",
                             "Exit_Panel", "Banner", "Dot_Indicator", "Home", "Edit", "Sound_Button",
                             "Crayon_Custom", "Crayon_Outline", "Duster_Button", "Duster_Overlay", "Size_Crayon",
                             "Size_Line", "Slider_Thumb", "Color_Swatch", "Picker_Panel"})
        EXPECT_TRUE(render::ArtBook::Knows(name)) << name;
    EXPECT_FALSE(render::ArtBook::Knows("Zzyzx_Qwerty"));

    // Pictures differ where the meaning differs: a play button is not a recording button,
    // a wide width crayon shows a bigger dot than a thin one, sound off is not sound on.
    auto differ = [](const std::string& a, const std::string& b) {
        return render::ArtBook::Paint(a).rgba() != render::ArtBook::Paint(b).rgba();
    };
    EXPECT_TRUE(differ("Play_Button", "Recording_Button"));
    EXPECT_TRUE(differ("Size_1", "Size_6"));
    EXPECT_TRUE(differ("Sound_On", "Sound_Off"));
    EXPECT_TRUE(differ("EnglishPage", "HindiPage"));
    EXPECT_TRUE(differ("Crayon_Red", "Crayon_Blue"));
    EXPECT_TRUE(differ("Crayon_Outline", "Crayon_Custom")) << "the outline is a ring, not a crayon";
    EXPECT_TRUE(differ("Duster_Button", "Duster")) << "the wipe button is not the duster";
    auto ink = [](const std::string& name) {  // dark pixels of a width crayon's dot
        const auto c = render::ArtBook::Paint(name);
        int n = 0;
        for (size_t i = 0; i < c.rgba().size(); i += 4) n += c.rgba()[i] < 100 && c.rgba()[i + 3] > 200;
        return n;
    };
    EXPECT_GT(ink("Size_6"), 4 * ink("Size_1"));
}

TEST(ArtBook, RegistersSizesTheSceneHasNotGiven) {
    ui::SpriteAtlas::Register("Play_Button", 90, 80);  // the scene's own size stays
    render::ArtBook::RegisterSizes({"Play_Button", "Hindi_Page", "Zzyzx_Unregistered"});
    EXPECT_EQ(ui::SpriteAtlas::Size("Play_Button")->x, 90);
    const auto page = ui::SpriteAtlas::Size("Hindi_Page");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->x, static_cast<float>(render::ArtBook::Size("Hindi_Page")->x));
    EXPECT_FALSE(ui::SpriteAtlas::Size("Zzyzx_Unregistered"));
}

namespace {
bool IsWhite(const render::Canvas& c, int x, int y) {
    const auto* p = &c.rgba()[(static_cast<size_t>(y) * static_cast<size_t>(c.width()) + static_cast<size_t>(x)) * 4];
    return p[0] > 235 && p[1] > 235 && p[2] > 235 && p[3] > 200;
}
// The largest share of a button symbol's white pixels (below the gloss) that lie on one ring,
// over rings of any radius around centres near the button's middle: near 1 for a circular arrow.
double RingShare(const std::string& name) {
    const auto c = render::ArtBook::Paint(name);
    const float s = static_cast<float>(c.width());
    double best = 0;
    for (float cx = 0.4f * s; cx <= 0.6f * s; cx += 0.02f * s)
        for (float cy = 0.4f * s; cy <= 0.6f * s; cy += 0.02f * s)
            for (float r = 0.1f * s; r < 0.35f * s; r += 0.01f * s) {
                int on = 0, all = 0;
                for (int y = static_cast<int>(0.2f * s); y < c.height(); ++y)
                    for (int x = 0; x < c.width(); ++x) {
                        if (!IsWhite(c, x, y)) continue;
                        ++all;
                        const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
                        on += std::abs(d - r) < 0.035f * s;
                    }
                if (all) best = std::max(best, static_cast<double>(on) / all);
            }
    return best;
}
int WhitePixels(const std::string& name) {
    const auto c = render::ArtBook::Paint(name);
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) n += IsWhite(c, x, y);
    return n;
}
}  // namespace

// What a child who cannot read tells apart.
TEST(ArtBook, ControlsThatDoDifferentThingsLookDifferent) {
    // Loop goes round; undo is one step back, not another circular arrow.
    EXPECT_GT(RingShare("Loop_Button"), 0.8);
    EXPECT_LT(RingShare("Undo_Button"), 0.7);
    // Zoom in makes the page smaller (a minus), zoom out larger (a plus: the extra bar).
    EXPECT_GT(WhitePixels("ZoomOut_Button"), WhitePixels("ZoomIn_Button") * 11 / 10);

    // Each channel's track runs from black to that channel in full.
    const struct { const char* track; std::array<int, 3> full; } channels[] = {
        {"Slider_Red", {255, 0, 0}}, {"Slider_Green", {0, 255, 0}}, {"Slider_Blue", {0, 0, 255}}};
    for (const auto& [track, full] : channels) {
        const auto c = render::ArtBook::Paint(track);
        auto at = [&](float fx) {
            const auto* p = &c.rgba()[(static_cast<size_t>(c.height() / 2) * static_cast<size_t>(c.width()) +
                                       static_cast<size_t>(fx * static_cast<float>(c.width()))) * 4];
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        for (int k = 0; k < 3; ++k) {
            EXPECT_LT(at(0.04f)[k], 30) << track << " starts black";
            EXPECT_NEAR(at(0.96f)[k], full[k], 20) << track << " ends in its colour";
        }
    }

    // The menu's entries each show their own page.
    const char* entries[] = {"Menu_Slate", "Menu_English", "Menu_Hindi", "Menu_Maths"};
    for (size_t i = 0; i < std::size(entries); ++i)
        for (size_t j = i + 1; j < std::size(entries); ++j)
            EXPECT_NE(render::ArtBook::Paint(entries[i]).rgba(), render::ArtBook::Paint(entries[j]).rgba())
                << entries[i] << " / " << entries[j];
    EXPECT_NE(render::ArtBook::Paint("Menu_English").rgba(), render::ArtBook::Paint("Menu_Panel").rgba());
}
