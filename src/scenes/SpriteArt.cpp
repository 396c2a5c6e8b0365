/*
 * Ties sprite names to the pictures painted for them through one constant table. Small constexpr
 * helpers shorten the rows into Picture values, so the table is fixed at compile time and nothing
 * has to run before it can be read. Register walks the rows and hands name and picture to the
 * render library's table; the sizes stay behind in the rows, reachable through the span that All
 * returns.
 */
#include "scenes/SpriteArt.h"

#include <iterator>

#include "platform/render/PictureTable.h"

namespace scenes {
namespace {
using render::Picture;
using render::Rgb;
using Kind = Picture::Kind;

// Full white on a 0 to 1 scale, as in the slider rows; the coloured crayon rows go through Rgb
// with values up to 255 instead. Crayon_Custom takes it, so no hue is fixed in that row.
constexpr engine::Color kWhite{1, 1, 1, 1};

// The number tells apart pictures of one kind, such as LetterTile 0 to 6; rows that leave it out
// get 0.
constexpr Picture Of(Kind kind, int number = 0) { return Picture::Of(kind, number); }
constexpr Picture Crayon(engine::Color colour) { return Picture::Tinted(Kind::Crayon, colour); }
// A picker's track from black to this channel (white: a plain track).
constexpr Picture Track(engine::Color channel) { return Picture::Tinted(Kind::Track, channel); }

// Rows fill name, picture, width and height in that order. A row that stops after the picture gets
// 0 by 0 from the member defaults, as "Slate" does, so code reading sizes must allow for zero.
// Names may share a kind: "Close_Button" at 56 by 56 and "No_Button" at 150 by 72 both use
// Kind::Close.
constexpr SpriteArt kSprites[] = {
    // The slate's own, at the size the slate shows them.
    {"Crayon_Red", Crayon(Rgb(235, 40, 40)), 72, 38},
    {"Crayon_Yellow", Crayon(Rgb(255, 214, 0)), 72, 38},
    {"Crayon_Blue", Crayon(Rgb(30, 110, 240)), 72, 38},
    {"Crayon_Purple", Crayon(Rgb(150, 60, 200)), 72, 38},
    {"Crayon_Orange", Crayon(Rgb(255, 140, 0)), 72, 38},
    {"Crayon_Green", Crayon(Rgb(40, 190, 70)), 72, 38},
    {"Crayon_Custom", Crayon(kWhite), 72, 38},
    {"Crayon_Outline", Of(Kind::Outline), 78, 44},
    {"Edit_Button", Of(Kind::Edit), 64, 64},
    {"Sound_On_Button", Of(Kind::SoundOn), 64, 64},
    {"Sound_Off_Button", Of(Kind::SoundOff), 64, 64},
    {"Language_Button", Of(Kind::Languages), 64, 64},
    {"Play_Button", Of(Kind::Play), 64, 64},
    {"Recording_Button", Of(Kind::Recording), 64, 64},
    {"Loop_Button", Of(Kind::Loop), 64, 64},
    {"Duster_Button", Of(Kind::Wipe), 64, 64},
    {"Undo_Button", Of(Kind::Undo), 64, 64},
    {"Size_Crayon", Of(Kind::WidthCrayon), 72, 34},
    {"Size_Line", Of(Kind::White), 44, 3},
    {"Dot_Indicator", Of(Kind::Dot), 24, 24},
    {"Duster", Of(Kind::Duster), 200, 120},
    {"Duster_Overlay", Of(Kind::DusterOverlay), 4, 4},
    {"Picker_Panel", Of(Kind::Picker), 560, 380},
    {"Color_Swatch", Of(Kind::Swatch), 240, 80},
    {"Slider_Red", Track({1, 0, 0, 1}), 360, 24},
    {"Slider_Green", Track({0, 1, 0, 1}), 360, 24},
    {"Slider_Blue", Track({0, 0, 1, 1}), 360, 24},
    {"Slider_Thumb", Of(Kind::Thumb), 40, 40},
    {"Close_Button", Of(Kind::Close), 56, 56},
    {"Home_Button", Of(Kind::Home), 64, 64},
    {"Exit_Backdrop", Of(Kind::Exit), 4, 4},
    {"Exit_Panel", Of(Kind::Exit), 520, 300},
    {"Yes_Button", Of(Kind::Yes), 150, 72},
    {"No_Button", Of(Kind::Close), 150, 72},
    {"Menu_Overlay", Of(Kind::Menu), 4, 4},
    {"Menu_Panel", Of(Kind::Menu), 296, 720},
    {"Menu_Tab", Of(Kind::MenuTab), 56, 64},
    {"Menu_Slate", Of(Kind::MenuEntry, Picture::BARE_SLATE), 240, 96},
    {"Menu_English", Of(Kind::MenuEntry, Picture::FOUR_LINE), 240, 96},
    {"Menu_Hindi", Of(Kind::MenuEntry, Picture::FIVE_LINE), 240, 96},
    {"Menu_Maths", Of(Kind::MenuEntry, Picture::SQUARED), 240, 96},
    {"Share_Button", Of(Kind::Share), 96, 96},
    {"Rate_Button", Of(Kind::Rate), 96, 96},
    {"ZoomIn_Button", Of(Kind::ZoomIn), 46, 46},
    {"ZoomOut_Button", Of(Kind::ZoomOut), 46, 46},
    {"White_Page", Of(Kind::Page), 4, 4},
    {"Page_English", Of(Kind::English), 640, 400},
    {"Label_Plate", Of(Kind::Plate), 88, 19},
    {"Page_Hindi", Of(Kind::Hindi), 640, 400},
    {"Page_Maths", Of(Kind::Maths), 640, 400},
    // The board the slate draws on, whichever scene shows it.
    {"Slate", Of(Kind::Slate)},
    // The home screen and the gallery.
    {"Card_Slate", Of(Kind::Slate)},
    {"Card_Letters_Page", Of(Kind::Page)},
    {"Card_Bg", Of(Kind::White)},
    {"Prev_Button", Of(Kind::Previous)},
    {"Next_Button", Of(Kind::Next)},
    // The letters screens.
    {"Letter_Button_BG_1", Of(Kind::LetterTile, 1)},
    {"Letter_Button_BG_2", Of(Kind::LetterTile, 2)},
    {"Letter_Button_BG_3", Of(Kind::LetterTile, 3)},
    {"Letter_Button_BG_4", Of(Kind::LetterTile, 4)},
    {"Letter_Button_BG_5", Of(Kind::LetterTile, 5)},
    {"Letter_Button_BG_6", Of(Kind::LetterTile, 6)},
    {"Letter_Button_Locked", Of(Kind::LetterTile, 0)},
    {"Lock", Of(Kind::Lock)},
    {"Previous_Button", Of(Kind::Previous)},
    {"Start_Ring", Of(Kind::Outline)},
    {"guide_dot", Of(Kind::Dot)},
    {"trace_dot", Of(Kind::Dot)},
    {"trace_dot_done", Of(Kind::Yes)},
    {"star_on", Of(Kind::Rate)},
    {"star_on_free", Of(Kind::Rate)},
    {"White_Fill", Of(Kind::White)},
};
}  // namespace

// The array has static storage, so the span and the name pointers in it stay valid for the whole
// run and a caller may keep them.
std::span<const SpriteArt> SpriteArt::All() { return kSprites; }

void SpriteArt::Register() {
    // Width and height are not passed on, so a scene that needs a sprite's size in the atlas has
    // to register it there separately.
    for (const auto& s : kSprites) render::PictureTable::Register(s.name, s.picture);
}

}  // namespace scenes
