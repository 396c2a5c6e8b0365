/*
 * Copies the size registered in SpriteAtlas under the sprite's name to the widget.
 */
#include "platform/ui/Sprite.h"

#include "platform/ui/SpriteAtlas.h"

namespace ui {

void Sprite::MakePixelPerfect() {
    if (auto size = SpriteAtlas::Size(spriteName_)) {
        width(size->x);
        height(size->y);
    }
}

}  // namespace ui
