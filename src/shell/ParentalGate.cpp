/*
 * Builds the sum dialog, judges what is typed and runs the guarded action after a right answer.
 * Ask creates the parts with empty labels, sets up a layout for wide and narrow views, and then
 * NewQuestion draws the first sum. Each key tap goes to Press, which judges at the second digit
 * and then closes the gate or asks a new sum. Every ending goes through Close, which sets closed_
 * so that later taps do nothing and Open skips this gate. The number generator is shared by all
 * gates and guarded by one mutex.
 */
#include "shell/ParentalGate.h"

#include <mutex>
#include <random>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Input.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/TapListener.h"
#include "shell/BuildSettings.h"

namespace {
using engine::GameObject;
using ui::ModalPanel;

// Above the adverts and the app's dialog.
constexpr int kDepth = 3000;
constexpr float kBoxWidth = 720, kBoxHeight = 500;
constexpr float kNarrowWidth = 560, kNarrowHeight = 820;
constexpr float kKey = 112;  // number buttons toward 2 cm on a 10-inch tablet
// Starts from the build setting; callers read it through LinksNeedGate() and pass the result on
// themselves, since neither Ask nor Guard looks at it.
bool linksNeedGate = BuildSettings::PARENTAL_GATE;

// Sums() does not lock, so whoever uses the generator must hold this mutex, as Digit and Seed do.
std::mutex g_sumsMutex;
std::mt19937& Sums() {
    static std::mt19937 gen(std::random_device{}());
    return gen;
}
// Both ends are included: Digit(3, 9) can return 3 as well as 9.
int Digit(int from, int to) {
    std::lock_guard lock(g_sumsMutex);
    return std::uniform_int_distribution<int>(from, to)(Sums());
}

}  // namespace

bool ParentalGate::LinksNeedGate() { return linksNeedGate; }
void ParentalGate::LinksNeedGate(bool value) { linksNeedGate = value; }

void ParentalGate::Seed(uint32_t seed) {
    std::lock_guard lock(g_sumsMutex);
    Sums().seed(seed);
}

ParentalGate* ParentalGate::Open() {
    auto* e = engine::Engine::Current();
    ParentalGate* open = nullptr;
    if (!e) return nullptr;
    e->ForEachObject([&](GameObject* o) {
        // An inactive gate does not count as open, nor does one already closed but not yet
        // destroyed, so neither keeps Ask from opening a new one.
        if (open || o->IsDestroyRequested() || !o->activeInHierarchy()) return;
        if (auto* gate = o->GetComponent<ParentalGate>(); gate && !gate->closed_) open = gate;
    });
    return open;
}

// When the gate is needed but one is already open, Ask returns null and the action is dropped, not
// queued. An empty action is allowed on both paths.
void ParentalGate::Guard(bool needed, int layer, std::function<void()> action) {
    if (needed)
        Ask(layer, std::move(action));
    else if (action)
        action();
}

