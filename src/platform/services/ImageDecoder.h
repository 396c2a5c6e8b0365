#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Texture.h"

namespace services {

// PNG and JPEG bytes to RGBA pixels; needs no window or video system.
class ImageDecoder {
public:
    static bool IsPngOrJpeg(const std::vector<uint8_t>& bytes);
    // A texture of the image's own size; none when the bytes are not a PNG or JPEG that decodes.
    static ui::TextureRef Decode(const std::vector<uint8_t>& bytes, const std::string& name = "");
};

}  // namespace services
