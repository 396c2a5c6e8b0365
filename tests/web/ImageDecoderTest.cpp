#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ImageDecodeJob.h"
#include "platform/services/ImageDecoder.h"
#include "platform/services/WebSettings.h"
#include "support/ImageBytes.h"
#include "support/Memory.h"
#include "web/WebWorld.h"

using services::ImageDecoder;
using testsupport::MakePng;
using testsupport::ResetPeak;
using testsupport::StatusKb;

namespace {

using Bytes = std::vector<uint8_t>;

}  // namespace

TEST(ImageDecoder, EachKindOfPngDecodesToItsKnownPixels) {
    // PLTE has three bytes per entry: red, green, blue and white. tRNS gives alpha to the first
    // three only (255, 128, 0), so the fourth entry stays opaque.
    const std::vector<testsupport::PngChunk> palette = {{"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}},
                                  {"tRNS", {255, 128, 0}}};
    // The MakePng arguments are width, bit depth, PNG colour type, rows, extra chunks and the
    // interlace flag.
    struct Case {
        const char* what;
        Bytes png;
        int width;
        // Four bytes per pixel, always 8 bits each. Small greys are stretched to the full range:
        // 0b00011011 holds 0, 1, 2, 3, which become 0, 85, 170, 255, and the tRNS value 2 makes
        // the third one transparent. 16-bit samples shrink, so 0x8080 becomes 128.
        Bytes rgba;
    } cases[] = {
        {"grey with a transparent grey", MakePng(3, 8, 0, {{0x40, 0x80, 0xff}}, {{"tRNS", {0, 0x40}}}), 3,
         {0x40, 0x40, 0x40, 0, 0x80, 0x80, 0x80, 255, 255, 255, 255, 255}},
        {"2-bit grey with a transparent grey", MakePng(4, 2, 0, {{0b00011011}}, {{"tRNS", {0, 2}}}), 4,
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 0, 255, 255, 255, 255}},
        {"grey and alpha", MakePng(2, 8, 4, {{10, 255, 200, 100}}), 2, {10, 10, 10, 255, 200, 200, 200, 100}},
        {"palette with alpha", MakePng(4, 8, 3, {{0, 1, 2, 3}}, palette), 4,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255}},
        {"2-bit palette, indexes 3 2 1 0", MakePng(4, 2, 3, {{0b11100100}}, palette), 4,
         {255, 255, 255, 255, 0, 0, 255, 0, 0, 255, 0, 128, 255, 0, 0, 255}},
        {"RGB with a transparent colour", MakePng(2, 8, 2, {{1, 2, 3, 4, 5, 6}}, {{"tRNS", {0, 4, 0, 5, 0, 6}}}), 2,
         {1, 2, 3, 255, 4, 5, 6, 0}},
        {"16-bit RGB", MakePng(2, 16, 2, {{0xff, 0xff, 0, 0, 0, 0, 0, 0, 0x80, 0x80, 0xff, 0xff}}), 2,
         {255, 0, 0, 255, 0, 128, 255, 255}},
        {"16-bit grey and alpha", MakePng(1, 16, 4, {{0x80, 0x80, 0xff, 0xff}}), 1, {128, 128, 128, 255}},
        {"interlaced RGBA 3x3",
         MakePng(3, 8, 6,
                 {{1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255},
                  {4, 4, 4, 255, 5, 5, 5, 255, 6, 6, 6, 255},
                  {7, 7, 7, 255, 8, 8, 8, 255, 9, 9, 9, 40}},
                 {}, true),
         3, {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255, 5, 5, 5, 255, 6, 6, 6, 255, 7, 7, 7, 255, 8, 8, 8, 255,
             9, 9, 9, 40}},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto texture = ImageDecoder::Decode(c.png, c.what, &why);
        ASSERT_TRUE(texture) << c.what << ": " << why;
        EXPECT_EQ(texture->width, c.width) << c.what;
        // The height follows from the expected bytes: the interlaced case has 36, and 36 / 4 / 3
        // gives 3 rows.
        EXPECT_EQ(texture->height, static_cast<int>(c.rgba.size() / 4 / static_cast<size_t>(c.width))) << c.what;
        EXPECT_EQ(texture->rgba, c.rgba) << c.what;
    }
}

