/*
 * Draws the program's sprites in code and keeps them as SDL textures. Classify turns a name into a
 * Picture, SizeOf gives its natural size, and PaintKind draws it on a Canvas, which needs no
 * renderer and so can happen ahead of time in a WorkQueue job. Get takes such a canvas or paints
 * one, measures its opacity, uploads it and caches the texture. AtSize adds copies scaled to the
 * size on screen, and EndFrame, called once a frame, drops those no longer asked for.
 */
#include "platform/render/ArtBook.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/WorkQueue.h"
#include "platform/render/PictureTable.h"
#include "platform/ui/SpriteAtlas.h"

namespace render {
namespace {
using engine::Color;
constexpr float kPi = std::numbers::pi_v<float>;

using Kind = Picture::Kind;
using Entry = Picture;
constexpr int kBareSlate = Picture::BARE_SLATE, kFourLine = Picture::FOUR_LINE, kSquared = Picture::SQUARED;

// Keeps the share k of each channel, so 0.8 is a fifth darker; alpha is unchanged.
Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// Moves each channel the share k of its way to white: 0.2 with k 0.35 becomes 0.2 + 0.8 * 0.35 =
// 0.48, and 1 stays 1.
Color Lighter(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

const Color kWhite{1, 1, 1, 1};
const Color kInk = Rgb(40, 40, 60);

// Sprites the platform itself shows: the renderer's sliders and toggles, the dialogs' panel and
// dots, the house adverts.
struct PlatformSprite {
    const char* name;
    Picture picture;
};
// Searched before PictureTable, so a name found in both gets the picture given here.
const PlatformSprite kPlatformSprites[] = {
    {"slider track", Picture::Tinted(Kind::Track, kWhite)},
    {"slider thumb", Picture::Of(Kind::Thumb)},
    {"white", Picture::Of(Kind::White)},
    {"Dot", Picture::Of(Kind::Dot)},
    {"Quit_Panel", Picture::Of(Kind::Exit)},
    {"House_Banner", Picture::Of(Kind::Banner)},
    {"House_Interstitial_Bg", Picture::Of(Kind::White)},
    {"white_dot", Picture::Of(Kind::Dot)},
    {"Close_Button", Picture::Of(Kind::Close)},
};

// The sprite's picture: the platform's own, or the one the scenes' table gives; a stand-in for
// a name in neither.
Entry Classify(const std::string& name) {
    for (const auto& s : kPlatformSprites)
        if (name == s.name) return s.picture;
    return PictureTable::Find(name).value_or(Entry{});
}

// The natural size in pixels, used when a caller names no other. The switch has no default, so a
// compiler that warns about unhandled enum values can point out a new kind without a size; the
// last return covers values outside the enum.
SDL_Point SizeOf(Kind k) {
    switch (k) {
        case Kind::Crayon: return {160, 112};  // lying down, tip to the right
        case Kind::WidthCrayon: return {96, 96};
        case Kind::Recording: case Kind::Play: case Kind::Loop: case Kind::Undo: case Kind::Edit:
        case Kind::Home: case Kind::SoundOn: case Kind::SoundOff: case Kind::ZoomIn:
        case Kind::ZoomOut: case Kind::Share: case Kind::Rate: case Kind::Close: case Kind::Yes:
        case Kind::Languages:
        case Kind::Wipe: case Kind::Button: case Kind::Next: case Kind::Previous: return {112, 112};
        case Kind::DusterOverlay: return {64, 64};
        case Kind::Duster: return {280, 150};
        case Kind::Slate: return {1280, 720};
        case Kind::English: case Kind::Hindi: case Kind::Maths: case Kind::Page: return {1000, 600};
        case Kind::MenuTab: return {84, 170};
        case Kind::Menu: return {360, 720};
        case Kind::MenuEntry: return {480, 192};
        case Kind::Plate: return {176, 38};
        case Kind::Picker: return {620, 420};
        case Kind::Exit: return {640, 400};
        case Kind::Banner: return {1280, 100};
        case Kind::LetterTile:
        case Kind::Outline:
            return {120, 120};
        case Kind::Dot: return {48, 48};
        case Kind::Lock: return {88, 100};
        case Kind::Swatch: return {120, 120};
        case Kind::White: return {32, 32};
        case Kind::Track: return {400, 36};
        case Kind::Thumb: return {56, 56};
        case Kind::Unknown: return {64, 64};
    }
    return {64, 64};
}

// A bright round button with a soft shadow and a glossy top; symbols go on top in white.
void ButtonBase(Canvas& c, Color base) {
    const float w = static_cast<float>(c.width());
    // The margin of 4 leaves room for the shadow, which sits 3 lower: at width 112 the radius is
    // 52 and the shadow ends at 59 + 52 = 111, just inside. Heights are taken from the width too,
    // so the canvas must be square.
    const float r = w / 2 - 4;
    c.FillCircle(w / 2, w / 2 + 3, r, {0, 0, 0, 0.25f});
    c.FillCircle(w / 2, w / 2, r, Darker(base, 0.8f));
    // Smaller by 3 and raised by 2, so the darker disc beneath shows 1 pixel at the top and 5 at
    // the bottom, which makes the button look raised.
    c.FillCircle(w / 2, w / 2 - 2, r - 3, base);
    c.FillRoundRect(w / 2 - r * 0.6f, w / 2 - r * 0.85f, r * 1.2f, r * 0.45f, r * 0.22f, {1, 1, 1, 0.25f});
}

void Arrowhead(Canvas& c, float x, float y, float angle, float size, Color col) {
    const engine::Vec2 tip{x + std::cos(angle) * size, y + std::sin(angle) * size};
    const engine::Vec2 l{x + std::cos(angle + 2.3f) * size, y + std::sin(angle + 2.3f) * size};
    const engine::Vec2 r{x + std::cos(angle - 2.3f) * size, y + std::sin(angle - 2.3f) * size};
    c.FillTriangle(tip, l, r, col);
}

// Approximates the arc by 24 straight lines. Each starts exactly where the one before ended, so no
// gaps appear; a half circle gets pieces of 7.5 degrees, fine enough at the size of a button.
void Arc(Canvas& c, float cx, float cy, float r, float from, float to, float thick, Color col) {
    const int steps = 24;
    for (int i = 0; i < steps; ++i) {
        const float a0 = from + (to - from) * static_cast<float>(i) / steps;
        const float a1 = from + (to - from) * static_cast<float>(i + 1) / steps;
        c.Line(cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1),
               thick, col);
    }
}

// Stays in the left half of the square, which leaves the right half for the sound waves or the
// cross.
void Speaker(Canvas& c, float s) {
    c.FillRoundRect(s * 0.26f, s * 0.40f, s * 0.14f, s * 0.20f, 2, kWhite);
    c.FillTriangle({s * 0.30f, s * 0.50f}, {s * 0.50f, s * 0.28f}, {s * 0.50f, s * 0.72f}, kWhite);
}

// With `squared` the page is a grid of 40-pixel squares and linesPerBand is not used, so the maths
// page can pass 0.
void RuledPage(Canvas& c, int linesPerBand, bool squared) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.FillRoundRect(0, 0, w, h, 18, Rgb(252, 252, 246));
    if (squared) {
        for (float x = 40; x < w - 10; x += 40) c.Line(x, 12, x, h - 12, 2.0f, Rgb(110, 160, 225, 0.8f));
        for (float y = 40; y < h - 10; y += 40) c.Line(12, y, w - 12, y, 2.0f, Rgb(110, 160, 225, 0.8f));
        return;
    }
    // Bands of ruled lines; the outer lines blue, the middle ones red (writing guides).
    const float gap = 22;
    // The distance from one band's first line to the next band's first line: the gaps inside the
    // band plus 46 of space. Four lines give 3 * 22 + 46 = 112, five give 134.
    const float band = gap * static_cast<float>(linesPerBand - 1) + 46;
    // top + band - 46 is the band's last line, so a band is drawn only if it fits whole. On a page
    // 600 high, four-line bands start at 40, 152, 264, 376 and 488; the next, at 600, would not
    // fit.
    for (float top = 40; top + band - 46 < h - 20; top += band) {
        for (int i = 0; i < linesPerBand; ++i) {
            const bool outer = i == 0 || i == linesPerBand - 1;
            const float y = top + gap * static_cast<float>(i);
            c.Line(20, y, w - 20, y, outer ? 2.5f : 2.0f, outer ? Rgb(60, 120, 220) : Rgb(230, 70, 70, 0.8f));
        }
    }
    c.Line(70, 10, 70, h - 10, 2, Rgb(230, 70, 70, 0.6f));
}

// A small picture of a page inside (x, y, w, h): the bare board, or ruled or squared paper.
void Thumbnail(Canvas& c, float x, float y, float w, float h, int page) {
    if (page == kBareSlate) {
        c.FillRoundRect(x, y, w, h, 8, Rgb(150, 95, 45));
        c.FillRoundRect(x + 6, y + 6, w - 12, h - 12, 5, Rgb(40, 95, 60));
        c.Line(x + w * 0.25f, y + h * 0.6f, x + w * 0.45f, y + h * 0.35f, 3, kWhite);
        c.Line(x + w * 0.45f, y + h * 0.35f, x + w * 0.7f, y + h * 0.62f, 3, kWhite);
        return;
    }
    c.FillRoundRect(x, y + 3, w, h, 8, {0, 0, 0, 0.2f});
    c.FillRoundRect(x, y, w, h, 8, Rgb(252, 252, 246));
    if (page == kSquared) {
        for (float gx = x + 14; gx < x + w - 6; gx += 14) c.Line(gx, y + 5, gx, y + h - 5, 1.5f, Rgb(110, 160, 225));
        for (float gy = y + 14; gy < y + h - 6; gy += 14) c.Line(x + 5, gy, x + w - 5, gy, 1.5f, Rgb(110, 160, 225));
        return;
    }
    // A page that is not bare, squared or four-line gets five lines.
    const int lines = page == kFourLine ? 4 : 5;
    // Spreads the lines evenly between margins of 12: a thumbnail 142 high has 118 to share, so
    // four lines stand about 39.3 apart and five stand 29.5 apart.
    const float gap = (h - 24) / static_cast<float>(lines - 1);
    for (int i = 0; i < lines; ++i) {
        const bool outer = i == 0 || i == lines - 1;
        const float ly = y + 12 + gap * static_cast<float>(i);
        c.Line(x + 8, ly, x + w - 8, ly, outer ? 2.5f : 1.8f, outer ? Rgb(60, 120, 220) : Rgb(230, 70, 70));
    }
}

void Panel(Canvas& c, Color top, Color bottom, Color border) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.FillRoundRect(0, 4, w, h - 4, 28, {0, 0, 0, 0.25f});
    c.FillRoundRect(0, 0, w, h - 4, 28, border);
    // The border ends at h - 4, above the shadow, and this inner part at h - 12, which leaves an
    // even border of 8 on all four sides.
    c.GradientRoundRect(8, 8, w - 16, h - 20, 22, top, bottom);
}

