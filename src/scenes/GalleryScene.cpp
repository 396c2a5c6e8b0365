#include "scenes/GalleryScene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "board/DrawingStore.h"
#include "board/GalleryScript.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Texture.h"
#include "platform/ui/TextureWidget.h"
#include "scenes/SlateScene.h"
#include "shell/GameInitializer.h"
#include "shell/GameManager.h"
#include "shell/ShellRegistration.h"
#include "shell/ShellScenes.h"

namespace scenes {
namespace {
using engine::GameObject;
using engine::Vec3;

constexpr float kUiHeight = 720.0f;
constexpr float kBand = 95.0f;  // the slate's side bands
constexpr engine::Color kBoard{0.16f, 0.38f, 0.30f, 1};
constexpr engine::Color kCard{0.99f, 0.96f, 0.86f, 1};
constexpr engine::Color kInk{0.12f, 0.12f, 0.12f, 1};  // on kCard: about 16:1
constexpr float kCardWidth = 316, kCardHeight = 256;

GameObject* UiObject(engine::Engine& e, const std::string& name, GameObject* parent, Vec3 at = {0, 0, 0}) {
    auto* o = e.Create(name, parent);
    o->layer(GalleryScene::UI_LAYER);
    o->localPosition(at);
    return o;
}

ui::Label* AddLabel(engine::Engine& e, GameObject* parent, const std::string& text, Vec3 at, int size, float width,
                    engine::Color color, int depth) {
    auto* l = UiObject(e, "Label", parent, at)->AddComponent<ui::Label>();
    l->text(text);
    l->fontSize(size);
    l->width(width);
    l->height(static_cast<float>(size) + 8);
    l->color(color);
    l->depth(depth);
    return l;
}

GameObject* Button(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& sprite, Vec3 at,
                   float spriteSize, engine::Vec2 collider, int depth) {
    auto* o = UiObject(e, name, parent, at);
    auto* s = o->AddComponent<ui::Sprite>();
    s->spriteName(sprite);
    s->width(spriteSize);
    s->height(spriteSize);
    s->depth(depth);
    o->AddComponent<ui::BoxCollider>()->size(collider);
    return o;
}

// A button of the viewer, in a side band, named under its icon.
GameObject* BandButton(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& sprite,
                       float x, float y, const std::string& text) {
    auto* o = Button(e, parent, name, sprite, {x, y, 0}, 76, {kBand, 150}, 40);
    AddLabel(e, o, text, {0, -54, 0}, 18, kBand, {1, 1, 1, 1}, 41);
    return o;
}
}  // namespace

void GalleryScene::Build(engine::Engine& e) {
    const float width = static_cast<float>(e.screenWidth()) * kUiHeight / static_cast<float>(std::max(1, e.screenHeight()));

    auto* initializer = e.Create("GameInitializer")->AddComponent<GameInitializer>();
    initializer->m_GameManager = GameManager::OBJECT_NAME;
    initializer->m_AdsManager = GameInitializer::ADS_MANAGER_NAME;

    // The open drawing's strokes, in the slate's drawing units, where they lay on the slate.
    auto* drawCamera = e.Create("DrawCamera")->AddComponent<engine::Camera>();
    drawCamera->orthographicSize(1);
    drawCamera->cullingMask(1u << 0);
    drawCamera->depth(0);
    drawCamera->clearsScreen(true);
    drawCamera->backgroundColor(kBoard);
    auto* strokes = e.Create("ViewerStrokes");

    auto* root = UiObject(e, "UIRoot", nullptr);
    auto* uiCamera = UiObject(e, "UICamera", root)->AddComponent<engine::Camera>();
    uiCamera->orthographicSize(kUiHeight / 2);
    uiCamera->cullingMask(1u << UI_LAYER);
    uiCamera->depth(1);

    auto* script = UiObject(e, "Gallery", root)->AddComponent<GalleryScript>();
    script->m_HomeScene = ShellScenes::MODE_SCENE;
    script->m_SlateScene = SlateScene::NAME;
    script->m_Strokes = strokes;
    script->m_DrawCamera = drawCamera;
    script->_material = std::make_shared<engine::Material>(engine::Material{"Chalk", {1, 1, 1, 1}});

    // The cards.
    auto* grid = UiObject(e, "Grid", root);
    script->m_Grid = grid;
    // Below the banner advert.
    AddLabel(e, grid, "My drawings", {0, 262, 0}, 44, 600, {1, 1, 1, 1}, 5);
    script->m_BackButton = Button(e, grid, "BackButton", "Home_Button", {-width / 2 + 100, 262, 0}, 120, {190, 150}, 10);
    const float column = std::min(345.0f, (width - 260 - kCardWidth) / 2);
    for (int i = 0; i < GalleryScript::CARDS; ++i) {
        const float x = column * static_cast<float>(i % 3 - 1);
        const float y = i < 3 ? 82.0f : -190.0f;
        auto* card = UiObject(e, "Card" + std::to_string(i + 1), grid, {x, y, 0});
        auto* frame = card->AddComponent<ui::Sprite>();
        frame->spriteName("Card_Bg");
        frame->width(kCardWidth);
        frame->height(kCardHeight);
        frame->color(kCard);
        frame->depth(10);
        card->AddComponent<ui::BoxCollider>()->size({kCardWidth, kCardHeight});
        auto* picture = UiObject(e, "Picture", card, {0, 20, 0})->AddComponent<ui::TextureWidget>();
        picture->width(DrawingStore::THUMB_WIDTH);
        picture->height(DrawingStore::THUMB_HEIGHT);
        picture->depth(11);
        AddLabel(e, card, "", {0, -104, 0}, 22, kCardWidth - 16, kInk, 12)->gameObject()->name("When");
        script->m_Cards.emplace_back(card);
    }
    const float edge = width / 2 - 62;
    script->m_PrevButton = Button(e, grid, "PrevButton", "Prev_Button", {-edge, -54, 0}, 96, {110, 220}, 10);
    AddLabel(e, script->m_PrevButton.get(), "<", {0, 0, 0}, 64, 90, kInk, 11);
    script->m_NextButton = Button(e, grid, "NextButton", "Next_Button", {edge, -54, 0}, 96, {110, 220}, 10);
    AddLabel(e, script->m_NextButton.get(), ">", {0, 0, 0}, 64, 90, kInk, 11);
    script->lbl_Page = AddLabel(e, grid, "", {0, -341, 0}, 24, 300, {1, 1, 1, 1}, 5);
    script->lbl_Empty = AddLabel(e, grid, "No drawings yet: a wiped slate keeps its drawing here.", {0, 0, 0}, 32,
                                 width - 200, {1, 1, 1, 1}, 5);

    // One drawing, full size, as on the slate.
    auto* viewer = UiObject(e, "Viewer", root);
    script->m_Viewer = viewer;
    auto* board = UiObject(e, "BackGround", viewer)->AddComponent<ui::TextureWidget>();
    board->width(width);
    board->height(kUiHeight);
    board->depth(0);
    board->mainTexture(std::make_shared<ui::Texture>(ui::Texture{"Slate", 0, 0, {}, 1}));
    script->m_Board = board;
    const float left = -width / 2 + kBand / 2, right = width / 2 - kBand / 2;
    script->m_CloseButton = BandButton(e, viewer, "CloseButton", "Home_Button", left, 250, "Back");
    script->m_DrawOnButton = BandButton(e, viewer, "DrawOnButton", "Edit_Button", left, 70, "Draw");
    script->m_SavePictureButton = BandButton(e, viewer, "SavePictureButton", "Share_Button", right, 250, "Save picture");
    script->m_SaveReplayButton = BandButton(e, viewer, "SaveReplayButton", "Loop_Button", right, 70, "Save replay");
    script->m_DeleteButton = BandButton(e, viewer, "DeleteButton", "Duster_Button", right, -230, "Hold to delete");
}

void RegisterGalleryScene() {
    for (const char* sprite : {"Card_Bg", "Prev_Button", "Next_Button"}) ui::SpriteAtlas::Register(sprite, 4, 4);
    shell::RegisterTemplates();
    engine::SceneRegistry::Register(GalleryScene::NAME, [](engine::Engine& e) { GalleryScene::Build(e); });
}

}  // namespace scenes
