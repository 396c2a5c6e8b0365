/*
 * Drives a sliding menu that picks which notebook page lies over the slate. Start sets the closed
 * state and binds the taps; a page button goes through ShowPage, which switches the pages and then
 * closes the menu. OpenAnimation and CloseInAnimation mirror each other: both turn the tab
 * colliders off, set isOpen and the shared isPauseScreenOpen setting, slide the panel and start
 * UpdateBoxCollider to turn the colliders on again. Zoom is one scale shared by the three pages.
 */
#include "menu/GameModeScript.h"

#include "menu/ShareLinks.h"
#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Errors.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Curve.h"
#include "platform/ui/TapListener.h"
#include "platform/ui/Tween.h"
#include "prefs/Settings.h"
#include "shell/ParentalGate.h"

using engine::GameObject;

namespace {

void Show(const engine::ObjectHandle& o, bool shown) {
    if (auto* object = o.get()) object->SetActive(shown);
}
}  // namespace

void GameModeScript::Start() {
    isOpen = false;
    Show(m_OverLayBg, false);
    Show(m_ZoomWidget, false);
    Show(m_White_Page, false);
    // Gives the pages the starting scale before one is first shown.
    ApplyZoom();

    ui::OnTap(m_MathButton, "m_MathButton", this, &GameModeScript::MathButtonOnTap);
    ui::OnTap(m_EnglishButton, "m_EnglishButton", this, &GameModeScript::EnglishButtonOnTap);
    ui::OnTap(m_HindiButton, "m_HindiButton", this, &GameModeScript::HindiButtonOnTap);
    ui::OnTap(m_ChalkslateButton, "m_ChalkslateButton", this, &GameModeScript::ChalkslateButtonOnTap);
    ui::OnTap(m_OpenButton, "m_OpenButton", this, &GameModeScript::OpenButtonOnTap);
    // The overlay is shown only while the menu is open, so a tap on it takes the closing branch of
    // the toggle.
    ui::OnTap(m_OverLayBg, "m_OverLayBg", this, &GameModeScript::OpenButtonOnTap);
    ui::OnTap(m_ZoomInButton, "m_ZoomInButton", this, &GameModeScript::ZoomInButtonOnTap);
    ui::OnTap(m_ZoomOutButton, "m_ZoomOutButton", this, &GameModeScript::ZoomOutButtonOnTap);
    ui::OnTap(m_ShareButton, "m_ShareButton", this, &GameModeScript::ShareButtonOnTap);
    ui::OnTap(m_RateUsButton, "m_RateUsButton", this, &GameModeScript::RateUsButtonOnTap);
}

void GameModeScript::ShowPage(bool english, bool hindi, bool math) {
    PlaySoundClipFromResource(ui::TAP_SOUND);
    Show(m_English_NB, english);
    Show(m_Hindi_NB, hindi);
    Show(m_Math_NB, math);
    // With all three false, as from the chalk slate button, the zoom controls and white page go
    // too, leaving no page over the slate.
    const bool page = english || hindi || math;
    Show(m_ZoomWidget, page);
    Show(m_White_Page, page);
    CloseInAnimation();
}

void GameModeScript::MathButtonOnTap(GameObject* /*go*/) { ShowPage(false, false, true); }
void GameModeScript::EnglishButtonOnTap(GameObject* /*go*/) { ShowPage(true, false, false); }
void GameModeScript::HindiButtonOnTap(GameObject* /*go*/) { ShowPage(false, true, false); }
void GameModeScript::ChalkslateButtonOnTap(GameObject* /*go*/) { ShowPage(false, false, false); }

void GameModeScript::OpenButtonOnTap(GameObject* /*go*/) {
    PlaySoundClipFromResource(ui::TAP_SOUND);
    if (isOpen)
        CloseInAnimation();
    else
        OpenAnimation();
}

