/*
 * Builds the mode scene and the loading scene in code. Each builder first adds the initializer and
 * a camera, then the visible objects, and last the screen script. Everything visible is made
 * through UiObject, which puts it on the one layer the camera draws. The mode scene's script
 * receives its buttons as handles, and the gallery card's script receives the picture widget.
 */
#include "shell/ShellScenes.h"

#include <algorithm>
#include <memory>
#include <string>

#include "board/GalleryCardScript.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenAnchor.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Toggle.h"
#include "shell/GameInitializer.h"
#include "shell/LoadingSceneScript.h"
#include "shell/Loop_BG_Sound_Manager.h"
#include "shell/ModeSceneScript.h"

namespace {
using engine::GameObject;

// An orthographic size of 360 is half the view's height, so the screen is 720 units high whatever
// its resolution. The mask has only the bit of UI_LAYER (1 << 5 = 32), so objects on other layers
// are not drawn.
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

// The box is 8 units taller than the font, so size 64 gives a height of 72. The label is returned
// so that the caller can adjust it or its object.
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
    // These names must match the templates registered in RegisterTemplates.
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
    // The touch area is larger than the 240-unit picture, leaving a margin of 10 on each side.
    button->AddComponent<ui::BoxCollider>()->size({260, 260});

    // Top left, where the slate has its sound button too, also after a resize; the toggle
    // starts off and the screen sets it from the stored preference.
    auto* sound = UiObject(e, "SoundButton");
    auto* anchor = sound->AddComponent<ui::ScreenAnchor>();
    anchor->side = {-1, 1};
    anchor->offset = {80, -80};
    // Places the button now, from the side and offset just set: 80 units in from the left and top
    // edges.
    anchor->Place();
    auto* soundSprite = sound->AddComponent<ui::Sprite>();
    // Must agree with the toggle's starting state, since the picture is otherwise changed only by
    // the callback below.
    soundSprite->spriteName("Sound_Off_Button");
    soundSprite->width(120);
    soundSprite->height(120);
    soundSprite->depth(10);
    sound->AddComponent<ui::BoxCollider>()->size({140, 140});
    auto* soundToggle = sound->AddComponent<ui::Toggle>();
    soundToggle->depth(10);
    // The callback holds a handle, not a raw pointer, so a change after the sprite is gone does
    // nothing.
    engine::Handle<ui::Sprite> soundHandle(soundSprite);
    soundToggle->onChange.Add([soundHandle](bool on) {
        if (auto* sprite = soundHandle.get()) sprite->spriteName(on ? "Sound_On_Button" : "Sound_Off_Button");
    });

    // The gallery: a big picture card right of the slate button, showing the newest drawing.
    auto* card = UiObject(e, "GalleryButton");
    // The visible width in UI units; max keeps a zero screen height from dividing. At 1024 by 768
    // it is 960, so the card's centre goes to 480 - 190 = 290. Half the card is 150 wide, which
    // leaves 40 units to the right edge. At 1280 by 720 the limit of 400 applies. This is computed
    // once, when the scene is built.
    const float width = 720.0f * static_cast<float>(e.screenWidth()) / static_cast<float>(std::max(1, e.screenHeight()));
    card->localPosition({std::min(400.0f, width / 2 - 190), -40, 0});
    auto* frame = card->AddComponent<ui::Sprite>();
    frame->spriteName("Card_Bg");
    frame->width(300);
    frame->height(270);
    frame->color({0.99f, 0.96f, 0.86f, 1});
    frame->depth(10);
    card->AddComponent<ui::BoxCollider>()->size({300, 270});
    auto* pictureObject = UiObject(e, "Picture", card);
    pictureObject->localPosition({0, 22, 0});
    auto* picture = pictureObject->AddComponent<ui::TextureWidget>();
    picture->width(276);
    picture->height(182);
    // Depths 10, 11 and 12 put the picture over the frame and the caption over both.
    picture->depth(11);
    picture->mainTexture(std::make_shared<ui::Texture>(ui::Texture{"Slate", 0, 0, {}, 1}));
    auto* caption = UiObject(e, "Label", card);
    caption->localPosition({0, -100, 0});
    auto* captionLabel = caption->AddComponent<ui::Label>();
    captionLabel->text("My drawings");
    captionLabel->fontSize(34);
    captionLabel->width(280);
    captionLabel->height(42);
    captionLabel->color({0.12f, 0.12f, 0.12f, 1});
    captionLabel->depth(12);
    auto* gallery = card->AddComponent<GalleryCardScript>();
    gallery->tex_Picture = picture;
    gallery->m_GalleryScene = GALLERY_SCENE;

    auto* script = UiObject(e, "ModeScreen")->AddComponent<ModeSceneScript>();
    script->m_OpenSlateButton = button;
    script->m_SoundButton = sound;
    script->m_LoopBGSoundManager = Loop_BG_Sound_Manager::OBJECT_NAME;
}

void ShellScenes::BuildLoadingScene(engine::Engine& e) {
    Initializer(e);
    UiCamera(e, {0.16f, 0.38f, 0.30f, 1});
    auto* label = Title(e, "Loading...", 0, 48);
    // Title names its object "Title"; after this it is found as "lbl_Loading".
    label->gameObject()->name("lbl_Loading");
    UiObject(e, "LoadingScreen")->AddComponent<LoadingSceneScript>();
}