// A crayon standing up: body, paper wrap, and a sharpened tip (turned to lie down later).
void PaintCrayon(Canvas& c, Color col) {
    // Measures are mostly shares of the canvas, with the tip at the top. The canvas must be the
    // upright one that ArtBook::Paint makes with its sides swapped.
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.FillRoundRect(w * 0.12f, h * 0.30f, w * 0.76f, h * 0.68f, w * 0.2f, Darker(col, 0.75f));
    c.FillRoundRect(w * 0.14f, h * 0.30f, w * 0.70f, h * 0.66f, w * 0.18f, col);
    c.FillRoundRect(w * 0.14f, h * 0.48f, w * 0.70f, h * 0.30f, 4, Lighter(col, 0.35f));
    c.Line(w * 0.2f, h * 0.52f, w * 0.78f, h * 0.52f, 3, Darker(col, 0.7f));
    c.Line(w * 0.2f, h * 0.74f, w * 0.78f, h * 0.74f, 3, Darker(col, 0.7f));
    // The tip's base lies slightly below the top of the body, so the two overlap without a gap;
    // the small disc then blunts the point.
    c.FillTriangle({w * 0.14f, h * 0.32f}, {w * 0.84f, h * 0.32f}, {w * 0.5f, h * 0.05f}, Darker(col, 0.9f));
    c.FillCircle(w * 0.5f, h * 0.08f, w * 0.08f, Darker(col, 0.9f));
    c.FillRoundRect(w * 0.24f, h * 0.34f, w * 0.12f, h * 0.56f, w * 0.06f, {1, 1, 1, 0.35f});
}

// A white disc with a dot for width 1..6, bigger with each (no dot for 0).
void PaintWidthCrayon(Canvas& c, int width) {
    const float s = static_cast<float>(c.width());
    c.FillCircle(s / 2, s / 2 + 2, s / 2 - 4, {0, 0, 0, 0.2f});
    c.FillCircle(s / 2, s / 2, s / 2 - 4, Rgb(250, 250, 250));
    c.StrokeCircle(s / 2, s / 2, s / 2 - 6, 3, Rgb(200, 200, 210));
    // Grows from 8 at width 1 to 33 at width 6, which still fits inside the ring at radius 42 on
    // the natural 96-pixel canvas.
    const float r = 3.0f + 5.0f * static_cast<float>(width);
    if (width > 0) c.FillCircle(s / 2, s / 2, r, kInk);
}

