#include <gtest/gtest.h>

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
