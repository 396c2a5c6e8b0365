#pragma once
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace ui {

// The frame a modal panel stands in: on the camera of one layer, a shade over the whole screen
// that takes every touch beside the box (so it never lands on the scene below), and a cream box,
// scaled down to fit a small screen. The panel's own parts go on the box.
class ModalPanel {
public:
    // Dark brown on the cream box reads at well over 4.5:1.
    static constexpr engine::Color INK{0.20f, 0.12f, 0.06f, 1};
    // The face of a button on the box.
    static constexpr engine::Color KEY{0.93f, 0.88f, 0.80f, 1};

    // Finds the camera that renders `layer`; creates nothing. Throws
    // InvalidOperationError naming `what` ("the dialog 'Quit'") when no camera renders it.
    ModalPanel(const std::string& what, int layer, engine::Vec2 boxSize);

    // Creates the root `name`, its shade (black at `shadeAlpha`) and the box, from `depth` up.
    // Call it inside the builder's Engine::BuildScope.
    void Build(const std::string& name, int depth, float shadeAlpha);

    engine::GameObject* root() const { return root_; }
    engine::GameObject* box() const { return box_; }
    engine::Vec2 boxSize() const { return boxSize_; }

    // Gives a built box another size (a panel that lays itself out anew for a turned screen).
    static void ResizeBox(engine::GameObject* box, engine::Vec2 size);
    // A child of `parent` on the panel's layer.
    engine::GameObject* Part(engine::GameObject* parent, const std::string& name, engine::Vec3 at) const;
    static Sprite* AddSprite(engine::GameObject* o, const std::string& sprite, float width, float height, int depth);
    // The layer whose camera draws last on the screen, or -1 when no camera draws on it.
    static int TopLayer();
    // A plate of `colour` that asks nothing and takes no touch (a notice, a progress mark): the
    // root `name` on `layer` at `centre`, scaled down to fit a small screen. Call it inside the
    // builder's Engine::BuildScope.
    static engine::GameObject* Plate(const std::string& name, int layer, engine::Vec3 centre, engine::Vec2 size,
                                     float margin, int depth, engine::Color colour);
    // Text in ink, as high as its font needs.
    static Label* AddText(engine::GameObject* o, engine::Text text, int fontSize, float width, int depth);

private:
    int layer_;
    engine::Vec2 boxSize_;
    engine::Vec3 centre_;
    engine::GameObject* root_ = nullptr;
    engine::GameObject* box_ = nullptr;
};

}  // namespace ui
