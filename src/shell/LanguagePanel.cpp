/*
 * Builds the language choice as a modal box, with one button per entry of engine::Languages(), and
 * carries a tap through to the rebuilt scene. Ask puts the parental gate in front of Show. Show
 * lays out the parts, wires each language button to Choose and the close button to Cancel, and
 * then makes the panel modal. Choose and Cancel both end in Close, which sets closed_; from then
 * on both return at once and Open no longer counts the panel.
 */
#include "shell/LanguagePanel.h"

#include <utility>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Input.h"
#include "platform/engine/Translation.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/RowLayout.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/TapListener.h"
#include "prefs/Settings.h"
#include "shell/ParentalGate.h"

namespace {
using engine::GameObject;
using ui::ModalPanel;

// Over the adverts and the app's dialog, as the gate is.
constexpr int kDepth = 3000;
constexpr float kGap = 40, kMargin = 50, kCloseSize = 100;
// The shown language's button: a light green face, the ink still above 4.5:1 on it.
constexpr engine::Color kChosen{0.78f, 0.92f, 0.76f, 1};
}  // namespace

// A new language needs its name here: Show asks for one per entry of engine::Languages(), so a
// code without a name throws while the panel is being built.
const char* LanguagePanel::NameOf(const std::string& code) {
    if (code == "en") return "English";
    if (code == "hi") return "हिन्दी";
    throw engine::ArgumentError("no name for the language '" + code + "'");
}

std::string LanguagePanel::ButtonName(const std::string& code) {
    std::string name = "Language" + code;
    // "Language" is eight characters long, so index 8 is the first letter of the code: "hi" gives
    // "LanguageHi". The shift is right for a to z only, and an empty code has no letter to raise.
    if (!code.empty()) name[8] = static_cast<char>(name[8] - 'a' + 'A');
    return name;
}

void LanguagePanel::Ask(int layer) {
    ParentalGate::Ask(layer, [layer] { Show(layer); });
}

LanguagePanel* LanguagePanel::Open() {
    auto* e = engine::Engine::Current();
    LanguagePanel* open = nullptr;
    if (!e) return nullptr;
    e->ForEachObject([&](GameObject* o) {
        // The callback cannot stop the walk, so once a panel is found the remaining objects are
        // passed over here.
        if (open || o->IsDestroyRequested()) return;
        if (auto* panel = o->GetComponent<LanguagePanel>(); panel && !panel->closed_) open = panel;
    });
    return open;
}

LanguagePanel* LanguagePanel::Show(int layer) {
    if (Open()) return nullptr;
    const auto& languages = engine::Languages();
    // There is one gap fewer than there are buttons, hence the - kGap. Two languages give 2 * (260
    // + 40) - 40 + 2 * 50 = 660 across, in a box 260 + 100 + 100 = 460 high.
    const float across = static_cast<float>(languages.size()) * (BUTTON + kGap) - kGap + 2 * kMargin;
    const engine::Vec2 boxSize{across, BUTTON + 2 * kMargin + kCloseSize};
    ModalPanel panel("the language choice", layer, boxSize);
    auto& e = engine::Engine::Get();
    LanguagePanel* self = nullptr;
    {
        engine::Engine::BuildScope scope(e);
        panel.Build(OBJECT_NAME, kDepth, 0.75f);
        auto* box = panel.box();
        self = panel.root()->AddComponent<LanguagePanel>();
        // TRANSLATORS: the title of the panel where a grown-up picks the screens' language.
        ModalPanel::AddText(panel.Part(box, "Title", {0, boxSize.y / 2 - 58, 0}), engine::Text::Tr("Language"), 40,
                            across - 2 * kCloseSize - 20, kDepth + 2);
        auto* row = panel.Part(box, "Languages", {0, 0, 0});
        auto* layout = row->AddComponent<ui::RowLayout>();
        layout->gap = kGap;
        const std::string shown = engine::Language();
        for (const auto& code : languages) {
            auto* button = panel.Part(row, ButtonName(code), {0, 0, 0});
            button->AddComponent<ui::BoxCollider>()->size({BUTTON, BUTTON});
            button->AddComponent<ui::LayoutItem>()->size = {BUTTON, BUTTON};
            ModalPanel::AddSprite(button, "Quit_Panel", BUTTON, BUTTON, kDepth + 2)
                ->color(code == shown ? kChosen : ModalPanel::KEY);
            ModalPanel::AddText(panel.Part(button, "Label", {0, 0, 0}), NameOf(code), 52, BUTTON - 24, kDepth + 3);
            // The code is captured by copy because the handler runs long after this loop has
            // ended.
            ui::OnTap(button, self, [code](LanguagePanel& p, GameObject*) { p.Choose(code); });
        }
        // The row rests on the bottom margin: in a box 460 high it runs from -180 to 80, which
        // leaves the strip above it for the title and the close button.
        const float bottom = -boxSize.y / 2 + kMargin;
        layout->Arrange({-across / 2 + kMargin, bottom, across / 2 - kMargin, bottom + BUTTON});
        auto* close = panel.Part(box, "LanguageClose", {boxSize.x / 2 - 58, boxSize.y / 2 - 58, 0});
        close->AddComponent<ui::BoxCollider>()->size({kCloseSize, kCloseSize});
        ModalPanel::AddSprite(close, "Close_Button", 84, 84, kDepth + 3);
        ui::OnTap(close, self, [](LanguagePanel& p, GameObject*) { p.Cancel(); });
    }
    e.input().OpenModal(self->gameObject());
    e.Record("language", {{"action", "open"}});
    return self;
}

namespace {
// There is one listener slot, made on first use: a later OnChosen replaces the earlier listener,
// and an empty function turns the telling off.
std::function<void(const std::string&)>& Told() {
    static std::function<void(const std::string&)> told;
    return told;
}
}  // namespace

void LanguagePanel::OnChosen(std::function<void(const std::string&)> told) { Told() = std::move(told); }

void LanguagePanel::Choose(const std::string& code) {
    if (closed_) return;
    // The new catalogue has to be in use before the scene is loaded again, or its texts would be
    // made in the old language once more. Picking the language already shown takes the same path,
    // reload included.
    Settings::get().interfaceLanguage(code);
    if (Told()) Told()(code);
    engine::UseLanguage(code, engine::DataFolders::Catalogues());
    Close();
    auto& e = engine::Engine::Get();
    e.Record("language", {{"action", "chosen"}, {"code", code}});
    // The screen's texts were made in the language before: it is built again.
    if (!e.sceneName().empty()) e.LoadScene(e.sceneName());
}

void LanguagePanel::Cancel() {
    if (closed_) return;
    Close();
    engine::Engine::Get().Record("language", {{"action", "cancelled"}});
}

void LanguagePanel::Close() {
    closed_ = true;
    // Modal until the end of the frame, so the touch that closed it reaches nothing else.
    engine::Engine::Get().Destroy(gameObject());
}

void LanguagePanel::Update() {
    const auto& input = engine::Engine::Get().input();
    // The modal check leaves the back key alone while some other object is the modal one.
    if (input.modal() == gameObject() && input.keyDown(engine::Key::Escape)) Cancel();
}
