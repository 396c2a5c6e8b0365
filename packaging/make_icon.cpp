// SPDX-FileCopyrightText: 2026 The Tallyhop Slate authors
// SPDX-License-Identifier: MIT
// Paints the app icon from the app's own art (the board, a crayon and a yellow stroke) and
// writes it at the hicolor sizes: OUT/hicolor/NxN/apps/tallyhop-slate.png; or, with --web,
// what the browser build's manifest and page name (icon-192.png, icon-512.png, a maskable
// icon-maskable-512.png, favicon.ico).
//   slate_icon [--web] OUT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/ArtBook.h"
#include "platform/render/Canvas.h"
#include "platform/render/Offscreen.h"

namespace {
// Composes one large square picture in code, then derives every output by shrinking it. main calls
// Master once and passes the result to Shrink for each size, or to SaveWeb for the browser set.
// Compose and Shrink work through At and Put, which convert between the canvas's straight 8-bit
// RGBA and premultiplied floats, so blending and averaging are plain weighted sums. Errors travel
// as exceptions to main, which turns them into an exit code.
constexpr int kMaster = 1024;
constexpr int kSizes[] = {48, 64, 128, 256, 512};

struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

// Outside the canvas this gives a transparent pixel instead of failing; Compose relies on that to
// fade the rim of a turned picture, where some of its four samples fall off the edge.
Pixel At(const render::Canvas& c, int x, int y) {
    if (x < 0 || y < 0 || x >= c.width() || y >= c.height()) return {};
    const uint8_t* p = &c.rgba()[(static_cast<size_t>(y) * static_cast<size_t>(c.width()) + static_cast<size_t>(x)) * 4];
    const float a = p[3] / 255.0f;
    return {p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a};
}

// Unlike At it does no bounds check, so callers must pass coordinates inside the canvas.
void Put(render::Canvas& c, int x, int y, Pixel p) {
    uint8_t* d = &c.rgba()[(static_cast<size_t>(y) * static_cast<size_t>(c.width()) + static_cast<size_t>(x)) * 4];
    // The clamp matters because dividing by alpha can land slightly above 1, and converting an
    // out-of-range float to a byte is undefined; adding 0.5 rounds to nearest.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    // With no alpha there is no colour to recover, and the divisions below would be by zero.
    if (p.a <= 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
        return;
    }
    d[0] = byte(p.r / p.a);
    d[1] = byte(p.g / p.a);
    d[2] = byte(p.b / p.a);
    d[3] = byte(p.a);
}

// `over` laid on `under` with its centre at (cx, cy), turned by `angle` radians, sampled
// bilinearly.
void Compose(render::Canvas& under, const render::Canvas& over, float cx, float cy, float angle) {
    const float cs = std::cos(angle), sn = std::sin(angle);
    const float hw = over.width() / 2.0f, hh = over.height() / 2.0f;
    // Half the diagonal covers the picture at any angle, and 2 more pixels leave room for the
    // blended rim. The limits below are cut to the canvas, which is what keeps Put in bounds.
    const float reach = std::hypot(hw, hh) + 2;
    const int x0 = std::max(0, static_cast<int>(cx - reach)), x1 = std::min(under.width() - 1, static_cast<int>(cx + reach));
    const int y0 = std::max(0, static_cast<int>(cy - reach)), y1 = std::min(under.height() - 1, static_cast<int>(cy + reach));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Works backwards: each target pixel's centre is turned by -angle into the picture's
            // own coordinates, so a turned picture has no holes. The 0.5 shifts cancel when
            // unturned: for the 960 wide board centred at 512, x = 32 gives dx = -479.5 and u = 0,
            // an exact pixel.
            const float u = cs * dx + sn * dy + hw - 0.5f, v = -sn * dx + cs * dy + hh - 0.5f;
            // Floor, not a plain cast: u = -0.3 must give column -1 with fu = 0.7, whereas a cast
            // gives 0 and a negative weight.
            const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
            const float fu = u - iu, fv = v - iv;
            Pixel s{};
            const Pixel q[4] = {At(over, iu, iv), At(over, iu + 1, iv), At(over, iu, iv + 1), At(over, iu + 1, iv + 1)};
            const float w[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
            for (int k = 0; k < 4; ++k) {
                s.r += q[k].r * w[k];
                s.g += q[k].g * w[k];
                s.b += q[k].b * w[k];
                s.a += q[k].a * w[k];
            }
            if (s.a <= 0) continue;
            const Pixel d = At(under, x, y);
            // Source-over in premultiplied form: a sample of alpha 0.5 on an opaque pixel keeps
            // half of what was there and stays opaque.
            Put(under, x, y, {s.r + d.r * (1 - s.a), s.g + d.g * (1 - s.a), s.b + d.b * (1 - s.a), s.a + d.a * (1 - s.a)});
        }
}

// Area-weighted downscale of a square picture (premultiplied, so edges do not darken).
render::Image Shrink(const render::Canvas& big, int size) {
    render::Canvas small(size, size);
    // Taken from the width alone and used for both axes, hence the need for a square picture.
    const double scale = static_cast<double>(big.width()) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Pixel sum{};
            double total = 0;
            // The output pixel's footprint in the source. From 1024 to 48 the scale is 21.33, so x
            // = 1 spans 21.33 to 42.67: columns 21 and 42 weigh 0.67 each and those between weigh
            // 1.
            const double sx0 = x * scale, sx1 = (x + 1) * scale, sy0 = y * scale, sy1 = (y + 1) * scale;
            for (int sy = static_cast<int>(sy0); sy < static_cast<int>(std::ceil(sy1)); ++sy) {
                const double wy = std::min<double>(sy + 1, sy1) - std::max<double>(sy, sy0);
                for (int sx = static_cast<int>(sx0); sx < static_cast<int>(std::ceil(sx1)); ++sx) {
                    const double wgt = wy * (std::min<double>(sx + 1, sx1) - std::max<double>(sx, sx0));
                    const Pixel p = At(big, sx, sy);
                    sum.r += static_cast<float>(p.r * wgt);
                    sum.g += static_cast<float>(p.g * wgt);
                    sum.b += static_cast<float>(p.b * wgt);
                    sum.a += static_cast<float>(p.a * wgt);
                    total += wgt;
                }
            }
            const float k = static_cast<float>(1 / total);
            Put(small, x, y, {sum.r * k, sum.g * k, sum.b * k, sum.a * k});
        }
    render::Image out;
    out.width = out.height = size;
    out.rgba = small.rgba();
    return out;
}

