#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Texture.h"

namespace services {

// PNG and JPEG bytes to RGBA pixels; needs no window or video system. The size is read from
// the header and checked against the build's cap before any pixel memory is allocated, and an
// image that does not decode cleanly to its last row gives none: never a picture with made-up
// rows or colours.
class ImageDecoder {
public:
    static bool IsPngOrJpeg(const std::vector<uint8_t>& bytes);
    // A texture of the image's own size; none when the bytes are not a PNG or JPEG that decodes
    // whole within the size cap. `why`, when given, receives the reason for a none.
    static ui::TextureRef Decode(const std::vector<uint8_t>& bytes, const std::string& name = "",
                                 std::string* why = nullptr);
};

}  // namespace services
