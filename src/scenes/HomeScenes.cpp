#include "scenes/HomeScenes.h"

#include <algorithm>
#include <memory>
#include <string>

#include "board/GalleryCardScript.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutItem.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Toggle.h"
#include "scenes/SpriteArt.h"
#include "shell/AdsController.h"
#include "shell/GameInitializer.h"
#include "shell/LoadingSceneScript.h"
#include "shell/Loop_BG_Sound_Manager.h"
#include "shell/ModeSceneScript.h"
#include "shell/ShellScenes.h"

namespace scenes {

namespace {
using engine::GameObject;

// The UI camera, kept at the view of the screen it is on; the screen's layout on it.
ui::ScreenLayout* UiCamera(engine::Engine& e, engine::Color background) {
    auto* o = e.Create("UICamera");
    o->layer(ShellScenes::UI_LAYER);
    auto* cam = o->AddComponent<engine::Camera>();
    cam->cullingMask(1u << ShellScenes::UI_LAYER);
    cam->clearsScreen(true);
    cam->backgroundColor(background);
    auto* layout = o->AddComponent<ui::ScreenLayout>();
    layout->camera = cam;
    layout->reserveTop = AdsController::BANNER_STRIP;
    return layout;
}

GameObject* UiObject(engine::Engine& e, const std::string& name, GameObject* parent = nullptr) {
    auto* o = e.Create(name, parent);
    o->layer(ShellScenes::UI_LAYER);
    return o;
}

ui::Label* Title(engine::Engine& e, engine::Text text, float y, int fontSize, float width = 800) {
    auto* o = UiObject(e, "Title");
    o->localPosition({0, y, 0});
    auto* l = o->AddComponent<ui::Label>();
    l->text(std::move(text));
    l->fontSize(fontSize);
    l->width(width);
    l->height(static_cast<float>(fontSize) + 8);
    l->depth(2);
    return l;
}

// A card of the home row: a white card with a picture (a painted sprite) and, where given, a
// big mark drawn on it. The card itself takes the tap.
constexpr float kCardSize = 300;
constexpr float kCardGap = 48;
constexpr float kMargin = 16;
constexpr float kSoundSize = 190;  // the sound button's collider
constexpr float kTitleWidth = 520, kTitleHeight = 64;

GameObject* HomeCard(engine::Engine& e, GameObject* row, const std::string& name, const std::string& picture,
                     const std::string& mark = "") {
    auto* card = UiObject(e, name, row);
    auto* back = card->AddComponent<ui::Sprite>();
    back->spriteName("Letter_Button_BG_1");
    back->width(kCardSize);
    back->height(kCardSize);
    back->depth(10);
    card->AddComponent<ui::BoxCollider>()->size({kCardSize, kCardSize});
    card->AddComponent<ui::LayoutItem>()->size = {kCardSize, kCardSize};
    auto* image = UiObject(e, name + "Picture", card);
    auto* s = image->AddComponent<ui::Sprite>();
    s->spriteName(picture);
    s->width(kCardSize - 60);
    s->height(mark.empty() ? (kCardSize - 60) * 9 / 16 : kCardSize - 60);
    s->depth(11);
    if (!mark.empty()) {
        auto* l = UiObject(e, name + "Mark", card)->AddComponent<ui::Label>();
        l->text(mark);
        l->fontSize(150);
        l->width(kCardSize - 40);
        l->height(170);
        l->color({0.1f, 0.16f, 0.35f, 1});
        l->depth(12);
    }
    return card;
}

// A round button for a corner of the home screen, its collider larger than its picture.
GameObject* CornerButton(engine::Engine& e, const std::string& name, const std::string& sprite) {
    auto* button = UiObject(e, name);
    auto* picture = button->AddComponent<ui::Sprite>();
    picture->spriteName(sprite);
    picture->width(150);
    picture->height(150);
    picture->depth(10);
    button->AddComponent<ui::BoxCollider>()->size({kSoundSize, kSoundSize});
    return button;
}

// The home screen for a frame: the sound button in the top left corner, the grown-up's language
// button in the top right one, the title between them where the row has room for all three, else
// under them, and the cards below, wrapped as they fit.
void LayOutHome(const ui::ScreenLayout::Frame& frame, GameObject* sound, GameObject* language, GameObject* title,
                ui::FlowLayout* cards) {
    const ui::Rect room = frame.content.Inset(kMargin);
    sound->localPosition({room.left + kSoundSize / 2, room.top - kSoundSize / 2, 0});
    language->localPosition({room.right - kSoundSize / 2, room.top - kSoundSize / 2, 0});
    const bool beside = room.width() - 2 * (kSoundSize + kCardGap) >= kTitleWidth;
    const float titleY = beside ? room.top - kSoundSize / 2 : room.top - kSoundSize - kCardGap / 2 - kTitleHeight / 2;
    title->localPosition({room.centre().x, titleY, 0});
    const float below = beside ? kSoundSize + kCardGap / 2 : kSoundSize + kCardGap + kTitleHeight;
    cards->Arrange(room.BelowTop(below + kCardGap / 2));
}

// Every scene makes sure the application-lifetime objects exist.
void Initializer(engine::Engine& e) {
    // The two managers are given by name and not as objects, as no builder in this file creates
    // them.
    auto* gi = UiObject(e, "GameInitializer")->AddComponent<GameInitializer>();
    gi->m_GameManager = "GameManager";
    gi->m_AdsManager = "AdsManager";
}
}  // namespace

void HomeScenes::BuildModeScene(engine::Engine& e) {
    Initializer(e);
    auto* screen = UiCamera(e, {0.16f, 0.38f, 0.30f, 1});
    // TRANSLATORS: the app's name, the home screen's title.
    auto* title = Title(e, engine::Text::Tr("Tallyhop Slate"), 250, 56, kTitleWidth)->gameObject();

    // ---- The home cards: big pictures, one call each, laid out by their container.
    auto* cards = UiObject(e, "HomeCards");
    auto* flow = cards->AddComponent<ui::FlowLayout>();
    flow->gap = kCardGap;
    auto* slateCard = HomeCard(e, cards, "OpenSlateButton", "Card_Slate");
    auto* lettersCard = HomeCard(e, cards, "OpenLettersButton", "Card_Letters_Page", "Aa");
    // The gallery: a card of its own kind, showing the newest drawing.
    auto* card = UiObject(e, "GalleryButton", cards);
    auto* frame = card->AddComponent<ui::Sprite>();
    frame->spriteName("Card_Bg");
    frame->width(kCardSize);
    frame->height(kCardSize);
    frame->color({0.99f, 0.96f, 0.86f, 1});
    frame->depth(10);
    card->AddComponent<ui::BoxCollider>()->size({kCardSize, kCardSize});
    card->AddComponent<ui::LayoutItem>()->size = {kCardSize, kCardSize};
    auto* pictureObject = UiObject(e, "Picture", card);
    pictureObject->localPosition({0, 22, 0});
    auto* picture = pictureObject->AddComponent<ui::TextureWidget>();
    picture->width(276);
    picture->height(182);
    picture->depth(11);
    picture->mainTexture(std::make_shared<ui::Texture>(ui::Texture{"Slate", 0, 0, {}, 1}));
    auto* caption = UiObject(e, "Label", card);
    caption->localPosition({0, -100, 0});
    auto* captionLabel = caption->AddComponent<ui::Label>();
    // TRANSLATORS: the gallery of the child's kept drawings.
    captionLabel->text(engine::Text::Tr("My drawings"));
    captionLabel->fontSize(34);
    captionLabel->width(280);
    captionLabel->height(42);
    captionLabel->color({0.12f, 0.12f, 0.12f, 1});
    captionLabel->depth(12);
    auto* gallery = card->AddComponent<GalleryCardScript>();
    gallery->tex_Picture = picture;
    gallery->m_GalleryScene = ShellScenes::GALLERY_SCENE;
    // ---- End of the home cards.

    // Top left, where the slate has its sound button too; the toggle starts off and the
    // screen sets it from the stored preference.
    auto* sound = CornerButton(e, "SoundButton", "Sound_Off_Button");
    auto* soundSprite = sound->GetComponent<ui::Sprite>();
    auto* soundToggle = sound->AddComponent<ui::Toggle>();
    soundToggle->depth(10);
    engine::Handle<ui::Sprite> soundHandle(soundSprite);
    soundToggle->onChange.Add([soundHandle](bool on) {
        if (auto* sprite = soundHandle.get()) sprite->spriteName(on ? "Sound_On_Button" : "Sound_Off_Button");
    });

    // The top right corner: the screens' language, for a grown-up (the parental gate asks first).
    auto* language = CornerButton(e, "LanguageButton", "Language_Button");

    engine::ObjectHandle soundObject(sound), languageObject(language), titleObject(title);
    engine::Handle<ui::FlowLayout> cardsLayout(flow);
    screen->onLayout = [soundObject, languageObject, titleObject, cardsLayout](const ui::ScreenLayout::Frame& view) {
        auto *s = soundObject.get(), *l = languageObject.get(), *t = titleObject.get();
        auto* c = cardsLayout.get();
        if (s && l && t && c) LayOutHome(view, s, l, t, c);
    };
    screen->Apply();

    auto* script = UiObject(e, "ModeScreen")->AddComponent<ModeSceneScript>();
    script->m_OpenSlateButton = slateCard;
    script->m_OpenLettersButton = lettersCard;
    script->m_SoundButton = sound;
    script->m_LanguageButton = language;
    script->m_LoopBGSoundManager = Loop_BG_Sound_Manager::OBJECT_NAME;
}

void HomeScenes::BuildLoadingScene(engine::Engine& e) {
    Initializer(e);
    UiCamera(e, {0.16f, 0.38f, 0.30f, 1});
    auto* label = Title(e, engine::Text::Tr("Loading..."), 0, 48);
    label->gameObject()->name("lbl_Loading");
    UiObject(e, "LoadingScreen")->AddComponent<LoadingSceneScript>();
}

void RegisterHomeScenes() {
    SpriteArt::Register();
    engine::SceneRegistry::Register(ShellScenes::MODE_SCENE, HomeScenes::BuildModeScene);
    engine::SceneRegistry::Register(ShellScenes::LOADING_SCENE, HomeScenes::BuildLoadingScene);
}

}  // namespace scenes