// Paint order is stacking order: the board first, then the loop, then the crayon on top.
render::Canvas Master() {
    render::Canvas icon(kMaster, kMaster);
    // The board, a little wider than tall, as on the slate screen.
    const int bw = 960, bh = 780;
    const render::Canvas board = render::ArtBook::Paint("slate", bw, bh);
    Compose(icon, board, kMaster / 2.0f, kMaster / 2.0f - 40, 0);
    // A child's yellow loop across the board, drawn thick enough to read at 48 pixels.
    const engine::Color yellow{1.0f, 214 / 255.0f, 0.0f, 1.0f};
    std::vector<engine::Vec2> path;
    for (int i = 0; i <= 160; ++i) {
        const float t = static_cast<float>(i) / 160;
        // The angle runs through 1.3 turns while x drifts right by 470 and y down by 60, which
        // opens the circle into a loop.
        const float a = t * 2.6f * std::numbers::pi_v<float>;
        path.push_back({230 + t * 470 + 90 * std::sin(a), 400 - 120 * std::cos(a) + 60 * t});
    }
    for (size_t i = 1; i < path.size(); ++i) icon.Line(path[i - 1].x, path[i - 1].y, path[i].x, path[i].y, 46, yellow);
    // A red crayon lying across the lower right corner.
    const render::Canvas crayon = render::ArtBook::Paint("red crayon", 520, 364);
    // Rows run downwards, so a negative angle turns anticlockwise and lifts the right end. The
    // turned box reaches past the last row, and Compose cuts it there.
    Compose(icon, crayon, 700, 770, -0.6f);
    return icon;
}
render::Canvas ToCanvas(const render::Image& image) {
    render::Canvas c(image.width, image.height);
    c.rgba() = image.rgba;
    return c;
}