ParentalGate* ParentalGate::Ask(int layer, std::function<void()> onPassed) {
    if (Open()) return nullptr;
    ModalPanel panel("the parental gate", layer, {kBoxWidth, kBoxHeight});
    auto& e = engine::Engine::Get();

    ParentalGate* gate = nullptr;
    {
        engine::Engine::BuildScope scope(e);
        panel.Build(OBJECT_NAME, kDepth, 0.75f);
        auto* box = panel.box();
        gate = panel.root()->AddComponent<ParentalGate>();
        gate->onPassed_ = std::move(onPassed);
        auto* title = panel.Part(box, "Title", {0, 0, 0});
        // TRANSLATORS: above a sum a child cannot do yet ("7 + 5 ="), typed on number buttons.
        ModalPanel::AddText(title, engine::Text::Tr("For grown-ups: type the answer"), 30, kBoxWidth - 180, kDepth + 2);
        // Both labels must exist before NewQuestion runs at the end of the build, because it fills
        // them in.
        gate->questionLabel_ = panel.Part(box, "Question", {0, 0, 0});
        ModalPanel::AddText(gate->questionLabel_.get(), "", 60, 300, kDepth + 2);
        gate->typedLabel_ = panel.Part(box, "Typed", {0, 0, 0});
        ModalPanel::AddSprite(gate->typedLabel_.get(), "white", 150, 90, kDepth + 2)->color({1, 1, 1, 1});
        ModalPanel::AddText(panel.Part(gate->typedLabel_.get(), "Digits", {0, 0, 0}), "", 60, 140, kDepth + 3);

        auto* keys = panel.Part(box, "Keys", {0, 0, 0});
        auto* grid = keys->AddComponent<ui::GridLayout>();
        grid->gap = 14;
        for (int d : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
            auto* key = panel.Part(keys, "GateDigit" + std::to_string(d), {0, 0, 0});
            key->AddComponent<ui::BoxCollider>()->size({kKey, kKey});
            key->AddComponent<ui::LayoutItem>()->size = {kKey, kKey};
            ModalPanel::AddSprite(key, "Quit_Panel", kKey, kKey, kDepth + 2)->color(ModalPanel::KEY);
            ModalPanel::AddText(panel.Part(key, "Label", {0, 0, 0}), std::to_string(d), 56, kKey - 16, kDepth + 3);
            ui::OnTap(key, gate, [d](ParentalGate& g, GameObject*) { g.Press(d); });
        }
        // The keys are created in the order 1 to 9, then 0; collecting them again by name makes
        // the index in digits_ equal the digit, as DigitButton expects.
        for (int d = 0; d <= 9; ++d) gate->digits_.emplace_back(keys->Child("GateDigit" + std::to_string(d)));
        auto* close = panel.Part(box, "GateClose", {0, 0, 0});
        close->AddComponent<ui::BoxCollider>()->size({100, 100});
        ModalPanel::AddSprite(close, "Close_Button", 84, 84, kDepth + 3);
        ui::OnTap(close, gate, [](ParentalGate& g, GameObject*) { g.Cancel(); });

        // 1 to 5 over 6 to 0 as on a phone's number row where the box fits across, else a
        // phone's keypad (0 alone below) in a taller box.
        auto* layout = panel.root()->AddComponent<ui::ScreenLayout>();
        // The layout callback outlives this call, so it holds handles by value, not raw pointers,
        // and gives up if a part is gone.
        engine::Handle<engine::GameObject> boxHandle(box), titleHandle(title), closeHandle(close);
        engine::Handle<ui::GridLayout> gridHandle(grid);
        engine::Handle<engine::GameObject> question = gate->questionLabel_, typed = gate->typedLabel_;
        layout->onLayout = [=](const ui::ScreenLayout::Frame& frame) {
            auto *b = boxHandle.get(), *t = titleHandle.get(), *c = closeHandle.get(), *q = question.get(),
                 *typedBox = typed.get();
            auto* g = gridHandle.get();
            if (!b || !t || !c || !q || !typedBox || !g) return;
            // The wide box needs a view of at least 720 + 24 = 744. There the keys get a height of
            // 275 for two rows (2 * 112 + 14 = 238); in the narrow box they get 505 for four rows
            // (4 * 112 + 3 * 14 = 490). A bigger key or gap has to fit both.
            const bool wide = frame.view.width >= kBoxWidth + 24;
            const engine::Vec2 size = wide ? engine::Vec2{kBoxWidth, kBoxHeight} : engine::Vec2{kNarrowWidth, kNarrowHeight};
            const float top = size.y / 2;
            c->localPosition({size.x / 2 - 58, top - 58, 0});
            t->localPosition({0, wide ? top - 55 : top - 130, 0});
            const float row = wide ? top - 135 : top - 225;
            q->localPosition({-90, row, 0});
            typedBox->localPosition({170, row, 0});
            g->columns = wide ? 5 : 3;
            g->Arrange({-size.x / 2 + 20, -top + 20, size.x / 2 - 20, row - 70});
            ModalPanel::ResizeBox(b, size);
        };
        layout->Apply();
        gate->NewQuestion();
    }
    e.input().OpenModal(gate->gameObject());
    e.Record("gate", {{"action", "open"}});
    return gate;
}

std::string ParentalGate::question() const { return std::to_string(a_) + " + " + std::to_string(b_) + " ="; }

GameObject* ParentalGate::DigitButton(int digit) const {
    if (digit < 0 || digit > 9 || static_cast<size_t>(digit) >= digits_.size())
        throw engine::ArgumentError("the parental gate has no number button " + std::to_string(digit));
    return digits_[static_cast<size_t>(digit)].get();
}

void ParentalGate::NewQuestion() {
    a_ = Digit(3, 9);
    // The lower bound depends on a_: 3 allows 7 to 9 (sums 10 to 12), while 9 allows 1 to 9 (sums
    // 10 to 18). Press relies on this, since it judges as soon as two digits are typed.
    b_ = Digit(10 - a_, 9);  // the sum always has two digits
    typed_.clear();
    if (auto* o = questionLabel_.get())
        if (auto* l = o->GetComponent<ui::Label>()) l->text(question());
    ShowTyped();
}

void ParentalGate::ShowTyped() {
    auto* box = typedLabel_.get();
    // The typed box itself carries only the white sprite; its label sits on the child "Digits",
    // hence the search in the children.
    if (auto* l = box ? box->GetComponentInChildren<ui::Label>() : nullptr) l->text(typed_.empty() ? "?" : typed_);
}

void ParentalGate::Press(int digit) {
    if (closed_ || digit < 0 || digit > 9) return;
    typed_ += static_cast<char>('0' + digit);
    ShowTyped();
    if (typed_.size() < 2) return;
    // A leading zero is simply a wrong answer: "07" reads as 7, below the smallest sum of 10.
    if (std::stoi(typed_) == answer()) {
        // Close comes first so that the action finds no open gate and may open a dialog or another
        // gate of its own.
        Close("passed");
        if (onPassed_) onPassed_();
        return;
    }
    engine::Engine::Get().Record("gate", {{"action", "wrong"}});
    // The first and second wrong answers bring a new sum, so the same one cannot be guessed at
    // twice; the third closes the gate without running the action.
    if (++wrong_ >= TRIES)
        Close("failed");
    else
        NewQuestion();
}

void ParentalGate::Cancel() {
    if (!closed_) Close("cancelled");
}

void ParentalGate::Close(const char* how) {
    // The object lives on until the end of the frame, so this flag is what stops a further Press
    // or Cancel in the meantime.
    closed_ = true;
    auto& e = engine::Engine::Get();
    // Modal until the end of the frame, so the touch that closed it reaches nothing else.
    e.Destroy(gameObject());
    e.Record("gate", {{"action", how}});
}

void ParentalGate::Update() {
    const auto& input = engine::Engine::Get().input();
    if (input.modal() == gameObject() && input.keyDown(engine::Key::Escape)) Cancel();
}