// Covers the two objects that toggle the menu, so a second tap cannot reverse a slide as it
// starts.
void GameModeScript::SetTabCollidersEnabled(bool enabled) {
    for (const auto* o : {&m_OverLayBg, &m_OpenButton})
        if (auto* object = o->get())
            if (auto* collider = object->GetComponent<ui::BoxCollider>()) collider->enabled(enabled);
}

void GameModeScript::Slide(float x, double duration) {
    auto* bg = m_Bg.get();
    if (!bg) return;
    // Starts from the current position and replaces x alone, so the panel keeps its y and z.
    auto to = bg->localPosition();
    to.x = x;
    ui::TweenPosition::Begin(bg, duration, to, ui::Curve::EaseInOut);
}

void GameModeScript::OpenAnimation() {
    SetTabCollidersEnabled(false);
    isOpen = true;
    Show(m_OverLayBg, true);
    Settings::get().isPauseScreenOpen = true;
    Slide(OPEN_X, 0.3);
    // The negative x scale mirrors the tab while the menu is open; closing sets it back to 1.
    if (auto* tab = m_OpenButton.get()) tab->localScale({-1, 1, 1});
    StartCoroutine(UpdateBoxCollider());
}

void GameModeScript::CloseInAnimation() {
    SetTabCollidersEnabled(false);
    isOpen = false;
    Show(m_OverLayBg, false);
    Settings::get().isPauseScreenOpen = false;
    Slide(CLOSED_X, 0.2);
    if (auto* tab = m_OpenButton.get()) tab->localScale({1, 1, 1});
    StartCoroutine(UpdateBoxCollider());
}

engine::Routine GameModeScript::UpdateBoxCollider() {
    // Matches the 0.3 s opening slide and outlasts the 0.2 s closing one. If the opening slide is
    // made longer, this wait has to grow with it, or the tab takes taps while still moving.
    co_await engine::WaitForSeconds{0.3};
    SetTabCollidersEnabled(true);
}

void GameModeScript::ApplyZoom() {
    // Scales hidden pages as well, so switching pages keeps the zoom.
    for (const auto* page : {&m_English_NB, &m_Hindi_NB, &m_Math_NB})
        if (auto* o = page->get()) o->localScale({fCurrentZoom, fCurrentZoom, 1});
}

void GameModeScript::ZoomInButtonOnTap(GameObject* /*go*/) {
    // Zooming in lowers the scale here, and fMaxZoomIn is the lower bound. The test comes before
    // the step: with the defaults, a scale of about 1.3 still passes 1.25 and ends near 1.2.
    if (!(fCurrentZoom > fMaxZoomIn)) return;
    fCurrentZoom = fCurrentZoom - 0.1f;
    ApplyZoom();
}

void GameModeScript::ZoomOutButtonOnTap(GameObject* /*go*/) {
    // The opposite direction: the scale grows by 0.1 a tap as long as it is below fMaxZoomOut.
    if (!(fCurrentZoom < fMaxZoomOut)) return;
    fCurrentZoom = fCurrentZoom + 0.1f;
    ApplyZoom();
}

// Both leave the app, so a grown-up opens them.
void GameModeScript::ShareButtonOnTap(GameObject* /*go*/) {
    // The opening is handed over as a callback, so the address is fetched and opened only when
    // Guard runs it.
    ParentalGate::Guard(ParentalGate::LinksNeedGate(), gameObject()->layer(),
                        [] { services::UrlOpener::Open(ShareLinks::ShareUrl()); });
}

void GameModeScript::RateUsButtonOnTap(GameObject* /*go*/) {
    ParentalGate::Guard(ParentalGate::LinksNeedGate(), gameObject()->layer(),
                        [] { services::UrlOpener::Open(ShareLinks::RateUrl()); });
}

void GameModeScript::PlaySoundClipFromResource(const std::string& pathWithName) {
    // A missing clip loads as null and plays nothing.
    engine::Audio::PlayClipAtPoint(engine::AudioClip::Load(pathWithName), {0, 0, 0});
}