// The white symbols of the round buttons, on a square of side s; `base` is the button's colour.
void RecordSymbol(Canvas& c, float s, Color base) {
    c.FillCircle(s / 2, s / 2, s * 0.2f, kWhite);
    // Painting the middle in the button's own colour turns the white disc into a ring.
    c.FillCircle(s / 2, s / 2, s * 0.13f, base);
}

void PlaySymbol(Canvas& c, float s, Color) {
    // The corners' x values average (0.38 + 0.38 + 0.74) / 3 = 0.5, so the triangle's weight is in
    // the middle of the button although its tip reaches further right.
    c.FillTriangle({s * 0.38f, s * 0.28f}, {s * 0.38f, s * 0.72f}, {s * 0.74f, s * 0.5f}, kWhite);
}

// An arrow with a shaft, to the right (dir 1) or the left (dir -1).
void Arrow(Canvas& c, float s, float dir) {
    // `dir` mirrors each x about the middle. With 1 the shaft runs from 0.30 to 0.58 and the tip
    // is at 0.76; with -1 they are 0.70, 0.42 and 0.24. The shaft ends inside the head, so they
    // join.
    c.Line(s * (0.5f - 0.2f * dir), s * 0.5f, s * (0.5f + 0.08f * dir), s * 0.5f, s * 0.12f, kWhite);
    c.FillTriangle({s * (0.5f + 0.26f * dir), s * 0.5f}, {s * (0.5f + 0.02f * dir), s * 0.27f},
                   {s * (0.5f + 0.02f * dir), s * 0.73f}, kWhite);
}
void NextSymbol(Canvas& c, float s, Color) { Arrow(c, s, 1.0f); }
void PreviousSymbol(Canvas& c, float s, Color) { Arrow(c, s, -1.0f); }

// Round and round: a closed ring of two arrows chasing each other.
void LoopSymbol(Canvas& c, float s, Color) {
    const float r = s * 0.22f;
    for (int half = 0; half < 2; ++half) {
        // The arcs run from 27 to about 167 degrees and from 207 to about 347, leaving gaps of
        // some 40 degrees for the arrowheads.
        const float from = kPi * (0.15f + static_cast<float>(half));
        const float to = from + kPi * 0.78f;
        Arc(c, s / 2, s / 2, r, from, to, s * 0.065f, kWhite);
        // A quarter turn added to the arc's end angle gives the direction of travel there, so the
        // head points along the ring.
        Arrowhead(c, s / 2 + r * std::cos(to), s / 2 + r * std::sin(to), to + kPi / 2, s * 0.11f, kWhite);
    }
}

// One step back: a straight arrow to the left with a hook at its tail, no ring.
void UndoSymbol(Canvas& c, float s, Color) {
    c.Line(s * 0.36f, s * 0.40f, s * 0.60f, s * 0.40f, s * 0.08f, kWhite);
    // The centre at 0.53 and radius 0.13 put the arc's ends at heights 0.40 and 0.66, exactly
    // where the two straight lines run; changing one of these numbers means changing the others.
    Arc(c, s * 0.60f, s * 0.53f, s * 0.13f, -kPi / 2, kPi / 2, s * 0.08f, kWhite);
    c.Line(s * 0.60f, s * 0.66f, s * 0.44f, s * 0.66f, s * 0.08f, kWhite);
    c.FillTriangle({s * 0.20f, s * 0.40f}, {s * 0.38f, s * 0.26f}, {s * 0.38f, s * 0.54f}, kWhite);
}

void EditSymbol(Canvas& c, float s, Color) {
    c.Line(s * 0.32f, s * 0.68f, s * 0.66f, s * 0.34f, s * 0.12f, kWhite);
    c.FillTriangle({s * 0.25f, s * 0.75f}, {s * 0.27f, s * 0.6f}, {s * 0.40f, s * 0.73f}, kWhite);
}

void HomeSymbol(Canvas& c, float s, Color base) {
    c.FillTriangle({s * 0.22f, s * 0.52f}, {s * 0.78f, s * 0.52f}, {s * 0.5f, s * 0.24f}, kWhite);
    c.FillRoundRect(s * 0.31f, s * 0.48f, s * 0.38f, s * 0.26f, 3, kWhite);
    c.FillRoundRect(s * 0.45f, s * 0.58f, s * 0.1f, s * 0.16f, 2, base);  // the door
}

void SoundOnSymbol(Canvas& c, float s, Color) {
    Speaker(c, s);
    // Both waves are arcs of 60 degrees above and below the horizontal, around the middle of the
    // button, so they open to the right of the speaker.
    Arc(c, s * 0.5f, s * 0.5f, s * 0.12f, -kPi / 3, kPi / 3, s * 0.05f, kWhite);
    Arc(c, s * 0.5f, s * 0.5f, s * 0.22f, -kPi / 3, kPi / 3, s * 0.05f, kWhite);
}

void SoundOffSymbol(Canvas& c, float s, Color) {
    Speaker(c, s);
    c.Line(s * 0.58f, s * 0.40f, s * 0.76f, s * 0.60f, s * 0.06f, kWhite);
    c.Line(s * 0.76f, s * 0.40f, s * 0.58f, s * 0.60f, s * 0.06f, kWhite);
}

// A magnifier: "zoom in" makes the page smaller, so it shows a minus; "zoom out" makes it
// larger and shows a plus.
void Magnifier(Canvas& c, float s, bool plus) {
    const float cx = s * 0.44f, cy = s * 0.44f, r = s * 0.2f;
    // 0.7 of the radius along both axes is a point on the ring at 45 degrees, so the handle starts
    // at the rim. The ring is drawn afterwards and covers the joint.
    c.Line(cx + r * 0.7f, cy + r * 0.7f, s * 0.74f, s * 0.74f, s * 0.1f, kWhite);
    c.StrokeCircle(cx, cy, r, s * 0.06f, kWhite);
    c.Line(cx - r * 0.55f, cy, cx + r * 0.55f, cy, s * 0.07f, kWhite);
    if (plus) c.Line(cx, cy - r * 0.55f, cx, cy + r * 0.55f, s * 0.07f, kWhite);
}
void ZoomInSymbol(Canvas& c, float s, Color) { Magnifier(c, s, false); }
void ZoomOutSymbol(Canvas& c, float s, Color) { Magnifier(c, s, true); }

void ShareSymbol(Canvas& c, float s, Color) {
    c.Line(s * 0.36f, s * 0.5f, s * 0.64f, s * 0.34f, s * 0.05f, kWhite);
    c.Line(s * 0.36f, s * 0.5f, s * 0.64f, s * 0.66f, s * 0.05f, kWhite);
    // The discs come after the lines, to cover their ends.
    c.FillCircle(s * 0.36f, s * 0.5f, s * 0.09f, kWhite);
    c.FillCircle(s * 0.64f, s * 0.34f, s * 0.09f, kWhite);
    c.FillCircle(s * 0.64f, s * 0.66f, s * 0.09f, kWhite);
}

