#include "platform/ui/ModalPanel.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/FitOnScreen.h"
#include "platform/ui/ScreenCover.h"

namespace ui {

ModalPanel::ModalPanel(const std::string& what, int layer, engine::Vec2 boxSize) : layer_(layer), boxSize_(boxSize) {
    auto* camera = engine::Camera::ForLayer(layer);
    if (!camera)
        throw engine::InvalidOperationError("cannot show " + what + ": no camera renders layer " + std::to_string(layer));
    const auto& e = engine::Engine::Get();
    centre_ = camera->gameObject()->position();
    height_ = camera->orthographicSize() * 2;
    width_ = height_ * static_cast<float>(e.screenWidth()) / static_cast<float>(std::max(1, e.screenHeight()));
    scale_ = std::min({1.0f, (width_ - 24) / boxSize.x, (height_ - 24) / boxSize.y});
}

void ModalPanel::Build(const std::string& name, int depth, float shadeAlpha) {
    root_ = Part(nullptr, name, centre_);
    auto* shade = Part(root_, "Shade", {0, 0, 0});
    auto* dim = AddSprite(shade, "white", width_, height_, depth);
    dim->color({0, 0, 0, 1});
    dim->alpha(shadeAlpha);
    shade->AddComponent<BoxCollider>()->size({width_, height_});
    // Shade and box follow the screen as it turns while the panel is open.
    shade->AddComponent<ScreenCover>();

    box_ = Part(root_, "Box", {0, 0, 0});
    box_->localScale({scale_, scale_, 1});
    box_->AddComponent<FitOnScreen>()->size = boxSize_;
    AddSprite(box_, "Quit_Panel", boxSize_.x, boxSize_.y, depth + 1);
}

engine::GameObject* ModalPanel::Part(engine::GameObject* parent, const std::string& name, engine::Vec3 at) const {
    auto* o = engine::Engine::Get().Create(name, parent);
    o->layer(layer_);
    o->localPosition(at);
    return o;
}

Sprite* ModalPanel::AddSprite(engine::GameObject* o, const std::string& sprite, float width, float height, int depth) {
    auto* s = o->AddComponent<Sprite>();
    s->spriteName(sprite);
    s->width(width);
    s->height(height);
    s->depth(depth);
    return s;
}

Label* ModalPanel::AddText(engine::GameObject* o, const std::string& text, int fontSize, float width, int depth) {
    auto* l = o->AddComponent<Label>();
    l->text(text);
    l->fontSize(fontSize);
    l->width(width);
    l->height(static_cast<float>(fontSize) * 1.4f);
    l->color(INK);
    l->depth(depth);
    return l;
}

}  // namespace ui
