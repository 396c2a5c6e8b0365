// "export png" and "export replay": the slate's drawing as the child sees it, and its replay.
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/services/ImageDecoder.h"
#include "support/Program.h"

using testsupport::RunScript;
using testsupport::TempDir;

namespace {
// An unopenable file gives an empty vector instead of an error, so a missing export shows up
// later, when decoding it fails.
std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    return {text.begin(), text.end()};
}

// Each entry of rgba is one whole canvas of width * height * 4 bytes, rows from the top. Zero
// sizes and no entries mean that no decoder could be made from the data.
struct Frames {
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> rgba;
};

Frames DecodeAnimation(const std::vector<uint8_t>& bytes) {
    Frames out;
    // Only points into the caller's bytes, which must therefore outlive the decoder.
    WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return out;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    out.width = static_cast<int>(info.canvas_width);
    out.height = static_cast<int>(info.canvas_height);
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) break;
        // The decoder owns the pixel buffer and reuses it for the next frame, so each canvas is
        // copied out here.
        out.rgba.emplace_back(pixels, pixels + static_cast<size_t>(out.width) * out.height * 4);
    }
    WebPAnimDecoderDelete(decoder);
    return out;
}

// Each channel may be off by up to 59 and alpha is ignored: red (255, 0, 0) accepts 196 to 255 in
// red and 0 to 59 in green and blue, so a white pixel fails.
bool Near(const uint8_t* px, int r, int g, int b) {
    return std::abs(px[0] - r) < 60 && std::abs(px[1] - g) < 60 && std::abs(px[2] - b) < 60;
}
}  // namespace

TEST(ExportProgram, APngShowsTheStrokesInTheirColoursAndTheReplayEndsOnIt) {
    TempDir data;
    const auto png = data / "drawing.png";
    const auto webp = data / "drawing.webp";
    testsupport::RunResult r;
    RunScript(data,
              "frames 1\ntap RedColorButton\ntap Size4_Button\ndrag 300 200 700 200 40\n"
              "tap BlueColorButton\ndrag 900 300 900 600 40\n"
              "export png " + png.string() + "\nexport replay " + webp.string() + "\n",
              &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // The picture is the drawing area: the screen less the 95-pixel side bands.
    auto picture = services::ImageDecoder::Decode(Bytes(png));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 1280 - 2 * 95);
    ASSERT_EQ(picture->height, 720);
    // Takes screen coordinates and removes the left band: (500, 200) becomes column 405 of a
    // 1090-pixel row, byte (200 * 1090 + 405) * 4 = 873620. It serves the replay frames too, once
    // their size is known to equal the picture's.
    auto at = [&](const std::vector<uint8_t>& rgba, int screenX, int y) {
        return &rgba[(static_cast<size_t>(y) * picture->width + (screenX - 95)) * 4];
    };
    // The last two spots must lack the colour: one lies below the red line, the other beyond its
    // right end and above the start of the blue one.
    struct Spot {
        int x, y, r, g, b;
        bool stroke;
    } spots[] = {{500, 200, 255, 0, 0, true}, {320, 200, 255, 0, 0, true}, {900, 450, 0, 0, 255, true},
                 {500, 450, 255, 0, 0, false}, {900, 200, 0, 0, 255, false}};
    for (const auto& s : spots)
        EXPECT_EQ(Near(at(picture->rgba, s.x, s.y), s.r, s.g, s.b), s.stroke) << s.x << "," << s.y;

    const auto replay = DecodeAnimation(Bytes(webp));
    ASSERT_EQ(replay.width, picture->width);
    ASSERT_EQ(replay.height, picture->height);
    EXPECT_GE(replay.rgba.size(), 10u);
    // The first frame is the page before any stroke, the last the whole drawing.
    EXPECT_FALSE(Near(at(replay.rgba.front(), 500, 200), 255, 0, 0));
    const auto& last = replay.rgba.back();
    double diff = 0;
    // Mean difference per byte, alpha included. A 400 by 10 pixel patch with two channels wrong by
    // 255 adds only about 0.65, so a lost stroke could pass this limit; the spots are checked
    // again for that reason.
    for (size_t i = 0; i < last.size(); ++i) diff += std::abs(last[i] - picture->rgba[i]);
    EXPECT_LT(diff / static_cast<double>(last.size()), 3.0);
    for (const auto& s : spots) EXPECT_EQ(Near(at(last, s.x, s.y), s.r, s.g, s.b), s.stroke) << s.x << "," << s.y;

    // An existing file is never overwritten.
    const auto before = Bytes(png);
    // The extra stroke would make a rewritten picture differ from the bytes kept before.
    RunScript(data, "drag 300 500 700 500 10\nexport png " + png.string() + "\n", &r);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("cannot create"), std::string::npos) << r.output;
    EXPECT_EQ(Bytes(png), before);
}

