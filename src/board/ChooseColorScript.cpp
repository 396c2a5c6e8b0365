/*
 * Keeps three sliders, their labels and a swatch in step with the colour channels in Settings.
 * Showing the panel loads the sliders from Settings; once isReady is set, Update works the other
 * way, storing the slider levels and then painting labels and swatch from what is stored. Levels
 * are 0 to 255 in Settings and fractions of 255 on the sliders and the swatch.
 */
#include "board/ChooseColorScript.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Errors.h"
#include "platform/ui/TapListener.h"
#include "prefs/Settings.h"
#include "util/FloatText.h"

namespace {
// Nearest whole level; halves go to the even neighbour (127.5 -> 128, 128.5 -> 128).
float Level(const ui::Slider& slider) { return std::nearbyint(slider.value() * 255.0f); }

void SetSlider(const engine::Handle<ui::Slider>& slider, float level) {
    if (auto* s = slider.get()) s->value(level / 255.0f);
}

// Each write flushes the whole preference store, so a channel is written only when its slider
// shows another level than the stored one (bit for bit: a stored -0 or NaN is rewritten).
void StoreLevel(const engine::Handle<ui::Slider>& slider, float stored, Settings& settings,
                void (Settings::*store)(float)) {
    const auto* s = slider.get();
    if (!s) return;
    const float level = Level(*s);
    // A slider at 0.2 gives level 51; with 51 already stored the bits match and nothing is
    // written.
    if (std::bit_cast<std::uint32_t>(level) != std::bit_cast<std::uint32_t>(stored)) (settings.*store)(level);
}

void ShowLevel(const engine::Handle<ui::Label>& label, float level) {
    if (auto* l = label.get()) l->text(FloatText::Shortest(level));
}
}  // namespace

void ChooseColorScript::Start() {
    ui::OnTap(m_Close, "m_Close", this, &ChooseColorScript::CloseOnTap);
    SetSlidersFromSettings();
}

void ChooseColorScript::OnEnable() {
    SetSlidersFromSettings();
    // Update does nothing until this fires, so the sliders are filled from Settings before they
    // are read back into it.
    Invoke([this] { CallIsReady(); }, 0.01);
}

void ChooseColorScript::OnDisable() { isReady = false; }

void ChooseColorScript::SetSlidersFromSettings() {
    auto& settings = Settings::get();
    SetSlider(RedSlider, settings.iRed());
    SetSlider(GreenSlider, settings.iGreen());
    SetSlider(BlueSlider, settings.iBlue());
}

void ChooseColorScript::Update() {
    if (!isReady) return;
    auto& settings = Settings::get();
    StoreLevel(RedSlider, settings.iRed(), settings, &Settings::iRed);
    // The setting is read again after the store, so the label includes a change made in this same
    // frame.
    ShowLevel(RedValue, settings.iRed());
    StoreLevel(GreenSlider, settings.iGreen(), settings, &Settings::iGreen);
    ShowLevel(GreenValue, settings.iGreen());
    StoreLevel(BlueSlider, settings.iBlue(), settings, &Settings::iBlue);
    ShowLevel(BlueValue, settings.iBlue());
    if (auto* swatch = ColorDisplay.get())
        swatch->color({settings.iRed() / 255.0f, settings.iGreen() / 255.0f, settings.iBlue() / 255.0f, 1.0f});
}

void ChooseColorScript::CloseOnTap(engine::GameObject* /*go*/) {
    // The callback is optional and runs while the panel is still active, because hiding comes
    // last.
    if (_CallBack) _CallBack(true);
    PlaySoundClipFromResource(ui::TAP_SOUND);
    gameObject()->SetActive(false);
}

void ChooseColorScript::PlaySoundClipFromResource(const std::string& pathWithName) {
    engine::Audio::PlayClipAtPoint(engine::AudioClip::Load(pathWithName), {0, 0, 0});
}
