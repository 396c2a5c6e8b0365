/*
 * Runs the drawing screen from one component. Awake makes sure a music object exists, Start wires
 * the taps and looks up what later calls use, and Update polls the back key and moves the preview
 * camera. The exit panel and isDrawEnable change together: HomeButtonOnTap opens the panel and
 * turns drawing off, NoButtonOnTap does the reverse, and YesButtonOnTap leaves for another scene.
 * The sound state lives in Settings; the toggle is set from it in Start and the music player is
 * told of it after a tap.
 */
#include "board/ChalkSlateScript.h"

#include <charconv>
#include <cmath>

#include "board/ChalkSlateDrawLine.h"
#include "board/ChooseColorScript.h"
#include "menu/GameModeScript.h"
#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Input.h"
#include "platform/engine/Templates.h"
#include "platform/ui/Curve.h"
#include "platform/ui/TapListener.h"
#include "platform/ui/Tween.h"
#include "prefs/Settings.h"
#include "shell/Loop_BG_Sound_Manager.h"
#include "shell/ParentalGate.h"
#include "shell/QuitQuestion.h"

using engine::GameObject;
using engine::Vec3;

namespace {
// The preview camera keeps this far inside the panel; at the top also clear of the banner.
constexpr float kPreviewInset = 20.0f;
constexpr float kPreviewTopExtra = 90.0f;
}  // namespace

ChalkSlateScript::ChalkSlateScript() {
    for (char c = 'A'; c <= 'Z'; ++c) arrayCapChar.emplace_back(1, c);
}

// An object that already carries the name is reused, so the music is not started twice. An empty
// template name means the slate runs without music.
void ChalkSlateScript::Awake() {
    auto& e = engine::Engine::Get();
    if (e.Find(LOOP_BG_SOUND_MANAGER) || m_LoopBGSoundManager.empty()) return;
    auto* music = engine::Templates::Instantiate(m_LoopBGSoundManager);
    music->localPosition({0, 0, 0});
    // Start and the check above look the object up by this name; without it the player would not
    // be found and the next Awake would add another.
    music->name(LOOP_BG_SOUND_MANAGER);
}

void ChalkSlateScript::Start() {
    Settings::get().isPauseScreenOpen = false;

    ui::OnTap(m_ExitButton, "m_ExitButton", this, &ChalkSlateScript::ExitButtonOnTap);
    ui::OnTap(m_YesExitButton, "m_YesExitButton", this, &ChalkSlateScript::YesButtonOnTap);
    ui::OnTap(m_NoExitButton, "m_NoExitButton", this, &ChalkSlateScript::NoButtonOnTap);
    ui::OnTapIfPresent(m_HomeButton, this, &ChalkSlateScript::HomeButtonOnTap);

    auto* music = engine::Engine::Get().Find(LOOP_BG_SOUND_MANAGER);
    // The handle stays empty when the object or its component is absent, and later uses test it
    // before calling.
    loop_BG_Sound_Manager = music ? music->GetComponent<Loop_BG_Sound_Manager>() : nullptr;
    if (auto* player = loop_BG_Sound_Manager.get()) player->PlayAudio(Loop_BG_Sound_Manager::PLAY_LIST::color_bg);

    isDrawEnable = true;
    if (auto* background = m_BackGround.get()) background->shader(m_UnlitTransparentColored);

    // Despite its name, m_ExitButton carries the sound toggle; the exit panel is opened by
    // m_HomeButton.
    auto* sound = m_ExitButton.get();
    _UIToggle = sound ? sound->GetComponent<ui::Toggle>() : nullptr;
    if (auto* toggle = _UIToggle.get()) toggle->value(Settings::get().isGameSoundActive());
}

void ChalkSlateScript::Update() {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) OnBackKey();
    // While the pause flag is set, the preview stays as the last frame left it, neither hidden nor
    // moved.
    if (!Settings::get().isPauseScreenOpen) UpdateMiniCameraPosition(engine::Input::mousePosition());
}

// Closes one thing per key press, trying the exit panel, the menu and the colour picker in that
// order, and asks about quitting when none of them is open. The early returns keep one press from
// closing two things.
void ChalkSlateScript::OnBackKey() {
    // The top-most thing on screen goes first: the exit panel covers everything else.
    if (auto* panel = m_Exit_Panel_p3.get(); panel && panel->activeInHierarchy()) {
        NoButtonOnTap(nullptr);
        return;
    }
    auto* menu = gameModeScript.get();
    if (menu && menu->isOpen) {
        menu->OpenButtonOnTap(nullptr);
        return;
    }
    auto* picker = chooseColorScript.get();
    if (auto* panel = picker ? picker->gameObject() : nullptr; panel && panel->activeInHierarchy()) {
        // Hides the picker without going through its CloseOnTap, so neither _CallBack nor the tap
        // sound runs on this path.
        panel->SetActive(false);
        return;
    }
    QuitQuestion::Ask(gameObject()->layer());
}

