#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/ArtBook.h"
#include "platform/render/PictureTable.h"
#include "platform/ui/SpriteAtlas.h"
#include "scenes/SpriteArt.h"

namespace {
// The pictures come from the scenes' table, as in the program.
const bool kScenesArt = (scenes::SpriteArt::Register(), true);
}  // namespace

namespace {
struct Mean {
    double r = 0, g = 0, b = 0;
    double spread() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

// The mean colour of a picture's opaque pixels.
Mean MeanOfOpaque(const render::Canvas& c) {
    Mean m;
    int n = 0;
    const auto& px = c.rgba();
    for (size_t i = 0; i < px.size(); i += 4) {
        if (px[i + 3] < 200) continue;
        m.r += px[i];
        m.g += px[i + 1];
        m.b += px[i + 2];
        ++n;
    }
    if (n == 0) return m;
    return {m.r / n, m.g / n, m.b / n};
}

const uint8_t* Pixel(const render::Canvas& c, int x, int y) {
    return &c.rgba()[(static_cast<size_t>(y) * static_cast<size_t>(c.width()) + static_cast<size_t>(x)) * 4];
}

// Walking down the middle of a ruled page: the red guides between its first two blue lines.
int GuidesInFirstBand(const render::Canvas& page) {
    std::string runs;  // 'b' or 'r' per ruled line met, top to bottom
    bool inLine = false;
    for (int y = 0; y < page.height(); ++y) {
        const uint8_t* p = Pixel(page, page.width() / 2, y);
        const bool ink = p[3] > 200 && (252 - p[1] > 40 || 246 - p[2] > 40);
        if (ink && !inLine) runs += p[2] > p[0] ? 'b' : 'r';
        inLine = ink;
    }
    const auto first = runs.find('b'), second = runs.find('b', first + 1);
    if (second == std::string::npos) return -1;
    return static_cast<int>(second - first - 1);
}
}  // namespace

// Each pair is told apart by what a child sees, so a painter that draws the wrong picture, or
// the same one with a stray pixel, fails.
TEST(ArtBook, PicturesShowWhatTheirNamesMean) {
    using render::ArtBook;
    const Mean recording = MeanOfOpaque(ArtBook::Paint("Recording_Button"));
    const Mean play = MeanOfOpaque(ArtBook::Paint("Play_Button"));
    EXPECT_GT(recording.r, recording.g + 60) << "recording is red";
    EXPECT_GT(play.g, play.r + 60) << "play is green";

    const Mean red = MeanOfOpaque(ArtBook::Paint("Crayon_Red"));
    const Mean blue = MeanOfOpaque(ArtBook::Paint("Crayon_Blue"));
    EXPECT_GT(red.r, std::max(red.g, red.b) + 60);
    EXPECT_GT(blue.b, std::max(blue.r, blue.g) + 40);

    EXPECT_LT(MeanOfOpaque(ArtBook::Paint("Sound_Off_Button")).spread(), 25) << "sound off is grey";
    EXPECT_GT(MeanOfOpaque(ArtBook::Paint("Sound_On_Button")).spread(), 60) << "sound on is in colour";

    // The outline is a ring around the selected crayon: empty in the middle, white on the rim.
    const auto outline = ArtBook::Paint("Crayon_Outline");
    EXPECT_LT(Pixel(outline, outline.width() / 2, outline.height() / 2)[3], 10);
    const uint8_t* rim = Pixel(outline, outline.width() / 2, 8);
    EXPECT_GT(rim[3], 200);
    EXPECT_GT(std::min({rim[0], rim[1], rim[2]}), 240);
    const auto custom = ArtBook::Paint("Crayon_Custom");
    EXPECT_GT(Pixel(custom, custom.width() / 2, custom.height() / 2)[3], 200) << "the custom crayon is solid";

    // The wipe button is a square button; the duster it calls is a wide block.
    const auto button = ArtBook::Size("Duster_Button"), duster = ArtBook::Size("Duster");
    ASSERT_TRUE(button && duster);
    EXPECT_EQ(button->x, button->y);
    EXPECT_GT(duster->x, duster->y * 3 / 2);

    // Writing pages: English bands have two red guides between the blue lines, Hindi three.
    EXPECT_EQ(GuidesInFirstBand(ArtBook::Paint("Page_English")), 2);
    EXPECT_EQ(GuidesInFirstBand(ArtBook::Paint("Page_Hindi")), 3);

    // The width crayon's painter draws a dot of the width it is given.
    render::PictureTable::Register("Zz_Width_1", render::Picture::Of(render::Picture::Kind::WidthCrayon, 1));
    render::PictureTable::Register("Zz_Width_6", render::Picture::Of(render::Picture::Kind::WidthCrayon, 6));
    auto ink = [](const std::string& name) {  // dark pixels of a width crayon's dot
        const auto c = ArtBook::Paint(name);
        int n = 0;
        for (size_t i = 0; i < c.rgba().size(); i += 4) n += c.rgba()[i] < 100 && c.rgba()[i + 3] > 200;
        return n;
    };
    EXPECT_GT(ink("Zz_Width_6"), 4 * ink("Zz_Width_1"));
    EXPECT_GT(ink("Zz_Width_1"), 0) << "the thinnest width still shows a dot";
}

TEST(ArtBook, RegistersSizesTheSceneHasNotGiven) {
    ui::SpriteAtlas::Register("Play_Button", 90, 80);  // the scene's own size stays
    render::ArtBook::RegisterSizes({"Play_Button", "Page_Hindi", "Zzyzx_Unregistered"});
    EXPECT_EQ(ui::SpriteAtlas::Size("Play_Button")->x, 90);
    const auto page = ui::SpriteAtlas::Size("Page_Hindi");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->x, static_cast<float>(render::ArtBook::Size("Page_Hindi")->x));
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

// Pictures painted ahead on their own queue are the very pictures a renderer paints itself;
// each is taken once, and a later art book paints its own.
TEST(ArtBook, PicturesPaintedAheadAreTheOnesPaintedInPlace) {
    render::ArtBook::PaintAhead({"Slate", "Crayon_Red"});
    EXPECT_EQ(render::ArtBook::AheadLeft(), 2u);
    // Both taken from the painting ahead, not left to the art book.
    for (int i = 0; i < 10000 && render::ArtBook::AheadPainted() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(render::ArtBook::AheadPainted(), 2u);
    auto shown = [](render::ArtBook& book, const std::string& name, SDL_Renderer* r, SDL_Surface* s) {
        SDL_Texture* tex = book.Get(name);
        EXPECT_NE(tex, nullptr) << name;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r, tex, nullptr, nullptr);
        SDL_RenderFlush(r);
        const auto* p = static_cast<const uint8_t*>(s->pixels);
        return std::vector<uint8_t>(p, p + static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
    };
    for (const std::string name : {"Slate", "Crayon_Red"}) {
        const render::Canvas want = render::ArtBook::Paint(name);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, want.width(), want.height(), 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->pitch, want.width() * 4);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
        const size_t before = render::ArtBook::AheadLeft();
        render::ArtBook first(r);
        EXPECT_EQ(shown(first, name, r, s), want.rgba()) << name << ", painted ahead";
        EXPECT_EQ(render::ArtBook::AheadLeft(), before - 1) << name;
        render::ArtBook second(r);
        EXPECT_EQ(shown(second, name, r, s), want.rgba()) << name << ", painted in place";
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(render::ArtBook::AheadLeft(), 0u);
}

// The program ends (or falls back to headless) with pictures still being painted ahead:
// finishing stops the painter and drops what no one took; a new start may paint ahead again.
TEST(ArtBook, FinishingThePaintingAheadStopsItAndDropsWhatNoOneTook) {
    render::ArtBook::FinishAhead();  // whatever an earlier test left
    render::ArtBook::PaintAhead({"Slate", "Crayon_Red", "Crayon_Blue", "Crayon_Green"});
    render::ArtBook::FinishAhead();
    EXPECT_EQ(render::ArtBook::AheadLeft(), 0u);
    render::ArtBook::PaintAhead({"Crayon_Green"});
    EXPECT_EQ(render::ArtBook::AheadLeft(), 1u);
    render::ArtBook::FinishAhead();
    EXPECT_EQ(render::ArtBook::AheadLeft(), 0u);
}

// A picture shown at another size is scaled once and copied from then on: the copy shows what
// scaling it on the screen showed, and the renderer is left drawing where it drew.
TEST(ArtBook, APictureScaledOnceShowsWhatScalingItEachFrameShowed) {
    constexpr int kW = 77, kH = 36;  // a width crayon in its place on the slate: 96x96 squeezed
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    ASSERT_NE(r, nullptr);
    render::ArtBook book(r);
    auto shown = [&](SDL_Texture* tex) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r, tex, nullptr, nullptr);
        SDL_RenderFlush(r);
        const auto* p = static_cast<const uint8_t*>(s->pixels);
        return std::vector<uint8_t>(p, p + static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
    };
    for (const std::string name : {"Size_Crayon", "Play_Button", "Slate"}) {
        SCOPED_TRACE(name);
        const auto scaledEachFrame = shown(book.Get(name));
        SDL_SetRenderDrawColor(r, 1, 2, 3, 4);
        int inset = -7;
        SDL_Texture* once = book.AtSize(name, kW, kH, inset);
        ASSERT_NE(once, nullptr);
        EXPECT_EQ(SDL_GetRenderTarget(r), nullptr);
        Uint8 c[4];
        SDL_GetRenderDrawColor(r, &c[0], &c[1], &c[2], &c[3]);
        EXPECT_EQ(std::vector<Uint8>(c, c + 4), (std::vector<Uint8>{1, 2, 3, 4}));
        int w = 0, h = 0;
        SDL_QueryTexture(once, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        EXPECT_NE(inset, -7);
        const auto copied = shown(once);
        int worst = 0;
        for (size_t i = 0; i < copied.size(); ++i) worst = std::max(worst, std::abs(copied[i] - scaledEachFrame[i]));
        EXPECT_LE(worst, 1);
        EXPECT_EQ(book.AtSize(name, kW, kH, inset), once) << "scaled again";
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
}
