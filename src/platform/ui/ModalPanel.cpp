/*
 * Builds the objects that panels and plates are made of. A modal panel takes two steps: the
 * constructor finds the camera and its position, then Build creates the root there with a shade
 * and a box below it. Callers hang their own parts on the box through the helpers. Plate is the
 * lighter form, a single root with no shade or collider.
 */
#include "platform/ui/ModalPanel.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/FitOnScreen.h"
#include "platform/ui/ScreenCover.h"

namespace ui {

ModalPanel::ModalPanel(const std::string& what, int layer, engine::Vec2 boxSize) : layer_(layer), boxSize_(boxSize) {
    auto* camera = engine::Camera::ForLayer(layer);
    // Throws before any object exists, so a failed panel leaves nothing to clean up.
    if (!camera)
        throw engine::InvalidOperationError("cannot show " + what + ": no camera renders layer " + std::to_string(layer));
    centre_ = camera->gameObject()->position();
}

void ModalPanel::Build(const std::string& name, int depth, float shadeAlpha) {
    root_ = Part(nullptr, name, centre_);
    // Shade and box are fitted to the screen now and again whenever it turns.
    auto* shade = Part(root_, "Shade", {0, 0, 0});
    // Added at zero size; the ScreenCover attached below does the fitting.
    auto* dim = AddSprite(shade, "white", 0, 0, depth);
    dim->color({0, 0, 0, 1});
    dim->alpha(shadeAlpha);
    // HitTest picks the greatest widget depth, so a tappable part of the box needs a widget on its
    // own object, no lower than the shade's `depth`, or the shade takes its touch.
    shade->AddComponent<BoxCollider>();
    shade->AddComponent<ScreenCover>()->Fit();

    box_ = Part(root_, "Box", {0, 0, 0});
    auto* fit = box_->AddComponent<FitOnScreen>();
    // The size must be set before Fit, which scales by it.
    fit->size = boxSize_;
    fit->Fit();
    AddSprite(box_, "Quit_Panel", boxSize_.x, boxSize_.y, depth + 1);
}

// Changes the sprite and the fitted size together, so that the scale matches what is drawn; parts
// on the box stay where they are for the caller to move.
void ModalPanel::ResizeBox(engine::GameObject* box, engine::Vec2 size) {
    if (auto* sprite = box->GetComponent<Sprite>()) {
        sprite->width(size.x);
        sprite->height(size.y);
    }
    if (auto* fit = box->GetComponent<FitOnScreen>()) {
        fit->size = size;
        fit->Fit();
    }
}

engine::GameObject* ModalPanel::Part(engine::GameObject* parent, const std::string& name, engine::Vec3 at) const {
    auto* o = engine::Engine::Get().Create(name, parent);
    o->layer(layer_);
    o->localPosition(at);
    return o;
}

int ModalPanel::TopLayer() {
    int best = -1, bestDepth = 0;
    for (int layer = 0; layer < 32; ++layer) {
        const auto* camera = engine::Camera::ForLayer(layer);
        // Strictly greater, so the lowest layer wins a tie; `best < 0` lets the first camera count
        // even at a negative depth.
        if (camera && (best < 0 || camera->depth() > bestDepth)) {
            best = layer;
            bestDepth = camera->depth();
        }
    }
    return best;
}

// No collider is added, so HitTest never returns the plate and touches reach what lies under it.
engine::GameObject* ModalPanel::Plate(const std::string& name, int layer, engine::Vec3 centre, engine::Vec2 size,
                                      float margin, int depth, engine::Color colour) {
    auto& e = engine::Engine::Get();
    auto* root = e.Create(name, nullptr);
    root->layer(layer);
    root->localPosition(centre);
    auto* fit = root->AddComponent<FitOnScreen>();
    fit->size = size;
    fit->margin = margin;
    fit->Fit();
    AddSprite(root, "white", size.x, size.y, depth)->color(colour);
    return root;
}

Sprite* ModalPanel::AddSprite(engine::GameObject* o, const std::string& sprite, float width, float height, int depth) {
    auto* s = o->AddComponent<Sprite>();
    s->spriteName(sprite);
    s->width(width);
    s->height(height);
    s->depth(depth);
    return s;
}

Label* ModalPanel::AddText(engine::GameObject* o, engine::Text text, int fontSize, float width, int depth) {
    auto* l = o->AddComponent<Label>();
    l->text(std::move(text));
    l->fontSize(fontSize);
    l->width(width);
    // Leaves room around the letters: font size 34 gives a height of 47.6.
    l->height(static_cast<float>(fontSize) * 1.4f);
    l->color(INK);
    l->depth(depth);
    return l;
}

}  // namespace ui
