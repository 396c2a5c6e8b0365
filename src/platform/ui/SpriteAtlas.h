#pragma once
#include <optional>
#include <string>

#include "platform/engine/Math.h"

namespace ui {

// The pixel size of every named sprite image the app ships.
class SpriteAtlas {
public:
    static void Register(const std::string& name, int width, int height);
    static std::optional<engine::Vec2> Size(const std::string& name);
};

}  // namespace ui