// Adam7 at 16 bits a channel: every pass lands where the plain file's pixel is, for each colour
// type, with 16-bit values whose high and low bytes both vary (the low byte decides rounding).
TEST(ImageDecoder, Interlaced16BitPngsDecodeAsTheirPlainTwins) {
    struct Kind {
        const char* what;
        int colorType, channels;
    } kinds[] = {{"grey", 0, 1}, {"grey and alpha", 4, 2}, {"RGB", 2, 3}, {"RGBA", 6, 4}};
    constexpr uint32_t kWidth = 11, kHeight = 9;  // partial blocks of every pass
    for (const auto& k : kinds) {
        std::vector<Bytes> rows(kHeight);
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                for (int c = 0; c < k.channels; ++c) {
                    const auto v = static_cast<uint16_t>(x * 5003u + y * 7919u + static_cast<uint32_t>(c) * 1237u +
                                                         (x ^ y) * 131u);
                    rows[y].push_back(static_cast<uint8_t>(v >> 8));
                    rows[y].push_back(static_cast<uint8_t>(v));
                }
        std::string why;
        const auto plain = ImageDecoder::Decode(MakePng(kWidth, 16, k.colorType, rows), k.what, &why);
        ASSERT_TRUE(plain) << k.what << ": " << why;
        const auto interlaced = ImageDecoder::Decode(MakePng(kWidth, 16, k.colorType, rows, {}, true), k.what, &why);
        ASSERT_TRUE(interlaced) << k.what << ": " << why;
        ASSERT_EQ(interlaced->width, static_cast<int>(kWidth)) << k.what;
        ASSERT_EQ(interlaced->height, static_cast<int>(kHeight)) << k.what;
        for (uint32_t i = 0; i < kWidth * kHeight; ++i)
            ASSERT_EQ(Bytes(interlaced->rgba.begin() + i * 4, interlaced->rgba.begin() + i * 4 + 4),
                      Bytes(plain->rgba.begin() + i * 4, plain->rgba.begin() + i * 4 + 4))
                << k.what << ", pixel " << i % kWidth << "," << i / kWidth;
    }
}