void StarSymbol(Canvas& c, float s, Color) {
    // The centre is a little low because a star reaches further up than down: it spans about 0.26
    // to 0.73 of the height, which looks centred.
    const float cx = s / 2, cy = s * 0.52f, R = s * 0.26f, r = s * 0.11f;
    for (int i = 0; i < 5; ++i) {
        const float a = -kPi / 2 + 2 * kPi * static_cast<float>(i) / 5;
        // The inner corners lie 36 degrees to each side of a point, halfway to its neighbours, so
        // adjoining triangles share a corner.
        const float b = a + kPi / 5, bb = a - kPi / 5;
        c.FillTriangle({cx + R * std::cos(a), cy + R * std::sin(a)}, {cx + r * std::cos(b), cy + r * std::sin(b)},
                       {cx + r * std::cos(bb), cy + r * std::sin(bb)}, kWhite);
    }
    // The five triangles leave a pentagon open in the middle; this disc passes through its corners
    // and fills it.
    c.FillCircle(cx, cy, r, kWhite);
}

void CrossSymbol(Canvas& c, float s, Color) {
    c.Line(s * 0.34f, s * 0.34f, s * 0.66f, s * 0.66f, s * 0.1f, kWhite);
    c.Line(s * 0.66f, s * 0.34f, s * 0.34f, s * 0.66f, s * 0.1f, kWhite);
}

void TickSymbol(Canvas& c, float s, Color) {
    c.Line(s * 0.30f, s * 0.52f, s * 0.45f, s * 0.67f, s * 0.1f, kWhite);
    c.Line(s * 0.45f, s * 0.67f, s * 0.72f, s * 0.36f, s * 0.1f, kWhite);
}

// Two speech bubbles answering each other: the language the screens speak.
void TalkSymbol(Canvas& c, float s, Color base) {
    c.FillRoundRect(s * 0.20f, s * 0.24f, s * 0.40f, s * 0.28f, s * 0.09f, kWhite);
    c.FillTriangle({s * 0.26f, s * 0.50f}, {s * 0.38f, s * 0.50f}, {s * 0.24f, s * 0.62f}, kWhite);
    c.FillRoundRect(s * 0.40f, s * 0.46f, s * 0.40f, s * 0.28f, s * 0.09f, kWhite);
    // Filling the second bubble with the button's colour leaves a white outline, which keeps it
    // apart from the first bubble where they overlap.
    c.FillRoundRect(s * 0.44f, s * 0.50f, s * 0.32f, s * 0.20f, s * 0.06f, base);
    c.FillTriangle({s * 0.62f, s * 0.72f}, {s * 0.74f, s * 0.72f}, {s * 0.76f, s * 0.84f}, kWhite);
    for (int i = 0; i < 3; ++i) c.FillCircle(s * (0.50f + 0.10f * static_cast<float>(i)), s * 0.60f, s * 0.03f, kWhite);
}

// A small duster: its wooden back and white felt.
void DusterSymbol(Canvas& c, float s, Color) {
    c.FillRoundRect(s * 0.24f, s * 0.40f, s * 0.52f, s * 0.16f, 5, Rgb(180, 120, 70));
    c.FillRoundRect(s * 0.24f, s * 0.55f, s * 0.52f, s * 0.10f, 4, kWhite);
    c.Line(s * 0.3f, s * 0.74f, s * 0.7f, s * 0.74f, 3, {1, 1, 1, 0.6f});
}

void PaintRoundButton(Canvas& c, Kind kind) {
    using Symbol = void (*)(Canvas&, float, Color);
    struct Look {
        Kind kind;
        Color base;
        Symbol symbol;  // none on the plain button
    };
    // A new round button needs a row here, a size in SizeOf and a case in PaintKind; if PaintKind
    // sends a kind here that has no row, the throw below names its number.
    static const Look kLooks[] = {
        {Kind::Recording, Rgb(240, 60, 60), RecordSymbol}, {Kind::Play, Rgb(50, 190, 80), PlaySymbol},
        {Kind::Next, Rgb(255, 140, 30), NextSymbol},       {Kind::Previous, Rgb(255, 140, 30), PreviousSymbol},
        {Kind::Loop, Rgb(40, 160, 230), LoopSymbol},       {Kind::Undo, Rgb(255, 160, 30), UndoSymbol},
        {Kind::Edit, Rgb(160, 90, 220), EditSymbol},       {Kind::Home, Rgb(255, 120, 160), HomeSymbol},
        {Kind::SoundOn, Rgb(40, 190, 160), SoundOnSymbol}, {Kind::SoundOff, Rgb(150, 150, 160), SoundOffSymbol},
        {Kind::ZoomIn, Rgb(60, 140, 230), ZoomInSymbol},   {Kind::ZoomOut, Rgb(40, 170, 110), ZoomOutSymbol},
        {Kind::Share, Rgb(60, 170, 240), ShareSymbol},     {Kind::Rate, Rgb(255, 190, 20), StarSymbol},
        {Kind::Close, Rgb(235, 70, 70), CrossSymbol},      {Kind::Yes, Rgb(50, 190, 80), TickSymbol},
        {Kind::Wipe, Rgb(90, 110, 200), DusterSymbol},     {Kind::Button, Rgb(255, 140, 60), nullptr},
        {Kind::Languages, Rgb(230, 110, 40), TalkSymbol},
    };
    const auto look = std::find_if(std::begin(kLooks), std::end(kLooks), [kind](const Look& l) { return l.kind == kind; });
    if (look == std::end(kLooks))
        throw engine::InvalidOperationError("the art book has no round button of kind " + std::to_string(static_cast<int>(kind)));
    ButtonBase(c, look->base);
    // The symbol is drawn in shares of the width, so it follows the button to any square size. The
    // base colour goes along for symbols that cut a hole or a door.
    if (look->symbol) look->symbol(c, static_cast<float>(c.width()), look->base);
}

// The duster: a wooden back with a shine over white felt, its shadow under it.
void PaintDuster(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.FillRoundRect(6, h * 0.58f + 4, w - 12, h * 0.38f, 14, {0, 0, 0, 0.25f});
    c.FillRoundRect(6, 6, w - 12, h * 0.58f, 24, Rgb(170, 105, 55));
    c.FillRoundRect(14, 12, w - 28, h * 0.2f, 16, {1, 1, 1, 0.18f});
    // The felt starts above the lower edge of the back and is drawn after it, which hides the
    // back's rounded bottom corners.
    c.FillRoundRect(6, h * 0.56f, w - 12, h * 0.38f, 12, Rgb(245, 245, 240));
    for (float x = 24; x < w - 20; x += 18) c.Line(x, h * 0.62f, x, h * 0.88f, 2, Rgb(215, 215, 210));
}

