#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {
struct Texture;
}

namespace engine {

// An orthographic camera centred on its object. It shows 2 x orthographicSize world units
// from the bottom to the top of the screen; screen positions are pixels, origin top left.
class Camera : public Component {
public:
    float orthographicSize() const { return orthographicSize_; }
    void orthographicSize(float value) { orthographicSize_ = value; }
    uint32_t cullingMask() const { return cullingMask_; }
    void cullingMask(uint32_t value) { cullingMask_ = value; }
    int depth() const { return depth_; }
    void depth(int value) { depth_ = value; }
    Color backgroundColor() const { return background_; }
    void backgroundColor(Color value) { background_ = value; }
    bool clearsScreen() const { return clears_; }
    void clearsScreen(bool value) { clears_ = value; }
    // With a target texture the camera does not draw on the screen: the renderer paints what it
    // sees into the texture's pixels instead, in frames where a widget showing that texture is
    // visible. Its position and size are read in the screen's terms of the camera that shows
    // its own layer, so the texture is a magnified piece of the screen (layers in the mask only).
    const std::shared_ptr<ui::Texture>& targetTexture() const { return target_; }
    void targetTexture(std::shared_ptr<ui::Texture> value) { target_ = std::move(value); }

    // Lines this camera shows are cut to this rectangle of world units (none: the screen).
    struct Clip {
        float left, bottom, right, top;
    };
    const std::optional<Clip>& clip() const { return clip_; }
    void clip(std::optional<Clip> value) { clip_ = value; }

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    float PixelsPerUnit() const;
    bool RendersLayer(int layer) const { return (cullingMask_ >> (layer & 31)) & 1u; }

    // The enabled screen camera (no target texture) with the highest depth that renders `layer`
    // (the UI camera of a layer), or null.
    static Camera* ForLayer(int layer);

private:
    float orthographicSize_ = 1.0f;
    uint32_t cullingMask_ = 0xffffffffu;
    int depth_ = 0;
    Color background_{0, 0, 0, 1};
    bool clears_ = false;
    std::shared_ptr<ui::Texture> target_;
    std::optional<Clip> clip_;
};

}  // namespace engine
