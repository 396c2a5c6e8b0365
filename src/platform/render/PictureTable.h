#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Picture.h"

namespace render {

// The art book's table from sprite name to picture, filled by the scenes that name the sprites.
// A name not in it is painted as a plain stand-in.
class PictureTable {
public:
    // Gives `name` its picture; a name given again keeps the picture it has, as long as it is
    // the same one.
    static void Register(const std::string& name, const Picture& picture);
    static std::optional<Picture> Find(const std::string& name);
    static std::vector<std::string> Names();  // sorted
};

}  // namespace render
