// The stroke layers (our own filler, checkpoints for undo) against the old path: every stroke
// drawn as triangles by SDL's software renderer onto the same background.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include <SDL.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Offscreen.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/StrokeLayer.h"
#include "platform/render/StrokeMesh.h"

namespace {

constexpr int kW = 1280, kH = 720;
constexpr float kPpu = 360;  // orthographic size 1 over 720 rows
const engine::Color kBackground{0.1f, 0.3f, 0.2f, 1};

Uint8 Byte(float v) { return static_cast<Uint8>(v * 255.0f + 0.5f); }

struct Board {
    std::unique_ptr<engine::Engine> engine;
    engine::GameObject* lines = nullptr;
    render::Offscreen offscreen;

    Board() {
        engine = std::make_unique<engine::Engine>(std::make_unique<headless::HeadlessBackend>(kW, kH));
        engine::Engine::BuildScope scope(*engine);
        auto* cam = engine->Create("MyCamera")->AddComponent<engine::Camera>();
        cam->orthographicSize(1);
        cam->cullingMask(1u);
        cam->clearsScreen(true);
        cam->backgroundColor(kBackground);
        lines = engine->Create("Lines");
    }

    // A scribble of `points` points; its colour and width follow `s`.
    engine::LineRenderer* Scribble(int s, int points, engine::Color c) {
        auto* l = engine->Create("Line", lines)->AddComponent<engine::LineRenderer>();
        l->sortingLayerName("foreground");
        l->useWorldSpace(false);
        const float width = 0.007f * static_cast<float>(1 + s % 6);
        l->startWidth(width);
        l->endWidth(width);
        l->startColor(c);
        l->endColor(c);
        for (int i = 0; i < points; ++i) Grow(l, s);
        return l;
    }
    static void Grow(engine::LineRenderer* l, int s) {
        const int i = l->positionCount();
        const float t = static_cast<float>(i) * 0.004f;
        l->positionCount(i + 1);
        l->SetPosition(i, {-1.6f + std::fmod(t * 0.35f + 0.1f * static_cast<float>(s), 3.2f),
                           0.85f * std::sin(t * 1.9f + static_cast<float>(s)) * std::cos(t * 0.37f), 0});
    }
    std::vector<engine::LineRenderer*> Shown() {
        std::vector<engine::LineRenderer*> out;
        for (const auto& c : lines->children())
            if (c->activeSelf() && !c->IsDestroyed()) out.push_back(c->GetComponent<engine::LineRenderer>());
        return out;
    }
    const render::Image& Capture() { return offscreen.Capture(*engine); }
};

engine::Color Tone(int s) {
    return {static_cast<float>(s % 3) / 2, static_cast<float>(s % 5) / 4, static_cast<float>((s + 1) % 2), 1};
}

// The old path: each stroke's triangles (round caps, fans at the bends) through SDL_RenderGeometry.
render::Image Reference(const std::vector<engine::LineRenderer*>& strokes) {
    render::Image img;
    img.width = kW;
    img.height = kH;
    img.rgba.assign(static_cast<size_t>(kW) * kH * 4, 0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    EXPECT_NE(r, nullptr) << SDL_GetError();
    SDL_SetRenderDrawColor(r, Byte(kBackground.r), Byte(kBackground.g), Byte(kBackground.b), 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const auto* l : strokes) {
        const auto c = l->startColor();
        std::vector<render::StrokeMesh::Point> pts;
        for (const auto& p : l->positions())
            pts.push_back({kW / 2.0f + p.x * kPpu, kH / 2.0f - p.y * kPpu, std::max(0.5f, l->startWidth() * kPpu / 2),
                           SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}});
        render::StrokeMesh mesh;
        mesh.AppendFrom(pts, 0);
        mesh.Draw(r);
        SDL_RenderFlush(r);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    return img;
}

bool Differs(const render::Image& a, const render::Image& b, size_t i) {
    for (size_t k = 0; k < 3; ++k)
        if (std::abs(a.rgba[i + k] - b.rgba[i + k]) > 12) return true;
    return false;
}

// Pixels that differ from the reference must sit on an edge of it (a pixel of another colour
// within two pixels): the outline may move by a pixel (SDL's triangles reach about a pixel
// further on some sides), no stroke may lose or gain its inside. The old path leaves the odd
// lone hole at a joint (the seams of wide strokes); a few of those are let through.
::testing::AssertionResult SameStrokes(const render::Image& got, const render::Image& want) {
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    size_t differing = 0, inner = 0, covered = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
            const auto bg = want.At(x, y);
            if (bg[0] != Byte(kBackground.r) || bg[1] != Byte(kBackground.g) || bg[2] != Byte(kBackground.b)) ++covered;
            if (!Differs(got, want, i)) continue;
            ++differing;
            const auto here = want.At(x, y);
            bool edge = false;
            for (int dy = -2; dy <= 2 && !edge; ++dy)
                for (int dx = -2; dx <= 2 && !edge; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
                    const auto p = want.At(nx, ny);
                    edge = std::abs(p[0] - here[0]) + std::abs(p[1] - here[1]) + std::abs(p[2] - here[2]) > 12;
                }
            if (!edge) ++inner;
        }
    if (covered == 0) return ::testing::AssertionFailure() << "the reference shows no stroke";
    if (inner * 10000 > covered || differing * 5 > covered)
        return ::testing::AssertionFailure() << differing << " of " << covered << " stroke pixels differ, " << inner
                                             << " of them away from any edge";
    return ::testing::AssertionSuccess() << differing << " edge pixels of " << covered << " differ";
}

}  // namespace

