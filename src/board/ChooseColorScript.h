/*
 * Holds the state that ties the colour sliders to Settings: the engine's callbacks fill the
 * sliders when the panel is shown, and isReady decides whether Update may store them.
 */
#pragma once
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

// The custom colour picker: three channel sliders, each written to Settings when it moves while
// the panel is shown.
class ChooseColorScript : public engine::Component {
public:
    engine::Handle<ui::Sprite> ColorDisplay;
    engine::Handle<ui::Slider> RedSlider;
    engine::Handle<ui::Slider> GreenSlider;
    engine::Handle<ui::Slider> BlueSlider;
    engine::Handle<ui::Label> RedValue;
    engine::Handle<ui::Label> GreenValue;
    engine::Handle<ui::Label> BlueValue;
    engine::ObjectHandle m_Close;
    // Set a moment after the panel is enabled and cleared when it is disabled; while false, Update
    // neither stores nor redraws.
    bool isReady = false;
    // Called with true by CloseOnTap just before the panel hides; may be left empty.
    std::function<void(bool)> _CallBack;

    void CallIsReady() { isReady = true; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetSlidersFromSettings();
    void CloseOnTap(engine::GameObject* go);
    void PlaySoundClipFromResource(const std::string& pathWithName);
};