TEST(ImageDecoder, CutOrDamagedImagesGiveNoPicture) {
    Bytes rows(64 * 3);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 7);
    const Bytes png = MakePng(64, 8, 2, std::vector<Bytes>(64, rows));
    const Bytes jpeg = testsupport::MakeJpeg(64, 64);
    ASSERT_TRUE(ImageDecoder::Decode(png));
    ASSERT_TRUE(ImageDecoder::Decode(jpeg));
    ASSERT_GT(jpeg.size(), 4000u);
    Bytes badCrc = png;
    badCrc[badCrc.size() - 20] ^= 0x55;  // inside the image data
    const Bytes adam7 = MakePng(64, 16, 6, std::vector<Bytes>(64, Bytes(64 * 8, 0x37)), {}, true);
    ASSERT_TRUE(ImageDecoder::Decode(adam7));
    Bytes endedEarly(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    endedEarly.insert(endedEarly.end(), {0xff, 0xd9});
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"PNG cut in its image data", Bytes(png.begin(), png.end() - 30)},
        {"PNG with a damaged image chunk", badCrc},
        {"interlaced 16-bit PNG cut in its image data", Bytes(adam7.begin(), adam7.end() - 30)},
        {"interlaced 16-bit PNG cut after its header", Bytes(adam7.begin(), adam7.begin() + 40)},
        {"JPEG cut short, as by a download that closed early",
         Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() * 7 / 10)},
        {"JPEG cut after its header", Bytes(jpeg.begin(), jpeg.begin() + 700)},
        {"JPEG whose end marker comes halfway through its rows", endedEarly},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(ImageDecoder::Decode(c.bytes, "", &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(ImageDecoder, SizesBeyondTheCapAreRefusedBeforeAnyPixelMemory) {
    constexpr uint32_t cap = services::WebSettings::MAX_IMAGE_SIDE;
    const Bytes jpeg = testsupport::MakeJpeg(8, 8);
    // A side of exactly the cap is still allowed. Keeping the other side at 1 makes these images
    // cheap to decode.
    EXPECT_TRUE(ImageDecoder::Decode(testsupport::BlackPng(cap, 1)));
    EXPECT_TRUE(ImageDecoder::Decode(testsupport::BlackPng(1, cap)));
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"PNG one wider than the cap", testsupport::BlackPng(cap + 1, 1)},
        {"PNG one taller than the cap", testsupport::BlackPng(1, cap + 1)},
        {"a 100-byte PNG whose header claims 30000x30000",
         [] {
             // The chunks are well formed, but only sixteen bytes of pixel data stand behind the
             // claimed size, so the header has to be enough for a refusal.
             auto bomb = testsupport::PngHeader(30000, 30000, 8, 6, false);
             testsupport::AppendChunk(bomb, "IDAT", testsupport::Deflate(Bytes(16, 0)));
             testsupport::AppendChunk(bomb, "IEND", {});
             return bomb;
         }()},
        {"a valid 30000x30000 PNG", testsupport::BlackPng(30000, 30000)},
        {"JPEG whose header claims 30000x30000", testsupport::WithJpegSize(jpeg, 30000, 30000)},
        {"JPEG one wider than the cap", testsupport::WithJpegSize(jpeg, cap + 1, 8)},
    };
    for (const auto& c : cases) {
        // The peak figure does not fall by itself, so without a reset an earlier case would be
        // charged to a later one.
        ASSERT_TRUE(ResetPeak()) << "cannot reset the peak memory figure";
        const long before = StatusKb("VmRSS");
        std::string why;
        EXPECT_FALSE(ImageDecoder::Decode(c.bytes, "", &why)) << c.what;
        const long grown = StatusKb("VmHWM") - before;
        // Some of these images are broken in other ways as well, so the text must show that the
        // size caused the refusal.
        EXPECT_NE(why.find("beyond the cap of " + std::to_string(cap) + "x" + std::to_string(cap)), std::string::npos)
            << c.what << ": " << why;
        // The pixels of a 30000x30000 image would take 3.4 GB; a refusal costs next to nothing.
        if (testsupport::kPeakMemoryIsMeaningful) {
            // The limit is 4 MB, as the figures are in kB.
            EXPECT_LT(grown, 4 * 1024) << c.what << " grew the peak memory by " << grown << " kB";
        }
    }
}

TEST(ImageDecodeJob, DecodesOffTheFrameAndHandsTheResultOverBetweenFrames) {
    WebWorld world;
    const Bytes png = MakePng(2, 8, 0, {{0x40, 0x80}}, {{"tRNS", {0, 0x40}}});
    auto good = services::ImageDecodeJob::Start(png, "good");
    auto bad = services::ImageDecodeJob::Start(Bytes(png.begin(), png.end() - 20), "bad");
    // Dropped before its hand-over: decoded and thrown away, nothing else happens.
    services::ImageDecodeJob::Start(testsupport::BlackPng(2000, 2000), "dropped");
    // Decoded meanwhile, but handed over only by a frame, on the main thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(good->isDone());
    EXPECT_FALSE(bad->isDone());
    ASSERT_TRUE(world.RunUntil([&] { return good->isDone() && bad->isDone(); }));
    ASSERT_TRUE(good->texture());
    EXPECT_EQ(good->texture()->name, "good");
    EXPECT_EQ(good->texture()->rgba, (Bytes{0x40, 0x40, 0x40, 0, 0x80, 0x80, 0x80, 255}));
    EXPECT_EQ(good->bytes(), png);
    EXPECT_FALSE(bad->texture());
    EXPECT_NE(bad->error().find("PNG"), std::string::npos) << bad->error();
    world.Frames(3);
}