// The same scene filled from nothing by a renderer of its own: checkpoints and growth must
// give the very same pixels.
::testing::AssertionResult SameAsFresh(Board& b) {
    render::Offscreen fresh;
    const auto& want = fresh.Capture(*b.engine);
    const auto& got = b.offscreen.last();
    size_t n = 0;
    for (size_t i = 0; i < got.rgba.size(); i += 4) n += Differs(got, want, i) ? 1 : 0;
    if (n == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << n << " pixels differ from a picture drawn from nothing";
}

// Enough points for a checkpoint along the run, so undo after undo restores the copy taken at
// the last stroke's start, then one along the run, then none (a redraw from nothing).
TEST(StrokeLayer, UndoRedrawAndDrawingShowWhatTheOldPathShows) {
    Board b;
    constexpr int kStrokes = 8;
    const int perStroke = static_cast<int>(render::SceneRenderer::kCheckpointPoints) / 5 - 1000;
    for (int s = 0; s < kStrokes; ++s) b.Scribble(s, perStroke, Tone(s));
    EXPECT_TRUE(SameStrokes(b.Capture(), Reference(b.Shown()))) << "the first picture";
    auto& stats = b.offscreen.renderer().stats();

    for (int undo = 1; undo <= 3; ++undo) {
        b.engine->Destroy(b.lines->children().back().get());
        b.engine->RunFrame();
        EXPECT_TRUE(SameStrokes(b.Capture(), Reference(b.Shown()))) << "after undo " << undo;
        EXPECT_TRUE(SameAsFresh(b)) << "after undo " << undo;
        EXPECT_EQ(stats.runsRedrawn, 1);
        EXPECT_EQ(stats.checkpointsRestored, undo <= 2 ? 1 : 0) << "undo " << undo;
        // The copy along the run is kept packed; the last stroke's start is not.
        EXPECT_EQ(stats.checkpointsUnpacked, undo == 2 ? 1 : 0) << "undo " << undo;
    }

    // A change at the bottom of the run: everything again from nothing.
    b.lines->children().front()->SetActive(false);
    b.Capture();
    b.lines->children().front()->SetActive(true);
    EXPECT_TRUE(SameStrokes(b.Capture(), Reference(b.Shown()))) << "after a full redraw";
    EXPECT_EQ(stats.checkpointsRestored, 0);

    // Drawing: a new stroke grows a few points a frame, then is undone.
    auto* drawn = b.Scribble(kStrokes, 1, {1, 1, 0, 1});
    for (int frame = 0; frame < 40; ++frame) {
        for (int k = 0; k < 7; ++k) Board::Grow(drawn, kStrokes);
        b.Capture();
        EXPECT_EQ(stats.runsExtended, 1) << "frame " << frame;
    }
    EXPECT_TRUE(SameStrokes(b.offscreen.last(), Reference(b.Shown()))) << "while drawing";
    // A grown tail merges its points from the old end on, a whole fill across it: the
    // outline may move by a quarter pixel there, so only edge pixels may differ.
    render::Offscreen fresh;
    EXPECT_TRUE(SameStrokes(b.offscreen.last(), fresh.Capture(*b.engine))) << "while drawing";
    b.engine->Destroy(drawn->gameObject());
    b.engine->RunFrame();
    EXPECT_TRUE(SameStrokes(b.Capture(), Reference(b.Shown()))) << "after undoing the drawn stroke";
    EXPECT_TRUE(SameAsFresh(b)) << "after undoing the drawn stroke";
    EXPECT_EQ(stats.checkpointsRestored, 1);
}

// Joints do not show: a stroke of one colour, opaque or not, is one colour wherever it covers,
// however its segments overlap (a translucent one is blended once, not once per segment).
TEST(StrokeLayer, AStrokeOfOneColourIsOneEvenColour) {
    for (const float alpha : {1.0f, 0.5f}) {
        Board b;
        auto* l = b.Scribble(5, 3000, {0.9f, 0.2f, 0.1f, alpha});  // the widest crayon, turning back on itself
        b.Capture();
        for (int frame = 0; frame < 50; ++frame) {  // and growing, a few points a frame
            for (int k = 0; k < 9; ++k) Board::Grow(l, 5);
            b.Capture();
        }
        const auto& img = b.offscreen.last();
        std::set<uint32_t> colours;
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            colours.insert(uint32_t{img.rgba[i]} << 16 | uint32_t{img.rgba[i + 1]} << 8 | img.rgba[i + 2]);
        EXPECT_EQ(colours.size(), 2u) << "background and one stroke colour, alpha " << alpha;
    }
}

// A lost device takes the textures, not the layers in memory: the next frame uploads them
// again, fills no stroke, and shows the same picture.
TEST(StrokeLayer, ForgottenTexturesComeBackWithoutFillingAgain) {
    Board b;
    for (int s = 0; s < 3; ++s) b.Scribble(s, 400, Tone(s));
    const render::Image before = b.Capture();
    b.offscreen.renderer().Forget();
    const auto& after = b.Capture();
    EXPECT_EQ(b.offscreen.renderer().stats().linesFilled, 0);
    size_t n = 0;
    for (size_t i = 0; i < after.rgba.size(); i += 4) n += Differs(after, before, i) ? 1 : 0;
    EXPECT_EQ(n, 0u);
}

// A dab is a round dot as wide and as high as a line of its width is across, wherever it lies
// between pixel centres; a clip keeps every fill inside it.
TEST(StrokeLayer, ADotIsAsWideAsItsLineAndAClipHoldsEveryFill) {
    const SDL_Color red{255, 0, 0, 255};
    for (float half : {2.52f, 3.5f, 7.56f})
        for (float at : {0.0f, 0.25f, 0.5f}) {
            SCOPED_TRACE(std::to_string(half) + " at +" + std::to_string(at));
            render::StrokeLayer layer;
            layer.Resize(64, 64, false);
            layer.Fill({{20 + at, 32 + at, half, red}});
            int rows = 0, cols = 0;
            for (int y = 0; y < 64; ++y) {
                bool any = false;
                for (int x = 0; x < 64; ++x) any = any || layer.pixels()[y * 64 + x] != 0;
                rows += any ? 1 : 0;
            }
            for (int x = 0; x < 64; ++x) {
                bool any = false;
                for (int y = 0; y < 64; ++y) any = any || layer.pixels()[y * 64 + x] != 0;
                cols += any ? 1 : 0;
            }
            render::StrokeLayer line;
            line.Resize(64, 64, false);
            line.Fill({{10, 32 + at, half, red}, {50, 32 + at, half, red}});
            int across = 0;
            for (int y = 0; y < 64; ++y) across += line.pixels()[y * 64 + 30] != 0 ? 1 : 0;
            EXPECT_EQ(rows, across);
            EXPECT_EQ(cols, across);
        }

    render::StrokeLayer layer;
    layer.Resize(64, 64, false);
    layer.ClipTo(render::StrokeLayer::Rect{8, 8, 40, 40});
    layer.Fill({{0, 20, 6, red}, {63, 20, 6, red}});               // opaque, across the clip
    layer.Fill({{20, 0, 6, {0, 0, 255, 128}}, {20, 63, 6, {0, 0, 255, 128}}});  // translucent
    layer.Fill({{40, 40, 6, red}});                                 // a dot on its corner
    int inside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool in = x >= 8 && x < 40 && y >= 8 && y < 40;
            if (!in) {
                EXPECT_EQ(layer.pixels()[y * 64 + x], 0u) << x << "," << y;
            }
            inside += in && layer.pixels()[y * 64 + x] != 0 ? 1 : 0;
        }
    EXPECT_GT(inside, 2 * 32 * 12 - 144);
}