// Shows the preview while the canvas is pressed, then turns the pointer's screen position into
// this object's local space and moves the preview camera there. Near the panel's edge the camera
// keeps its last position while the preview stays visible.
void ChalkSlateScript::UpdateMiniCameraPosition(Vec3 mousePosition) {
    auto* preview = m_Tex_MiniMap.get();
    const auto* canvas = _DrawLine.get();
    if (!canvas || !canvas->isMousePressed) {
        if (preview) preview->SetActive(false);
        return;
    }
    if (preview) preview->SetActive(true);

    auto* cam = engine::Camera::ForLayer(gameObject()->layer());
    if (!cam)
        throw engine::InvalidOperationError("no camera renders layer " + std::to_string(gameObject()->layer()) +
                                            " of '" + gameObject()->name() + "'");
    const Vec3 world = cam->ScreenToWorldPoint({mousePosition.x, mousePosition.y, 0});
    const Vec3 p = gameObject()->WorldToLocal().Apply(world);

    const auto* panel = m_UIPanel.get();
    if (!panel) throw engine::ArgumentNullError("m_UIPanel");
    if (std::abs(p.x) > panel->width() / 2 - kPreviewInset) return;
    // The extra margin applies only above the centre: with a panel 720 high, y may run from -340
    // to 250 (360 - 20, and 360 - 20 - 90).
    const float limit = panel->height() / 2 - kPreviewInset - (p.y > 0 ? kPreviewTopExtra : 0.0f);
    if (std::abs(p.y) > limit) return;
    if (auto* camera = m_MiniCamera.get()) camera->localPosition({p.x, p.y, -5});
}

void ChalkSlateScript::ExitButtonOnTap(GameObject* /*go*/) {
    auto* sound = m_ExitButton.get();
    _UIToggle = sound ? sound->GetComponent<ui::Toggle>() : nullptr;
    auto& settings = Settings::get();
    const bool on = !settings.isGameSoundActive();
    settings.isGameSoundActive(on);
    PlaySoundClipFromResource(ui::TAP_SOUND);
    if (auto* player = loop_BG_Sound_Manager.get()) player->Follow(on);
}

void ChalkSlateScript::YesButtonOnTap(GameObject* /*go*/) {
    PlaySoundClipFromResource(ui::TAP_SOUND);
    StartCoroutine(LoadScene(0.1f, "ModeScene"));
}

void ChalkSlateScript::NoButtonOnTap(GameObject* /*go*/) {
    PlaySoundClipFromResource(ui::TAP_SOUND);
    if (auto* panel = m_Exit_Panel_p3.get()) panel->SetActive(false);
    isDrawEnable = true;
}

void ChalkSlateScript::HomeButtonOnTap(GameObject* /*go*/) {
    PlaySoundClipFromResource(ui::TAP_SOUND);
    // Under the child lock the way off the slate starts with a grown-up's task.
    engine::Handle<ChalkSlateScript> self(this);
    ParentalGate::Guard(Settings::get().isChildLock(), gameObject()->layer(), [self] {
        auto* s = self.get();
        if (!s) return;
        if (auto* panel = s->m_Exit_Panel_p3.get()) panel->SetActive(true);
        s->isDrawEnable = false;
    });
}

// The name is taken by value because it is used after the wait, when a caller's temporary string
// no longer exists.
engine::Routine ChalkSlateScript::LoadScene(float delay, std::string sceneName) {
    co_await engine::WaitForSeconds{delay};
    engine::Engine::Get().LoadScene(sceneName);
}

// The tapped object's name is its index and must be a decimal integer from end to end: "7" gives
// 7, while "7a", "+7" and an empty name throw.
void ChalkSlateScript::TableItemOnTap(GameObject* go) {
    if (!go) throw engine::ArgumentNullError("go");
    const std::string& name = go->name();
    int index = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (error != std::errc() || end != name.data() + name.size())
        throw engine::FormatError("table item name '" + name + "' is not a decimal integer");
    if (index == iIndex || !isTouchEnable) return;
    if (auto* canvas = _DrawLine.get()) canvas->ReplayButtonOnTap(go);
    isTouchEnable = false;
    iIndex = index;
    go->localScale({1.5f, 1.5f, 1});
    StartCoroutine(ReDrawAlphabet());
}

engine::Routine ChalkSlateScript::ReDrawAlphabet() { co_await engine::NextFrame{}; }

engine::Routine ChalkSlateScript::AnimateAlphabet(float delay, engine::ObjectHandle letter, bool fade, bool pop) {
    co_await engine::WaitForSeconds{delay};
    // The letter may have been destroyed during the delay, so the handle is resolved after the
    // wait and not before. When both flags are set, fade wins and no redraw follows.
    auto* object = letter.get();
    if (!object) co_return;
    if (fade) {
        ui::TweenAlpha::Begin(object, 0.05, 1.0f, ui::Curve::EaseIn);
    } else if (pop) {
        ui::TweenScale::Begin(object, 0.05, {1.5f, 1.5f, 1}, ui::Curve::EaseIn);
        co_await engine::WaitForSeconds{0.1};
        StartCoroutine(ReDrawAlphabet());
    }
}

void ChalkSlateScript::PlaySoundClipFromResource(const std::string& pathWithName) {
    engine::Audio::PlayClipAtPoint(engine::AudioClip::Load(pathWithName), {0, 0, 0});
}
