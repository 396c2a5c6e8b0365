// Checkpoints kept as runs of one value: every picture comes back exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Errors.h"
#include "platform/render/RunLengthPixels.h"

namespace {

// Each row starts its 9-pixel dashes at y % 7 and repeats them every 40 pixels, so a run of zeros
// passes from one row into the next: row 0 ends with 31 blank pixels and row 1 opens with one, a
// single run of 32.
std::vector<uint32_t> Stripes(size_t width, size_t height) {
    std::vector<uint32_t> px(width * height, 0);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = y % 7; x < width; x += 40)
            for (size_t k = x; k < std::min(width, x + 9); ++k) px[y * width + k] = 0xff2040c0u + static_cast<uint32_t>(y % 3);
    return px;
}

}  // namespace

TEST(RunLengthPixels, UnpacksExactlyWhatWasPacked) {
    std::vector<uint32_t> noise(4096);
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps modulo 2^32. The even multiplier minus one and the odd increment
    // make neighbours differ by an odd number, so no run is longer than one pixel.
    for (auto& v : noise) v = seed = seed * 1664525u + 1013904223u;
    const struct {
        std::string name;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"nothing", {}},
        {"one pixel", {0x80ff0000u}},
        {"all transparent", std::vector<uint32_t>(1280 * 720, 0)},
        {"runs across rows", Stripes(1280, 720)},
        {"no two alike", noise},
        {"last pixel differs", [] {
             std::vector<uint32_t> v(1000, 7);
             v.back() = 8;
             return v;
         }()},
    };
    for (const auto& c : cases) {
        const render::RunLengthPixels packed(c.pixels);
        EXPECT_EQ(packed.size(), c.pixels.size()) << c.name;
        // Unpack gets a vector already of the right size. The filler makes a pixel it leaves
        // unwritten show up in the comparison.
        std::vector<uint32_t> out(c.pixels.size(), 0xdeadbeefu);
        packed.Unpack(out);
        EXPECT_EQ(out, c.pixels) << c.name;
    }
}

TEST(RunLengthPixels, AStrokeLayerTakesLittleRoomAndTheWrongSizeIsRefused) {
    const auto px = Stripes(1280, 720);
    render::RunLengthPixels packed(px);
    // Raw, the picture takes 1280 * 720 * 4 = 3686400 bytes, so the packed form must stay below
    // 921600.
    EXPECT_LT(packed.bytes() * 4, px.size() * sizeof(uint32_t));
    // Packing again replaces what was held.
    packed.Pack({1, 1, 2});
    std::vector<uint32_t> three(3);
    packed.Unpack(three);
    EXPECT_EQ(three, (std::vector<uint32_t>{1, 1, 2}));
    std::vector<uint32_t> wrong(4);
    try {
        packed.Unpack(wrong);
        ADD_FAILURE() << "unpacked 3 pixels into 4";
    } catch (const engine::ArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("3 pixels into 4"), std::string::npos) << e.what();
    }
}
