#include "shell/ShellScenes.h"

#include <algorithm>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenAnchor.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"
#include "shell/GameInitializer.h"
#include "shell/LoadingSceneScript.h"
#include "shell/Loop_BG_Sound_Manager.h"
#include "shell/ModeSceneScript.h"

namespace {
using engine::GameObject;

void UiCamera(engine::Engine& e, engine::Color background) {
    auto* o = e.Create("UICamera");
    o->layer(ShellScenes::UI_LAYER);
    auto* cam = o->AddComponent<engine::Camera>();
    cam->orthographicSize(360);
    cam->cullingMask(1u << ShellScenes::UI_LAYER);
    cam->clearsScreen(true);
    cam->backgroundColor(background);
}

GameObject* UiObject(engine::Engine& e, const std::string& name, GameObject* parent = nullptr) {
    auto* o = e.Create(name, parent);
    o->layer(ShellScenes::UI_LAYER);
    return o;
}

ui::Label* Title(engine::Engine& e, const std::string& text, float y, int fontSize) {
    auto* o = UiObject(e, "Title");
    o->localPosition({0, y, 0});
    auto* l = o->AddComponent<ui::Label>();
    l->text(text);
    l->fontSize(fontSize);
    l->width(800);
    l->height(static_cast<float>(fontSize) + 8);
    l->depth(2);
    return l;
}

// Every scene makes sure the application-lifetime objects exist.
void Initializer(engine::Engine& e) {
    auto* gi = UiObject(e, "GameInitializer")->AddComponent<GameInitializer>();
    gi->m_GameManager = "GameManager";
    gi->m_AdsManager = "AdsManager";
}
}  // namespace

void ShellScenes::BuildModeScene(engine::Engine& e) {
    Initializer(e);
    UiCamera(e, {0.16f, 0.38f, 0.30f, 1});
    Title(e, "Tallyhop Slate", 190, 64);

    auto* button = UiObject(e, "OpenSlateButton");
    button->localPosition({0, -40, 0});
    auto* s = button->AddComponent<ui::Sprite>();
    s->spriteName("Play_Button");
    s->width(240);
    s->height(240);
    s->depth(10);
    button->AddComponent<ui::BoxCollider>()->size({260, 260});

    // Top left, where the slate has its sound button too, also after a resize; the toggle
    // starts off and the screen sets it from the stored preference.
    auto* sound = UiObject(e, "SoundButton");
    auto* anchor = sound->AddComponent<ui::ScreenAnchor>();
    anchor->side = {-1, 1};
    anchor->offset = {80, -80};
    anchor->Place();
    auto* soundSprite = sound->AddComponent<ui::Sprite>();
    soundSprite->spriteName("Sound_Off_Button");
    soundSprite->width(120);
    soundSprite->height(120);
    soundSprite->depth(10);
    sound->AddComponent<ui::BoxCollider>()->size({140, 140});
    auto* soundToggle = sound->AddComponent<ui::Toggle>();
    soundToggle->depth(10);
    engine::Handle<ui::Sprite> soundHandle(soundSprite);
    soundToggle->onChange.Add([soundHandle](bool on) {
        if (auto* sprite = soundHandle.get()) sprite->spriteName(on ? "Sound_On_Button" : "Sound_Off_Button");
    });

    auto* script = UiObject(e, "ModeScreen")->AddComponent<ModeSceneScript>();
    script->m_OpenSlateButton = button;
    script->m_SoundButton = sound;
    script->m_LoopBGSoundManager = Loop_BG_Sound_Manager::OBJECT_NAME;
}

void ShellScenes::BuildLoadingScene(engine::Engine& e) {
    Initializer(e);
    UiCamera(e, {0.16f, 0.38f, 0.30f, 1});
    auto* label = Title(e, "Loading...", 0, 48);
    label->gameObject()->name("lbl_Loading");
    UiObject(e, "LoadingScreen")->AddComponent<LoadingSceneScript>();
}