// The green board in its wooden frame.
void PaintSlate(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.FillRoundRect(0, 0, w, h, 30, Rgb(150, 95, 45));
    c.FillRoundRect(6, 6, w - 12, h - 12, 26, Rgb(185, 125, 65));
    for (float y = 14; y < 40; y += 7) c.Line(20, y, w - 20, y, 1.5f, Rgb(160, 100, 50, 0.5f));
    const float f = ArtBook::SLATE_FRAME;
    // A dark lip, 4 wider than the board on each side, drawn first so that only its rim remains
    // visible.
    c.FillRoundRect(f - 4, f - 4, w - 2 * f + 8, h - 2 * f + 8, 12, Rgb(110, 70, 30));
    c.GradientRoundRect(f, f, w - 2 * f, h - 2 * f, 10, Rgb(40, 95, 60), Rgb(28, 72, 46));
    // Faint chalk haze, so the board looks used and friendly.
    for (int i = 0; i < 9; ++i) {
        // The multiplications and remainders scatter the spots without a random generator, so the
        // board is the same each time. Spot 3 gets 1191 % 1100 = 91 across and 633 % 560 = 73
        // down; spots too near the right or bottom frame are left out.
        const float x = f + 80 + static_cast<float>((i * 397) % 1100);
        const float y = f + 60 + static_cast<float>((i * 211) % 560);
        if (x < w - f - 40 && y < h - f - 40) c.FillCircle(x, y, 40 + static_cast<float>(i % 3) * 15, {1, 1, 1, 0.012f});
    }
}

// The menu's orange tab with three white bars.
void PaintMenuTab(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.FillRoundRect(0, 0, w, h, 24, Rgb(255, 150, 40));
    c.FillRoundRect(6, 6, w - 12, h - 12, 20, Rgb(255, 180, 70));
    for (int i = -1; i <= 1; ++i)
        c.Line(w * 0.3f, h / 2 + static_cast<float>(i) * 18, w * 0.7f, h / 2 + static_cast<float>(i) * 18, 8, kWhite);
}

// A light card: the page's picture at the left, room for its word at the right.
void PaintMenuEntry(Canvas& c, int page) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.FillRoundRect(0, 6, w, h - 6, 30, {0, 0, 0, 0.2f});
    c.FillRoundRect(0, 0, w, h - 6, 30, Rgb(255, 150, 40));
    c.FillRoundRect(6, 6, w - 12, h - 18, 24, Rgb(255, 250, 238));
    // In a card of 480 by 192 the picture is about 182 wide and 142 high, so the room for the word
    // begins near x = 204.
    Thumbnail(c, 22, 22, h * 0.95f, h - 50, page);
}

// The dark plate under a button's word.
void PaintPlate(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // A radius of half the height makes the ends half circles. The inner plate is inset by 2 with
    // a radius 2 smaller, so the rim has the same width all round.
    c.FillRoundRect(0, 0, w, h, h / 2, Rgb(20, 20, 34));
    c.FillRoundRect(2, 2, w - 4, h - 4, h / 2 - 2, Rgb(40, 40, 60));
}

void PaintBanner(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.GradientRoundRect(0, 0, w, h, 10, Rgb(255, 255, 255), Rgb(230, 236, 245));
    c.FillRoundRect(0, h - 4, w, 4, 0, Rgb(200, 205, 215));
}

// Letter tiles N = 1, 2, ... take the six tile colours in turn; tile 0 is a locked one's grey.
void PaintLetterTile(Canvas& c, int number) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    static const Color kTiles[] = {Rgb(255, 110, 110), Rgb(255, 170, 50), Rgb(250, 210, 40),
                                   Rgb(80, 200, 110), Rgb(70, 160, 240), Rgb(170, 110, 230)};
    // Tiles 1 and 7 both take the first colour, 6 the last. Zero must be handled before the table,
    // since (0 - 1) % 6 is -1 in C++; negative numbers are not allowed for the same reason.
    const Color col = number == 0 ? Rgb(178, 178, 186) : kTiles[(number - 1) % 6];
    // Ends 6 pixels below the coloured face painted over it, so a dark lower edge shows and the
    // tile seems to have thickness.
    c.FillRoundRect(4, 8, w - 8, h - 10, 24, Darker(col, 0.75f));
    c.FillRoundRect(4, 4, w - 8, h - 12, 24, col);
    c.FillRoundRect(16, 10, w - 32, h * 0.22f, 12, {1, 1, 1, 0.3f});
}

// The finger dot: a soft white rim around a white disc.
void PaintDot(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.FillCircle(w / 2, h / 2, w / 2 - 2, {1, 1, 1, 0.5f});
    c.FillCircle(w / 2, h / 2, w / 2 - 10, kWhite);
}

// Untinted: white; a channel's track runs from black to that channel in full.
void PaintTrack(Canvas& c, Color to) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // The grey bar stays visible as a border of 2 around the coloured columns.
    c.FillRoundRect(0, 0, w, h, h / 2, Rgb(120, 120, 130));
    const float inset = 2;
    const float r = h / 2 - inset;
    for (float x = inset; x < w - inset; x += 1) {
        // Runs from 0 in the first column to exactly 1 in the last: at width 400 the last x is
        // 397, and (397 - 2) / 395 = 1. Without the - 1 the full colour would not be reached.
        const float t = (x - inset) / (w - 2 * inset - 1);
        const Color col = to == kWhite ? kWhite : Color{to.r * t, to.g * t, to.b * t, 1};
        // A column of the rounded bar: shorter at the round ends.
        const float dx = std::max(0.0f, std::max(r + inset - x, x - (w - r - inset)));
        // Half the height of the circle at distance dx from its centre, by Pythagoras. On a bar 36
        // high r is 16: at x = 2, dx is 16 and the height 0; from x = 18 on, dx is 0 and the
        // column has its full 32. The max keeps rounding from putting a negative number under the
        // root.
        const float half = std::sqrt(std::max(0.0f, r * r - dx * dx));
        c.FillRoundRect(x, h / 2 - half, 1.0f, 2 * half, 0, col);
    }
}

void PaintThumb(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.FillCircle(w / 2, h / 2 + 2, w / 2 - 2, {0, 0, 0, 0.25f});
    c.FillCircle(w / 2, h / 2, w / 2 - 3, kWhite);
    c.StrokeCircle(w / 2, h / 2, w / 2 - 5, 3, Rgb(180, 180, 190));
}

