/*
 * Turns taps on the crayons into the canvas's ColorSelected and SizeSelected, and enlarges the
 * crayon that was chosen. The two tables drive the work: Listen registers their buttons, a tap
 * handler searches them for the tapped object, and the scale methods walk them to clear old marks.
 * The selection itself is kept on the canvas, and the mixed colour is read from Settings whenever
 * it is needed.
 */
#include "board/CrayonPalette.h"

#include <iterator>

#include "board/ChalkSlateDrawLine.h"
#include "platform/engine/Errors.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TapListener.h"
#include "prefs/Settings.h"

using engine::GameObject;
using engine::Vec3;

namespace {
constexpr Vec3 kUnmarked{1.0f, 1.0f, 1.0f};
constexpr Vec3 kMarked{1.15f, 1.35f, 1.25f};
constexpr Vec3 kMarkedCustom{1.2f, 1.2f, 1.25f};
}  // namespace

// Each row holds a pointer to a canvas member, not an object, so one static table serves whichever
// canvas the palette refers to and the handle is looked up at each use.
const CrayonPalette::ColourCrayon CrayonPalette::kColours[] = {
    {&ChalkSlateDrawLine::m_RedColorButton, "m_RedColorButton", {1, 0, 0, 1}},
    {&ChalkSlateDrawLine::m_YellowColorButton, "m_YellowColorButton", {1, 1, 0, 1}},
    {&ChalkSlateDrawLine::m_BlueColorButton, "m_BlueColorButton", {0, 0, 1, 1}},
    {&ChalkSlateDrawLine::m_PurpleColorButton, "m_PurpleColorButton", {1, 0, 1, 1}},
    {&ChalkSlateDrawLine::m_OrangeColorButton, "m_OrangeColorButton", {1, 0.5f, 0, 1}},
    {&ChalkSlateDrawLine::m_GreenColorButton, "m_GreenColorButton", {0, 1, 0, 1}},
};

const CrayonPalette::WidthCrayon CrayonPalette::kWidths[] = {
    {&ChalkSlateDrawLine::m_Size1_Button, "m_Size1_Button", 1},
    {&ChalkSlateDrawLine::m_Size2_Button, "m_Size2_Button", 2},
    {&ChalkSlateDrawLine::m_Size3_Button, "m_Size3_Button", 3},
    {&ChalkSlateDrawLine::m_Size4_Button, "m_Size4_Button", 4},
    {&ChalkSlateDrawLine::m_Size5_Button, "m_Size5_Button", 5},
    {&ChalkSlateDrawLine::m_Size6_Button, "m_Size6_Button", 6},
};

void CrayonPalette::Listen() {
    // The canvas is the listener's target, so the lambdas capture nothing and reach the palette
    // through its palette_ member.
    ui::OnTap(canvas_.m_EditButton, "m_EditButton", &canvas_,
              [](ChalkSlateDrawLine& c, GameObject* go) { c.palette_.EditButtonOnTap(go); });
    ui::OnTap(canvas_.m_ChooseColorButton, "m_ChooseColorButton", &canvas_,
              [](ChalkSlateDrawLine& c, GameObject* go) { c.palette_.ChooseColorButtonOnTap(go); });
    for (const auto& crayon : kColours)
        ui::OnTap(canvas_.*crayon.button, crayon.field, &canvas_,
                  [](ChalkSlateDrawLine& c, GameObject* go) { c.palette_.ColourButtonOnTap(go); });
    for (const auto& crayon : kWidths)
        ui::OnTap(canvas_.*crayon.button, crayon.field, &canvas_,
                  [](ChalkSlateDrawLine& c, GameObject* go) { c.palette_.SizeButtonOnTap(go); });
}

void CrayonPalette::Defaults() {
    // Set directly instead of through the tap handlers, so no tap sound plays. The colour has to
    // equal the yellow row of kColours, as the mark below goes on that crayon.
    canvas_.ColorSelected = {1, 1, 0, 1};
    SetCrayonScale(canvas_.m_YellowColorButton.get());
    canvas_.SizeSelected = 2 * canvas_.fSizeBaseValue;
    SetSizeCrayonScale(canvas_.m_Size2_Button.get());
}