// A maskable icon may be cut down to the circle in its middle 80 %: the picture fits inside
// that circle, on a board-green square that fills the rest.
render::Image Maskable(const render::Canvas& master, int size) {
    render::Canvas full(kMaster, kMaster);
    full.Clear({46 / 255.0f, 94 / 255.0f, 62 / 255.0f, 1.0f});
    // 1024 * 3 / 5 is 614. That square's corners lie 434 from the centre, outside the circle's
    // radius of 410, but the board's farthest corner is 644 from the centre in the master and so
    // about 386 here.
    const render::Canvas inner = ToCanvas(Shrink(master, kMaster * 3 / 5));
    Compose(full, inner, kMaster / 2.0f, kMaster / 2.0f, 0);
    return Shrink(full, size);
}

// An .ico holding one PNG, which every browser that asks for /favicon.ico reads.
void SaveIco(const render::Image& image, const std::filesystem::path& png, const std::filesystem::path& ico) {
    // The PNG goes through a temporary file at the path given, which is removed once the icon is
    // written.
    render::Offscreen::SavePng(image, png);
    std::ifstream in(png, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto n = static_cast<uint32_t>(bytes.size());
    // The format stores each side in one byte, where 0 stands for 256.
    const auto side = static_cast<char>(image.width >= 256 ? 0 : image.width);
    // A 6-byte header (type 1, one image) and a 16-byte entry: sides, 1 plane, 32 bits per pixel,
    // the PNG's length in little-endian order, and its offset, 22, just past these bytes. A length
    // of 3000 is written as 184, 11, 0, 0.
    const char head[22] = {0, 0, 1, 0, 1, 0, side, side, 0, 0, 1, 0, 32, 0,
                           static_cast<char>(n & 255), static_cast<char>(n >> 8 & 255),
                           static_cast<char>(n >> 16 & 255), static_cast<char>(n >> 24), 22, 0, 0, 0};
    std::ofstream out(ico, std::ios::binary);
    out.write(head, sizeof head);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + ico.string());
    std::filesystem::remove(png);
}

void SaveWeb(const render::Canvas& master, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (int size : {192, 512}) render::Offscreen::SavePng(Shrink(master, size), dir / ("icon-" + std::to_string(size) + ".png"));
    render::Offscreen::SavePng(Maskable(master, 512), dir / "icon-maskable-512.png");
    SaveIco(Shrink(master, 48), dir / "favicon-48.png", dir / "favicon.ico");
}
}  // namespace

int main(int argc, char** argv) {
    const bool web = argc == 3 && std::string(argv[1]) == "--web";
    if (argc != 2 && !web) {
        std::fprintf(stderr, "usage: slate_icon [--web] OUT\n");
        return 2;
    }
    try {
        const render::Canvas master = Master();
        if (web) {
            SaveWeb(master, argv[2]);
            return 0;
        }
        // Each size is shrunk from the master, not from the previous size, so rounding and blur do
        // not build up.
        for (int size : kSizes) {
            const std::string dim = std::to_string(size) + "x" + std::to_string(size);
            const auto dir = std::filesystem::path(argv[1]) / "hicolor" / dim / "apps";
            std::filesystem::create_directories(dir);
            render::Offscreen::SavePng(Shrink(master, size), dir / "tallyhop-slate.png");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slate_icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