// A padlock: a dark shackle over a golden body with a dark keyhole.
void PaintLock(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // A whole ring: the body painted next covers its lower part, which leaves the bow of the
    // shackle.
    c.StrokeCircle(w / 2, h * 0.36f, w * 0.26f, w * 0.14f, Rgb(45, 45, 60));
    c.FillRoundRect(w * 0.08f, h * 0.40f + 3, w * 0.84f, h * 0.56f, 10, {0, 0, 0, 0.3f});
    c.FillRoundRect(w * 0.08f, h * 0.40f, w * 0.84f, h * 0.56f, 10, Rgb(240, 180, 40));
    c.FillCircle(w / 2, h * 0.62f, w * 0.09f, Rgb(70, 50, 20));
    c.FillRoundRect(w * 0.46f, h * 0.64f, w * 0.08f, h * 0.18f, 3, Rgb(70, 50, 20));
}

// A plain tile that is clearly a stand-in: grey with a darker border.
void PaintStandIn(Canvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.FillRoundRect(0, 0, w, h, 8, Rgb(150, 150, 150));
    c.FillRoundRect(4, 4, w - 8, h - 8, 6, Rgb(205, 205, 205));
}

// Picks the painter for the picture's kind. What `number` means depends on the kind: the width
// step of a crayon, the page of a menu entry or the number of a letter tile. `color` is read for
// crayons and slider tracks.
void PaintKind(Canvas& c, const Entry& e) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    switch (e.kind) {
        case Kind::Crayon: PaintCrayon(c, e.color); break;
        case Kind::WidthCrayon: PaintWidthCrayon(c, e.number); break;
        case Kind::Recording: case Kind::Play: case Kind::Next: case Kind::Previous: case Kind::Loop:
        case Kind::Undo: case Kind::Edit: case Kind::Home: case Kind::SoundOn: case Kind::SoundOff:
        case Kind::ZoomIn: case Kind::ZoomOut: case Kind::Share: case Kind::Rate: case Kind::Close:
        case Kind::Languages:
        case Kind::Yes: case Kind::Wipe: case Kind::Button: PaintRoundButton(c, e.kind); break;
        case Kind::DusterOverlay: c.Clear({0, 0, 0, 1}); break;  // the scene fades it in with its alpha
        case Kind::Duster: PaintDuster(c); break;
        case Kind::Slate: PaintSlate(c); break;
        case Kind::English: RuledPage(c, 4, false); break;
        case Kind::Hindi: RuledPage(c, 5, false); break;
        case Kind::Maths: RuledPage(c, 0, true); break;
        case Kind::Page: c.FillRoundRect(0, 0, w, h, 18, Rgb(252, 252, 246)); break;
        case Kind::MenuTab: PaintMenuTab(c); break;
        case Kind::Menu: Panel(c, Rgb(255, 236, 180), Rgb(255, 210, 130), Rgb(255, 150, 40)); break;
        case Kind::MenuEntry: PaintMenuEntry(c, e.number); break;
        case Kind::Plate: PaintPlate(c); break;
        case Kind::Picker: Panel(c, Rgb(250, 250, 255), Rgb(225, 232, 250), Rgb(120, 140, 230)); break;
        case Kind::Exit: Panel(c, Rgb(255, 250, 235), Rgb(250, 228, 200), Rgb(235, 90, 90)); break;
        case Kind::Banner: PaintBanner(c); break;
        case Kind::LetterTile: PaintLetterTile(c, e.number); break;
        case Kind::Outline: c.StrokeCircle(w / 2, h / 2, w / 2 - 6, 8, kWhite); break;
        case Kind::Dot: PaintDot(c); break;
        case Kind::Lock: PaintLock(c); break;
        case Kind::Swatch: c.FillRoundRect(2, 2, w - 4, h - 4, 20, kWhite); break;
        case Kind::White: c.Clear(kWhite); break;
        case Kind::Track: PaintTrack(c, e.color); break;
        case Kind::Thumb: PaintThumb(c); break;
        case Kind::Unknown: PaintStandIn(c); break;
    }
}
// Pictures painted ahead: a name is in `painted` from the start, empty until its turn came;
// `painting` is the one under way.
struct Ahead {
    // Guards painted, painting and cancelled, which the job and the main thread share.
    std::mutex mutex;
    std::condition_variable done;
    // A name not in the map was never listed, has been taken, or failed to paint; in each case
    // TakeAhead leaves the painting to its caller.
    std::map<std::string, std::optional<Canvas>> painted;
    std::string painting;
    bool started = false;  // main thread only
    bool cancelled = false;
    // Must stay the last member. Members are destroyed in reverse order, so the queue finishes its
    // job while the mutex, the condition and the map it uses still exist.
    engine::WorkQueue queue;
};

Ahead& PaintedAhead() {
    static Ahead ahead;
    return ahead;
}

// One picture a step, skipping those taken meanwhile.
bool PaintNextAhead(Ahead& a, const std::vector<std::string>& names, size_t& next) {
    if (next == names.size()) return true;
    // `next` moves on before anything else happens, so a skipped or failed picture is not tried
    // again in the following step.
    const std::string& n = names[next++];
    {
        std::lock_guard l(a.mutex);
        if (a.cancelled) return true;
        // TakeAhead erased the name, so its picture is already with the caller; painting it now
        // would be wasted work.
        if (!a.painted.count(n)) return next == names.size();
        a.painting = n;
    }
    // Painted without the lock, so the main thread can take other pictures meanwhile; `painting`
    // tells it which one to wait for.
    std::optional<Canvas> c;
    try {
        c = ArtBook::Paint(n);
    } catch (...) {
        // Left to the renderer, which paints it itself and meets the failure there.
    }
    std::lock_guard l(a.mutex);
    // Cleared under the same lock that stores the result, so a thread waiting in TakeAhead wakes
    // to find either the finished picture or no entry.
    a.painting.clear();
    if (auto it = a.painted.find(n); it != a.painted.end()) {
        if (c)
            it->second = std::move(c);
        else
            a.painted.erase(it);
    }
    a.done.notify_all();
    // Reports the end together with the last picture, which saves an extra step.
    return next == names.size();
}

// The picture painted ahead, waiting for it while it is under way; one whose turn has not
// come is taken off the list and left to the caller, who would otherwise wait for the others.
std::optional<Canvas> TakeAhead(const std::string& name) {
    Ahead& a = PaintedAhead();
    std::unique_lock lock(a.mutex);
    // Returns at once unless this very picture is being painted.
    a.done.wait(lock, [&] { return a.painting != name; });
    auto it = a.painted.find(name);
    if (it == a.painted.end()) return std::nullopt;
    // Erasing the name also tells PaintNextAhead to skip it, so the picture is not painted twice.
    if (!it->second) {
        a.painted.erase(it);
        return std::nullopt;
    }
    // A picture painted ahead is handed out once; if it is needed again after Forget, Get paints
    // it anew.
    Canvas c = std::move(*it->second);
    a.painted.erase(it);
    return c;
}

}  // namespace

// Counts the listed pictures not yet taken, whether painted or still waiting for their turn.
size_t ArtBook::AheadLeft() {
    Ahead& a = PaintedAhead();
    std::lock_guard lock(a.mutex);
    return a.painted.size();
}

