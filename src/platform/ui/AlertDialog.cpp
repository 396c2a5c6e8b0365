#include "platform/ui/AlertDialog.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TapListener.h"

namespace ui {
namespace {
using engine::GameObject;

// Above every layer of every scene, adverts included.
constexpr int kDepth = 1000;
constexpr float kBoxWidth = 700, kBoxHeight = 480;
// Dark brown on the cream box reads at well over 4.5:1.
constexpr engine::Color kText{0.20f, 0.12f, 0.06f, 1};

GameObject* Part(engine::Engine& e, GameObject* parent, const std::string& name, engine::Vec3 at, int layer) {
    auto* o = e.Create(name, parent);
    o->layer(layer);
    o->localPosition(at);
    return o;
}

Sprite* AddSprite(GameObject* o, const std::string& name, float w, float h, int depth) {
    auto* s = o->AddComponent<Sprite>();
    s->spriteName(name);
    s->width(w);
    s->height(h);
    s->depth(depth);
    return s;
}

Label* AddText(GameObject* o, const std::string& text, int fontSize, float width, int depth) {
    auto* l = o->AddComponent<Label>();
    l->text(text);
    l->fontSize(fontSize);
    l->width(width);
    l->height(static_cast<float>(fontSize) * 1.4f);
    l->color(kText);
    l->depth(depth);
    return l;
}

// "Yes" -> "DialogYesButton": a name a script can tap.
std::string ButtonName(const std::string& text) {
    std::string name = "Dialog";
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name + "Button";
}
}  // namespace

AlertDialog* AlertDialog::Show(engine::AlertRequest request, int layer) {
    auto* camera = engine::Camera::ForLayer(layer);
    if (!camera)
        throw engine::InvalidOperationError("cannot show the dialog '" + request.title + "': no camera renders layer " +
                                            std::to_string(layer));
    auto& e = engine::Engine::Get();
    const float height = camera->orthographicSize() * 2;
    const float width = height * static_cast<float>(e.screenWidth()) / static_cast<float>(std::max(1, e.screenHeight()));
    const float scale = std::min({1.0f, (width - 24) / kBoxWidth, (height - 24) / kBoxHeight});

    AlertDialog* dialog = nullptr;
    {
        engine::Engine::BuildScope scope(e);
        auto* root = Part(e, nullptr, OBJECT_NAME, camera->gameObject()->position(), layer);
        // The shade is tappable so that a touch beside the box lands on the dialog, not the slate.
        auto* shade = Part(e, root, "Shade", {0, 0, 0}, layer);
        auto* dim = AddSprite(shade, "white", width, height, kDepth);
        dim->color({0, 0, 0, 1});
        dim->alpha(0.6f);
        shade->AddComponent<BoxCollider>()->size({width, height});

        auto* box = Part(e, root, "Box", {0, 0, 0}, layer);
        box->localScale({scale, scale, 1});
        AddSprite(box, "Quit_Panel", kBoxWidth, kBoxHeight, kDepth + 1);
        AddText(Part(e, box, "Title", {0, 175, 0}, layer), request.title, 48, kBoxWidth - 60, kDepth + 2);
        AddText(Part(e, box, "Message", {0, 100, 0}, layer), request.message, 34, kBoxWidth - 60, kDepth + 2);

        dialog = root->AddComponent<AlertDialog>();
        const auto count = request.buttons.size();
        const float step = BUTTON_WIDTH + 40;
        for (size_t i = 0; i < count; ++i) {
            const float x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2) * step;
            auto* button = Part(e, box, ButtonName(request.buttons[i]), {x, -95, 0}, layer);
            button->AddComponent<BoxCollider>()->size({BUTTON_WIDTH, BUTTON_HEIGHT});
            AddSprite(button, "Quit_Panel", BUTTON_WIDTH, BUTTON_HEIGHT, kDepth + 2)->color({0.93f, 0.88f, 0.80f, 1});
            const char* icon = i == 0 ? "Yes_Button" : i + 1 == count ? "No_Button" : "Button";
            AddSprite(Part(e, button, "Icon", {0, 28, 0}, layer), icon, 130, 130, kDepth + 3);
            AddText(Part(e, button, "Label", {0, -72, 0}, layer), request.buttons[i], 40, BUTTON_WIDTH - 20,
                    kDepth + 3);
            const int index = static_cast<int>(i);
            OnTap(button, dialog, [index](AlertDialog& d, GameObject*) { d.Choose(index); });
            dialog->buttons_.emplace_back(button);
        }
        dialog->request_ = std::move(request);
    }
    e.input().OpenModal(dialog->gameObject());
    return dialog;
}

AlertDialog* AlertDialog::Open() {
    auto* e = engine::Engine::Current();
    auto* modal = e ? e->input().modal() : nullptr;
    auto* dialog = modal ? modal->GetComponent<AlertDialog>() : nullptr;
    return dialog && !dialog->answered_ ? dialog : nullptr;
}

GameObject* AlertDialog::ButtonFor(const std::string& text) const {
    for (size_t i = 0; i < request_.buttons.size() && i < buttons_.size(); ++i)
        if (request_.buttons[i] == text) return buttons_[i].get();
    return nullptr;
}

void AlertDialog::Choose(int index) {
    if (answered_) return;
    answered_ = true;
    // Still modal until the end of the frame, so the touch or key that answered reaches
    // nothing else.
    engine::Engine::Get().Destroy(gameObject());
    if (request_.onChosen) request_.onChosen(index);
}

void AlertDialog::Update() {
    const auto& input = engine::Engine::Get().input();
    if (input.modal() != gameObject() || request_.buttons.empty()) return;
    if (input.keyDown(engine::Key::Escape))
        Choose(static_cast<int>(request_.buttons.size()) - 1);
    else if (input.keyDown(engine::Key::Enter))
        Choose(0);
}

}  // namespace ui
