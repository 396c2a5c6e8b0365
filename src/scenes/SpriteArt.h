#pragma once
#include <span>

#include "platform/render/Picture.h"

namespace scenes {

// The scenes' sprite list: every sprite name a scene shows, the picture the art book paints for
// it and, for the slate's own, the size the slate shows it at. A new sprite is one row here.
struct SpriteArt {
    const char* name;
    render::Picture picture;
    int width = 0, height = 0;  // 0: the scene gives no size of its own

    static std::span<const SpriteArt> All();
    // Gives the art book every row's picture; again is harmless.
    static void Register();
};

}  // namespace scenes