// Counts those painted and not yet taken; AheadLeft less this number is what the job still has to
// paint.
size_t ArtBook::AheadPainted() {
    Ahead& a = PaintedAhead();
    std::lock_guard lock(a.mutex);
    return static_cast<size_t>(
        std::count_if(a.painted.begin(), a.painted.end(), [](const auto& p) { return p.second.has_value(); }));
}

void ArtBook::PaintAhead(std::vector<std::string> names) {
    Ahead& a = PaintedAhead();
    if (a.started) return;  // once a run: the start's pictures
    a.started = true;
    {
        std::lock_guard lock(a.mutex);
        // Listed before the job is queued, so from its first step on, a missing name can only mean
        // that the picture was taken or failed.
        for (const auto& n : names) a.painted.emplace(n, std::nullopt);
        a.cancelled = false;
    }
    // The closure is mutable because it carries the names and the position from one step to the
    // next. It refers to the static Ahead, which outlives the job.
    a.queue.Queue([&a, names = std::move(names), next = size_t{0}]() mutable { return PaintNextAhead(a, names, next); },
                  nullptr);
}

void ArtBook::FinishAhead() {
    Ahead& a = PaintedAhead();
    {
        std::lock_guard lock(a.mutex);
        // The job sees this at its next step and ends, so the wait below lasts no longer than the
        // picture under way.
        a.cancelled = true;
    }
    // Waits without the mutex, which the job needs to store its picture and finish.
    a.queue.Wait();
    // Lets PaintAhead start again; it also resets `cancelled`.
    a.started = false;
    std::lock_guard lock(a.mutex);
    a.painted.clear();
    a.done.notify_all();
}

ArtBook::ArtBook(SDL_Renderer* renderer) : renderer_(renderer) {}

// The book must be destroyed before its renderer: SDL_DestroyRenderer frees the renderer's
// textures, and Forget would then destroy them a second time.
ArtBook::~ArtBook() { Forget(); }

// The colour when all pixels are the same, otherwise nothing. It is measured in Get, so the first
// question about a name also paints and uploads it.
std::optional<SDL_Color> ArtBook::Solid(const std::string& name) {
    if (!solid_.count(name)) Get(name);
    const auto it = solid_.find(name);
    return it == solid_.end() ? std::nullopt : it->second;
}

bool ArtBook::Opaque(const std::string& name) {
    // Get fills solid_, opaque_ and insets_ together and gives solid_ an entry for each name, so
    // solid_ shows whether a name has been measured, even when the answer is no.
    if (!solid_.count(name)) Get(name);
    return opaque_.count(name) > 0;
}

// 0 means opaque to the very edge, a positive number how many pixels to stay in from each edge,
// and -1 that there is no useful opaque inside.
int ArtBook::OpaqueInset(const std::string& name) {
    if (!solid_.count(name)) Get(name);
    const auto it = insets_.find(name);
    return it == insets_.end() ? -1 : it->second;
}

// Destroys the textures but keeps what was measured, since painting a name again gives the same
// pixels. Get and AtSize make the textures again when asked.
void ArtBook::Forget() {
    for (auto& [name, tex] : textures_)
        if (tex) SDL_DestroyTexture(tex);
    textures_.clear();
    for (auto& [name, sizes] : sized_)
        for (auto& size : sizes) SDL_DestroyTexture(size.texture);
    sized_.clear();
}

bool ArtBook::Knows(const std::string& name) { return Classify(name).kind != Kind::Unknown; }

std::optional<SDL_Point> ArtBook::Size(const std::string& name) {
    const Entry e = Classify(name);
    if (e.kind == Kind::Unknown) return std::nullopt;
    return SizeOf(e.kind);
}

void ArtBook::RegisterSizes(const std::set<std::string>& names) {
    for (const auto& n : names) {
        // A size registered earlier is kept.
        if (ui::SpriteAtlas::Size(n)) continue;
        if (auto s = Size(n)) ui::SpriteAtlas::Register(n, s->x, s->y);
    }
}

// Uses neither the renderer nor the caches, which is what lets the job behind PaintAhead call it.
Canvas ArtBook::Paint(const std::string& name) {
    const SDL_Point size = SizeOf(Classify(name).kind);
    return Paint(name, size.x, size.y);
}

Canvas ArtBook::Paint(const std::string& name, int width, int height) {
    const Entry e = Classify(name);
    if (e.kind != Kind::Crayon) {
        Canvas c(width, height);
        PaintKind(c, e);
        return c;
    }
    // Crayons are painted standing and turned a quarter clockwise.
    Canvas up(height, width);
    // The upright canvas has the sides swapped: for a crayon of 160 by 112 it is 112 wide and 160
    // high.
    PaintKind(up, e);
    Canvas c(width, height);
    auto& out = c.rgba();
    const auto& in = up.rgba();
    for (int y = 0; y < up.height(); ++y)
        for (int x = 0; x < up.width(); ++x) {
            const size_t from = (static_cast<size_t>(y) * static_cast<size_t>(up.width()) + static_cast<size_t>(x)) * 4;
            // A quarter turn clockwise: the row, counted from the bottom, becomes the column, and
            // the column becomes the row. Near the tip, (56, 8) on the upright canvas goes to (159
            // - 8, 56) = (151, 56), at the right end.
            const int tx = up.height() - 1 - y, ty = x;
            const size_t to = (static_cast<size_t>(ty) * static_cast<size_t>(c.width()) + static_cast<size_t>(tx)) * 4;
            std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(from), 4, out.begin() + static_cast<std::ptrdiff_t>(to));
        }
    return c;
}

SDL_Texture* ArtBook::Get(const std::string& name) {
    // A null entry records a failed upload and is not taken as a hit, so the next call tries
    // again.
    if (auto it = textures_.find(name); it != textures_.end() && it->second) return it->second;
    // insert reports true only for a new name, so each unknown sprite is logged once and not at
    // every draw.
    if (!Knows(name) && reported_.insert(name).second)
        engine::PlatformLog::Warn("sprite '" + name + "' is not in the art book; drawing a plain stand-in");
    std::optional<Canvas> ahead = TakeAhead(name);
    const Canvas c = ahead ? std::move(*ahead) : Paint(name);
    const auto& px = c.rgba();
    bool one = !px.empty();
    // Compares each pixel's four bytes with the first pixel's and stops at the first difference.
    // An empty canvas does not count as one colour, so px[0] below is never read from it.
    for (size_t i = 4; one && i < px.size(); i += 4) one = std::equal(px.begin(), px.begin() + 4, px.begin() + static_cast<std::ptrdiff_t>(i));
    solid_[name] = one ? std::optional<SDL_Color>(SDL_Color{px[0], px[1], px[2], px[3]}) : std::nullopt;
    bool opaque = !px.empty();
    // Alpha is the fourth byte of each pixel, hence the start at 3.
    for (size_t i = 3; opaque && i < px.size(); i += 4) opaque = px[i] == 255;
    if (opaque) opaque_.insert(name);
    insets_[name] = InsetOf(c);
    SDL_Texture* tex = Upload(name, c);
    textures_[name] = tex;
    return tex;
}

