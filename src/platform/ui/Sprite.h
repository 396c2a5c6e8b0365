#pragma once
#include <string>

#include "platform/ui/Widget.h"

namespace ui {

// A named image, tinted by the widget colour.
class Sprite : public Widget {
public:
    const std::string& spriteName() const { return spriteName_; }
    void spriteName(std::string v) { spriteName_ = std::move(v); }
    // Sizes the sprite to its image's own pixel size; an unknown image keeps its size.
    void MakePixelPerfect();

private:
    std::string spriteName_;
};

}  // namespace ui
