#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// Decoded pixels, RGBA 8 bits per channel, rows top to bottom. `version` changes with the
// pixels so a renderer knows when to upload again.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 1;
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace ui