TEST(ExportProgram, AReplayOfABigDrawingStaysAFewSecondsLong) {
    TempDir data;
    std::string script;
    // Twelve slightly sloping lines, 50 pixels apart, from y 60 to 80 down to y 610 to 630.
    for (int k = 0; k < 12; ++k)
        script += "drag 200 " + std::to_string(60 + 50 * k) + " 1000 " + std::to_string(80 + 50 * k) + " 120\n";
    const auto webp = data / "big.webp";
    testsupport::RunResult r;
    RunScript(data, script + "export replay " + webp.string() + "\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto bytes = Bytes(webp);
    WebPData d{bytes.data(), bytes.size()};
    WebPDemuxer* demux = WebPDemux(&d);
    ASSERT_NE(demux, nullptr);
    int totalMs = 0, frames = 0;
    WebPIterator it;
    // Frames count from 1. Without a first frame both totals stay 0 and the lower bounds below
    // fail.
    if (WebPDemuxGetFrame(demux, 1, &it)) {
        do {
            totalMs += it.duration;
            ++frames;
        } while (WebPDemuxNextFrame(&it));
        // The iterator has to be released before its demuxer is deleted.
        WebPDemuxReleaseIterator(&it);
    }
    WebPDemuxDelete(demux);
    // A pass of 12 strokes of 121 points takes 24 s; the replay is thinned to a few seconds.
    EXPECT_GE(frames, 30);
    EXPECT_LE(totalMs, 7000);
    EXPECT_GE(totalMs, 3000);
}

// Exported from the drawing itself: its own 1090x720 area on any screen, at the first frame
// after a start too (the screen still fading in), the strokes clear of the board's frame.
TEST(ExportProgram, ADrawingMadeAt1280x720ExportsAtItsOwnSizeFromAnyScreenAndAtOnce) {
    TempDir data;
    testsupport::RunResult r;
    // Red, widest, down over the bottom frame; a dab.
    RunScript(data, "frames 1\ntap RedColorButton\ntap Size6_Button\ndrag 640 200 640 719 40\ndown 300 300\nup\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* size : {"1024x768", "768x1024", "390x844", "2560x1080", "1280x720"}) {
        SCOPED_TRACE(size);
        const auto png = data / (std::string(size) + ".png");
        const auto dump = RunScript(data, "export png " + png.string() + "\n", &r, std::string("--size ") + size);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(dump["canvas"]["area"], nlohmann::json::array({1090, 720}));
        auto picture = services::ImageDecoder::Decode(Bytes(png));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 1090);
        EXPECT_EQ(picture->height, 720);
        auto px = [&](int x, int y) { return &picture->rgba[(static_cast<size_t>(y) * picture->width + x) * 4]; };
        // The strokes where they were drawn (less the band), the board around them.
        EXPECT_TRUE(Near(px(545, 400), 255, 0, 0));
        EXPECT_TRUE(Near(px(205, 300), 255, 0, 0));
        EXPECT_FALSE(Near(px(545, 150), 255, 0, 0));
        // Not a dark first frame: the board's green.
        EXPECT_TRUE(Near(px(800, 400), 35, 85, 55));
        // Down to the frame and no further.
        EXPECT_TRUE(Near(px(545, 680), 255, 0, 0));
        for (int y = 720 - 30; y < 720; ++y) EXPECT_FALSE(Near(px(545, y), 255, 0, 0)) << "frame row " << y;
    }
}
