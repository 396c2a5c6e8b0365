#pragma once
#include "platform/engine/Math.h"

namespace render {

// Which of the art book's painters draws a sprite, with the colour or number the painter takes:
// a crayon's or a track's colour, a width crayon's width (0 for none), a letter tile's number,
// a menu entry's page (one of the `Page` values).
struct Picture {
    enum class Kind {
        Unknown,
        Crayon,
        WidthCrayon,
        Recording,
        Play,
        Loop,
        Undo,
        Edit,
        Home,
        SoundOn,
        SoundOff,
        ZoomIn,
        ZoomOut,
        Share,
        Rate,
        Close,
        Yes,
        Wipe,
        DusterOverlay,
        Duster,
        Slate,
        English,
        Hindi,
        Maths,
        Page,
        MenuTab,
        Menu,
        MenuEntry,
        Picker,
        Exit,
        Banner,
        LetterTile,
        Outline,
        Dot,
        Swatch,
        White,
        Track,
        Thumb,
        Plate,
        Button,
        Next,
        Previous,
        Lock,
        Languages
    };
    // What a menu entry's small picture shows.
    enum Page { BARE_SLATE = 0, FOUR_LINE = 1, FIVE_LINE = 2, SQUARED = 3 };

    Kind kind = Kind::Unknown;
    engine::Color color{1, 1, 1, 1};
    int number = 0;

    static constexpr Picture Of(Kind kind, int number = 0) { return {kind, {1, 1, 1, 1}, number}; }
    static constexpr Picture Tinted(Kind kind, engine::Color color) { return {kind, color, 0}; }
};

// A colour given in 0..255 channels.
constexpr engine::Color Rgb(int r, int g, int b, float a = 1) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

}  // namespace render