engine::Color CrayonPalette::CustomColor() const {
    const auto& settings = Settings::get();
    // Maps 0..255 to 0..1, so 51 gives 0.2 and 255 gives 1; the alpha is fixed at opaque.
    return {settings.iRed() / 255.0f, settings.iGreen() / 255.0f, settings.iBlue() / 255.0f, 1.0f};
}

void CrayonPalette::TintCustomCrayon() {
    auto* button = canvas_.m_ChooseColorButton.get();
    if (!button) return;
    if (auto* sprite = button->GetComponentInChildren<ui::Sprite>()) sprite->color(CustomColor());
}

void CrayonPalette::EditButtonOnTap(GameObject* /*go*/) {
    canvas_.ReadKeptDrawingFirst();
    canvas_.PlaySoundClipFromResource(ui::TAP_SOUND);
    auto* picker = canvas_.chooseColorScript.get();
    if (auto* object = picker ? picker->gameObject() : nullptr) object->SetActive(true);
}

void CrayonPalette::ChooseColorButtonOnTap(GameObject* go) {
    canvas_.PlaySoundClipFromResource(ui::TAP_SOUND);
    // Taken from the settings, not from the sprite's tint, so the choice works even when the
    // button has no sprite.
    canvas_.ColorSelected = CustomColor();
    SetCrayonScale(go);
}

void CrayonPalette::ColourButtonOnTap(GameObject* go) {
    for (const auto& crayon : kColours) {
        if ((canvas_.*crayon.button).get() != go) continue;
        canvas_.PlaySoundClipFromResource(ui::TAP_SOUND);
        canvas_.ColorSelected = crayon.colour;
        SetCrayonScale(go);
        return;
    }
    // Reached only when no row's button is the tapped object, for instance when a listener was
    // added for a button without a table row.
    throw engine::ArgumentError("'" + (go ? go->name() : std::string("<none>")) + "' is no colour crayon");
}

void CrayonPalette::SizeButtonOnTap(GameObject* go) {
    for (const auto& crayon : kWidths) {
        if ((canvas_.*crayon.button).get() != go) continue;
        canvas_.PlaySoundClipFromResource(ui::TAP_SOUND);
        // The third crayon, multiple 3, selects three times the base width.
        canvas_.SizeSelected = static_cast<float>(crayon.multiple) * canvas_.fSizeBaseValue;
        SetSizeCrayonScale(go);
        return;
    }
    throw engine::ArgumentError("'" + (go ? go->name() : std::string("<none>")) + "' is no width crayon");
}

void CrayonPalette::UpdateChooseColorButton(bool /*b*/) {
    // Both steps read the settings afresh, so the new mix must be stored there before this is
    // called. Going through the tap handler also plays the tap sound.
    TintCustomCrayon();
    ChooseColorButtonOnTap(canvas_.m_ChooseColorButton.get());
}

void CrayonPalette::SetCrayonScale(GameObject* go) {
    // All colour marks are cleared before one is set, so at most one stays enlarged; a null crayon
    // leaves none marked.
    if (auto* outline = canvas_.m_ChooseColorOutterLine.get()) outline->SetActive(false);
    if (auto* custom = canvas_.m_ChooseColorButton.get()) custom->localScale(kUnmarked);
    for (const auto& crayon : kColours)
        if (auto* o = (canvas_.*crayon.button).get()) o->localScale(kUnmarked);
    if (!go) return;
    // The custom crayon is recognised by its object's name, not by its handle: under another name
    // it would get the ordinary mark and no outline.
    if (go->name() == "ChooseColorButton") {
        if (auto* outline = canvas_.m_ChooseColorOutterLine.get()) outline->SetActive(true);
        go->localScale(kMarkedCustom);
    } else {
        go->localScale(kMarked);
    }
}

void CrayonPalette::SetSizeCrayonScale(GameObject* go) {
    // Touches the width crayons only, so the chosen colour keeps its mark beside the chosen width.
    for (const auto& crayon : kWidths)
        if (auto* o = (canvas_.*crayon.button).get()) o->localScale(kUnmarked);
    if (go) go->localScale(kMarked);
}