int ArtBook::InsetOf(const Canvas& c) {
    // How far in from every edge the picture is wholly opaque (a frame with rounded corners).
    const auto& px = c.rgba();
    const int w = c.width(), h = c.height();
    auto alphaAt = [&](int x, int y) { return px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3]; };
    int inset = 0;
    // Each pixel that is not fully opaque pushes the inset past its distance to the nearest edge:
    // one at (3, 5) in a picture of 100 by 100 is 3 away from the left, so the inset becomes at
    // least 4.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alphaAt(x, y) != 255) inset = std::max(inset, std::min({x, y, w - 1 - x, h - 1 - y}) + 1);
    // More than an eighth of the shorter side counts as no opaque inside: 90 is the limit for 1280
    // by 720. A see-through spot near the middle therefore gives -1.
    return inset * 8 <= std::min(w, h) ? inset : -1;
}

SDL_Texture* ArtBook::Upload(const std::string& name, const Canvas& c) {
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         c.width(), c.height());
    if (tex) {
        // A row is width * 4 bytes without padding, and RGBA32 means the byte order R, G, B, A on
        // any machine, which is how the canvas stores its pixels.
        SDL_UpdateTexture(tex, nullptr, c.rgba().data(), c.width() * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    } else if (reported_.insert("#texture:" + name).second) {
        engine::PlatformLog::Warn("cannot make a texture for sprite '" + name + "': " + SDL_GetError());
    }
    return tex;
}

// Returns a copy of the picture already scaled to the asked size, made on the first request. On
// nullptr `inset` is left untouched, so callers must look at the texture first.
SDL_Texture* ArtBook::AtSize(const std::string& name, int width, int height, int& inset) {
    if (width <= 0 || height <= 0) return nullptr;
    if (auto it = sized_.find(name); it != sized_.end())
        for (auto& s : it->second)
            if (s.width == width && s.height == height) {
                // Marks the copy as used in this frame, which EndFrame and the choice of the
                // oldest copy both go by.
                s.asked = frame_;
                inset = s.inset;
                return s.texture;
            }
    SDL_Texture* native = Get(name);
    int tw = 0, th = 0;
    if (!native || SDL_QueryTexture(native, nullptr, nullptr, &tw, &th) != 0) return nullptr;
    // Made before an old size is dropped, so a failure here costs none of the copies already kept.
    SDL_Texture* texture = ScaledOnce(native, width, height);
    if (!texture) return nullptr;
    // Two sizes a picture at most (a page zoomed step by step scales each step once).
    auto& sizes = sized_[name];
    if (sizes.size() >= kSizesKept) {
        const auto oldest = std::min_element(sizes.begin(), sizes.end(),
                                             [](const Sized& a, const Sized& b) { return a.asked < b.asked; });
        SDL_DestroyTexture(oldest->texture);
        sizes.erase(oldest);
    }
    // The opaque inside scales with the picture; the filter blurs one more pixel in.
    const int n = OpaqueInset(name);
    // The larger of the two scales, so the inset holds on both axes when the picture is stretched
    // unevenly.
    const double k = std::max(static_cast<double>(width) / tw, static_cast<double>(height) / th);
    // An inset of 10 at scale 1.5 becomes 15 + 1 = 16. 0 and -1 are passed on as they are, as they
    // mean wholly opaque and no opaque inside.
    const int scaled = n <= 0 ? n : static_cast<int>(std::ceil(n * k)) + 1;
    inset = scaled * 8 <= std::min(width, height) ? scaled : -1;
    sizes.push_back({width, height, texture, inset, frame_});
    return texture;
}

SDL_Texture* ArtBook::ScaledOnce(SDL_Texture* native, int width, int height) {
    SDL_Texture* out = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!out) return nullptr;
    // The scale a copy on the screen would make, made once; the renderer's state as it was.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    Uint8 r, g, b, a, mr, mg, mb, ma;
    SDL_BlendMode drawMode, texMode;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(renderer_, &drawMode);
    SDL_GetTextureColorMod(native, &mr, &mg, &mb);
    SDL_GetTextureAlphaMod(native, &ma);
    SDL_GetTextureBlendMode(native, &texMode);
    // If the target cannot be set, nothing has been changed yet, so there is nothing to restore.
    bool made = SDL_SetRenderTarget(renderer_, out) == 0;
    if (made) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        // A new target texture has undefined content, so it is cleared to fully transparent first.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // The native texture may carry a tint or a fade from an earlier draw; neutral values keep
        // that out of the copy, which is reused for later draws.
        SDL_SetTextureColorMod(native, 255, 255, 255);
        SDL_SetTextureAlphaMod(native, 255);
        // Without blending, colour and alpha are copied as they are. Blending here would apply the
        // alpha once now and again when the copy is drawn.
        SDL_SetTextureBlendMode(native, SDL_BLENDMODE_NONE);
        made = SDL_RenderCopy(renderer_, native, nullptr, nullptr) == 0;
        SDL_SetTextureColorMod(native, mr, mg, mb);
        SDL_SetTextureAlphaMod(native, ma);
        SDL_SetTextureBlendMode(native, texMode);
        // Put back even when the copy failed, since the caller may be in the middle of drawing a
        // frame to this target.
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetRenderDrawColor(renderer_, r, g, b, a);
        SDL_SetRenderDrawBlendMode(renderer_, drawMode);
    }
    if (!made) {
        SDL_DestroyTexture(out);
        return nullptr;
    }
    SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out, SDL_ScaleModeLinear);
    return out;
}

void ArtBook::EndFrame() {
    // Two seconds at 60 Hz: a menu shut and opened again keeps its pictures; a size the screen
    // no longer has goes.
    constexpr uint64_t kKeptFrames = 120;
    for (auto it = sized_.begin(); it != sized_.end();) {
        std::erase_if(it->second, [&](const Sized& size) {
            // A copy last asked for in frame 10 is kept through frame 130 and goes in frame 131.
            // Adding on the left avoids subtracting from an unsigned frame number smaller than
            // 120.
            if (size.asked + kKeptFrames >= frame_) return false;
            SDL_DestroyTexture(size.texture);
            return true;
        });
        // A name whose last size went is removed too; erase returns the following entry, so the
        // loop does not step from a dead iterator.
        it = it->second.empty() ? sized_.erase(it) : std::next(it);
    }
    // Counted up last, so copies asked for during this frame carry the number they were compared
    // with above.
    ++frame_;
}

}  // namespace render
