#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace render {

// A stroke layer's pixels kept in a file with a key that names what they show, so a start can
// show them before the strokes they were painted from are read. The file is written beside its
// place and renamed into it, and carries a checksum: a torn or cut file, one of an older
// format, or one made for another key or size is never taken for a snapshot.
struct LayerSnapshot {
    static constexpr uint32_t FORMAT = 1;

    std::string key;
    int width = 0, height = 0;
    bool redLow = false;           // the words' byte order, as StrokeLayer keeps it
    std::vector<uint32_t> pixels;  // width x height, rows top to bottom

    // engine::IOError naming the file when it cannot be written.
    void Write(const std::filesystem::path& file) const;
    // The snapshot in `file` when it is whole, of this format and made for `key` at
    // width x height; none when there is no file or it is another's. engine::IOError when an
    // existing file cannot be read.
    static std::optional<LayerSnapshot> Read(const std::filesystem::path& file, const std::string& key, int width,
                                             int height);
    // The pixels as RGBA bytes (ui::Texture's order).
    std::vector<uint8_t> Rgba() const;
};

}  // namespace render
