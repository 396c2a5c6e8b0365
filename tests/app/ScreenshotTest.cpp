// What the child sees: the program's own screenshots of scripted drawing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/services/ImageDecoder.h"
#include "support/DumpChecks.h"
#include "support/Program.h"

using nlohmann::json;
using testsupport::RunScript;
using testsupport::TempDir;

namespace {
// A decoded screenshot with four bytes per pixel, row after row. At() drops the alpha and checks
// no bounds, so tex must be set and the point must lie inside the picture.
struct Picture {
    ui::TextureRef tex;
    std::array<int, 3> At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(tex->width) + static_cast<size_t>(x)) * 4;
        return {tex->rgba[i], tex->rgba[i + 1], tex->rgba[i + 2]};
    }
};

Picture Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The extra brackets round the first iterator keep this from being read as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {services::ImageDecoder::Decode(bytes, file.string())};
}

// Each channel is compared on its own and the limit itself still passes: pure red at 40 accepts
// red from 215 and green and blue up to 40.
bool Near(std::array<int, 3> a, std::array<int, 3> b, int tolerance = 40) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

// The exception ends the test with the missing name in its message. The reference is good only
// while the dump lives.
const json& Object(const json& dump, const std::string& name) {
    if (const auto* o = testsupport::FindObject(dump, name)) return *o;
    throw std::runtime_error("no object " + name);
}

// The centre of an object's rect, in pixels.
std::array<int, 2> Centre(const json& o) {
    // A rect is left, top, width, height: 100, 50, 80, 40 has its centre at 140, 70.
    const auto& r = o["rect"];
    return {static_cast<int>(r[0].get<float>() + r[2].get<float>() / 2),
            static_cast<int>(r[1].get<float>() + r[3].get<float>() / 2)};
}
}  // namespace

TEST(Screenshot, ARedStrokeIsRedAlongItsPathOnTheSlateAndOnAPage) {
    TempDir data;
    testsupport::RunResult r;
    const auto slateShot = data / "slate.png";
    const auto pageShot = data / "page.png";
    auto dump = RunScript(data,
                          "frames 2\n"
                          "tap RedColorButton\n"
                          "drag 300 400 900 400 30\n"
                          "frames 1\n"
                          "screenshot " + slateShot.string() + "\n"
                          "tap OpenButton\nwait 1\ntap MathButton\nwait 1\n"
                          "screenshot " + pageShot.string() + "\n",
                          &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    const Picture slate = Load(slateShot);
    ASSERT_TRUE(slate.tex);
    // The pixel positions below are fixed numbers that fit this width only.
    ASSERT_EQ(slate.tex->width, 1280);
    // The drag ran from x 300 to 900; the samples stay 20 pixels inside both ends.
    for (int x = 320; x <= 880; x += 40) EXPECT_TRUE(Near(slate.At(x, 400), {255, 0, 0})) << "stroke at x " << x;
    // 150 pixels above the stroke, and the reference for bare slate in the button check below.
    const auto board = slate.At(600, 250);
    EXPECT_FALSE(Near(board, {255, 0, 0})) << "away from the stroke is the slate";
    EXPECT_GT(board[1], board[0]) << "the slate is green";
    // The buttons are where the scene puts them: their centres are not slate.
    for (const char* name : {"PlayButton", "RedColorButton", "GreenColorButton", "Size6_Button"}) {
        // The rects come from the dump at the end of the script, with the page open, so the
        // buttons must not have moved since the slate's picture.
        const auto c = Centre(Object(dump, name));
        EXPECT_FALSE(Near(slate.At(c[0], c[1]), board, 20)) << name << " is drawn at its rect";
    }

    const Picture page = Load(pageShot);
    ASSERT_TRUE(page.tex);
    for (int x = 320; x <= 880; x += 40) EXPECT_TRUE(Near(page.At(x, 400), {255, 0, 0})) << "stroke over the page at x " << x;
    EXPECT_GT(page.At(600, 250)[0], 200) << "the maths page is light";
}
