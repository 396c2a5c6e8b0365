/*
 * A widget that shares ownership of a texture and carries a shader name; no texture is set at
 * first, so mainTexture can return null.
 */
#pragma once
#include <string>

#include "platform/ui/Texture.h"
#include "platform/ui/Widget.h"

namespace ui {

class TextureWidget : public Widget {
public:
    const TextureRef& mainTexture() const { return texture_; }
    void mainTexture(TextureRef v) { texture_ = std::move(v); }
    const std::string& shader() const { return shader_; }
    void shader(std::string v) { shader_ = std::move(v); }

private:
    TextureRef texture_;
    std::string shader_;
};

}  // namespace ui
