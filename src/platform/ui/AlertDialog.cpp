/*
 * Shows a modal alert with a title, a message and a row of buttons, and reports the index of the
 * one chosen. Show builds the panel, hands the request to the dialog component and then makes its
 * object modal. Button taps and the keys read in Update both end in Choose, which accepts only the
 * first answer.
 */
#include "platform/ui/AlertDialog.h"

#include <cctype>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/TapListener.h"

namespace ui {
namespace {
using engine::GameObject;

// Widgets draw by depth whatever their camera: above everything, the adverts' strip (1000) and
// page (2000) included.
constexpr int kDepth = 3000;
constexpr float kBoxWidth = 700, kBoxHeight = 480;

// "Yes" -> "DialogYesButton": a name a script can tap.
std::string ButtonName(const std::string& text) {
    // Only letters and digits are kept, so "Not now!" gives "DialogNotnowButton", and labels that
    // differ only in spaces or punctuation share a name.
    std::string name = "Dialog";
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name + "Button";
}
}  // namespace

AlertDialog* AlertDialog::Show(engine::AlertRequest request, int layer) {
    ModalPanel panel("the dialog '" + request.title.source + "'", layer, {kBoxWidth, kBoxHeight});
    auto& e = engine::Engine::Get();
    AlertDialog* dialog = nullptr;
    {
        engine::Engine::BuildScope scope(e);
        panel.Build(OBJECT_NAME, kDepth, 0.6f);
        auto* box = panel.box();
        ModalPanel::AddText(panel.Part(box, "Title", {0, 175, 0}), request.title, 48, kBoxWidth - 60, kDepth + 2);
        ModalPanel::AddText(panel.Part(box, "Message", {0, 100, 0}), request.message, 34, kBoxWidth - 60, kDepth + 2);

        dialog = panel.root()->AddComponent<AlertDialog>();
        const auto count = request.buttons.size();
        const float step = BUTTON_WIDTH + 40;
        for (size_t i = 0; i < count; ++i) {
            // Centres the row on the box: two buttons sit at -0.5 and 0.5 steps, three at -1, 0
            // and 1.
            const float x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2) * step;
            auto* button = panel.Part(box, ButtonName(request.buttons[i].source), {x, -95, 0});
            button->AddComponent<BoxCollider>()->size({BUTTON_WIDTH, BUTTON_HEIGHT});
            ModalPanel::AddSprite(button, "Quit_Panel", BUTTON_WIDTH, BUTTON_HEIGHT, kDepth + 2)->color(ModalPanel::KEY);
            // The first test wins, so a lone button gets the "Yes_Button" icon.
            const char* icon = i == 0 ? "Yes_Button" : i + 1 == count ? "No_Button" : "Button";
            ModalPanel::AddSprite(panel.Part(button, "Icon", {0, 28, 0}), icon, 130, 130, kDepth + 3);
            ModalPanel::AddText(panel.Part(button, "Label", {0, -72, 0}), request.buttons[i], 40, BUTTON_WIDTH - 20,
                                kDepth + 3);
            const int index = static_cast<int>(i);
            OnTap(button, dialog, [index](AlertDialog& d, GameObject*) { d.Choose(index); });
            // Kept in the order of request.buttons, which ButtonFor relies on to pair texts with
            // objects.
            dialog->buttons_.emplace_back(button);
        }
        // Moved last, since the texts and the loop above still read it.
        dialog->request_ = std::move(request);
    }
    e.input().OpenModal(dialog->gameObject());
    return dialog;
}

// An answered dialog can still be the modal one until its frame ends, so it is left out here.
AlertDialog* AlertDialog::Open() {
    auto* e = engine::Engine::Current();
    auto* modal = e ? e->input().modal() : nullptr;
    auto* dialog = modal ? modal->GetComponent<AlertDialog>() : nullptr;
    return dialog && !dialog->answered_ ? dialog : nullptr;
}

// Compares the source text, not the object's name; with duplicates the first button is returned.
GameObject* AlertDialog::ButtonFor(const std::string& text) const {
    for (size_t i = 0; i < request_.buttons.size() && i < buttons_.size(); ++i)
        if (request_.buttons[i].source == text) return buttons_[i].get();
    return nullptr;
}

// The flag is set before the callback runs, so a second tap or key in the same frame, or a call
// back into here, changes nothing.
void AlertDialog::Choose(int index) {
    if (answered_) return;
    answered_ = true;
    // Still modal until the end of the frame, so the touch or key that answered reaches
    // nothing else.
    engine::Engine::Get().Destroy(gameObject());
    if (request_.onChosen) request_.onChosen(index);
}

// Escape picks the last button and Enter the first: with three buttons, 2 and 0. Escape wins if
// both go down together. The empty check keeps Escape from choosing -1.
void AlertDialog::Update() {
    const auto& input = engine::Engine::Get().input();
    if (input.modal() != gameObject() || request_.buttons.empty()) return;
    if (input.keyDown(engine::Key::Escape))
        Choose(static_cast<int>(request_.buttons.size()) - 1);
    else if (input.keyDown(engine::Key::Enter))
        Choose(0);
}

}  // namespace ui
