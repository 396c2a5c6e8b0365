// A stroke layer kept in a file: it comes back only whole, of this format, and for its own key
// and size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/render/LayerSnapshot.h"
#include "support/TempFolder.h"

namespace {

// 2560 pixels, every third one set and the rest left 0. The added i / 50 reaches 51 at the last
// pixel, taking the low byte from 0x33 to 0x66 without carrying into the next byte. Pixel 0 stays
// 0x80112233.
render::LayerSnapshot Sample() {
    render::LayerSnapshot s;
    s.key = "1/1700000000000/41/1700000000999 1280x720";
    s.width = 64;
    s.height = 40;
    s.redLow = true;
    s.pixels.assign(size_t{64} * 40, 0);
    for (size_t i = 0; i < s.pixels.size(); i += 3) s.pixels[i] = 0x80112233u + static_cast<uint32_t>(i / 50);
    return s;
}

std::string Bytes(const std::filesystem::path& f) {
    std::string out(std::filesystem::file_size(f), '\0');
    std::ifstream(f, std::ios::binary).read(out.data(), static_cast<std::streamsize>(out.size()));
    return out;
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes are written out before a following Read opens the file.
void Put(const std::filesystem::path& f, const std::string& bytes) {
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST(LayerSnapshot, ComesBackExactlyForItsKeyAndSize) {
    TempFolder tmp{"layer-snapshot-"};
    const auto file = tmp.Path() / "layer";
    const auto s = Sample();
    s.Write(file);
    const auto back = render::LayerSnapshot::Read(file, s.key, s.width, s.height);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pixels, s.pixels);
    EXPECT_TRUE(back->redLow);
    // RGBA bytes from 0xAABBGGRR words: the low byte is red.
    const auto rgba = back->Rgba();
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{0x33, 0x22, 0x11, 0x80}));

    // No file, a key one character longer, a key missing its first character, and each dimension
    // off by one: the file itself is intact, so only the comparison with what was asked for can
    // refuse it.
    EXPECT_FALSE(render::LayerSnapshot::Read(tmp.Path() / "none", s.key, s.width, s.height));
    EXPECT_FALSE(render::LayerSnapshot::Read(file, s.key + "x", s.width, s.height));
    EXPECT_FALSE(render::LayerSnapshot::Read(file, s.key.substr(1), s.width, s.height));
    EXPECT_FALSE(render::LayerSnapshot::Read(file, s.key, s.width + 1, s.height));
    EXPECT_FALSE(render::LayerSnapshot::Read(file, s.key, s.width, s.height - 1));
}

TEST(LayerSnapshot, ATornOrOlderFileIsNone) {
    TempFolder tmp{"layer-snapshot-"};
    const auto file = tmp.Path() / "layer";
    const auto s = Sample();
    s.Write(file);
    const std::string whole = Bytes(file);
    // An older format, with a checksum that holds: the version field is the word after the magic.
    std::string older = whole.substr(0, whole.size() - 4);
    const uint32_t format = render::LayerSnapshot::FORMAT - 1;
    // Bytes 8 to 11 hold the format. The old checksum, the last 4 bytes, was cut off above, and a
    // new one is computed over the altered bytes, so the refusal must come from the format and not
    // from a checksum mismatch.
    std::memcpy(older.data() + 8, &format, 4);
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(older.data()), static_cast<uInt>(older.size())));
    older.append(reinterpret_cast<const char*>(&crc), 4);
    std::string flipped = whole;
    // Flips the lowest bit of the middle byte, leaving the length as it was, so the size cannot
    // give the damage away.
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x01);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the pixels", whole.substr(0, whole.size() / 2)},
        {"cut before the checksum", whole.substr(0, whole.size() - 4)},
        {"cut in the header", whole.substr(0, 10)},
        {"empty", ""},
        {"one bit changed", flipped},
        {"an older format", older},
        {"grown by a byte", whole + "x"},
    };
    // Every case overwrites the same path and asks with the right key and size, so only the bytes
    // can cause the refusal. The 10-byte cut ends halfway through the format field.
    for (const auto& c : cases) {
        Put(file, c.bytes);
        EXPECT_FALSE(render::LayerSnapshot::Read(file, s.key, s.width, s.height)) << c.what;
    }
    // The untouched bytes, put back the same way, are accepted again: the refusals above came from
    // the damage, not from rewriting the file.
    Put(file, whole);
    EXPECT_TRUE(render::LayerSnapshot::Read(file, s.key, s.width, s.height));
}
