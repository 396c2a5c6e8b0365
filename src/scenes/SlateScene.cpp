#include "scenes/SlateScene.h"

#include <memory>
#include <string>

#include "board/ChalkSlateDrawLine.h"
#include "board/ChalkSlateScript.h"
#include "board/ChooseColorScript.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Toggle.h"

namespace scenes {
namespace {
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kUiHeight = 720.0f;  // UI units from the bottom to the top of the screen
constexpr float kBand = 95.0f;       // side bands that hold the palette and the buttons
constexpr float kLeftSlot = 80.0f;   // 9 items down the left band
constexpr float kRightSlot = 72.0f;  // 10 items down the right band

// Drawing order, bottom to top. Strokes ("foreground" sorting layer) fall between the pages
// and the dot.
constexpr int kDepthBackground = 0;
constexpr int kDepthDot = 30;
constexpr int kDepthOutline = 39;
constexpr int kDepthButton = 40;
constexpr int kDepthButtonDetail = 41;
constexpr int kDepthDusterOverlay = 50;
constexpr int kDepthDuster = 51;
constexpr int kDepthPicker = 70;

struct SpriteSize {
    const char* name;
    int width, height;
};
constexpr SpriteSize kSprites[] = {
    {"Crayon_Red", 72, 38},    {"Crayon_Yellow", 72, 38},    {"Crayon_Blue", 72, 38},
    {"Crayon_Purple", 72, 38}, {"Crayon_Orange", 72, 38},    {"Crayon_Green", 72, 38},
    {"Crayon_Custom", 72, 38}, {"Crayon_Outline", 78, 44},   {"Edit_Button", 64, 64},
    {"Sound_Button", 64, 64},  {"Play_Button", 64, 64},      {"Recording_Button", 64, 64},
    {"Loop_Button", 64, 64},   {"Duster_Button", 64, 64},    {"Undo_Button", 64, 64},
    {"Size_Crayon", 72, 34},   {"Size_Line", 44, 3},         {"Dot_Indicator", 24, 24},
    {"Duster", 200, 120},      {"Duster_Overlay", 4, 4},     {"Picker_Panel", 560, 380},
    {"Color_Swatch", 240, 80}, {"Slider_Red", 360, 24},      {"Slider_Green", 360, 24},
    {"Slider_Blue", 360, 24},  {"Slider_Thumb", 40, 40},     {"Close_Button", 56, 56},
};

ui::Sprite* AddSprite(GameObject* o, const std::string& sprite, int depth) {
    auto* s = o->AddComponent<ui::Sprite>();
    s->spriteName(sprite);
    s->MakePixelPerfect();
    s->depth(depth);
    return s;
}

GameObject* Button(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& sprite,
                   Vec3 position, Vec2 collider, int depth = kDepthButton) {
    auto* o = e.Create(name, parent);
    o->localPosition(position);
    AddSprite(o, sprite, depth);
    o->AddComponent<ui::BoxCollider>()->size(collider);
    return o;
}

ui::Label* AddLabel(engine::Engine& e, GameObject* parent, const std::string& text, Vec3 position, int fontSize,
                    int depth) {
    auto* o = e.Create("Label", parent);
    o->localPosition(position);
    auto* l = o->AddComponent<ui::Label>();
    l->text(text);
    l->fontSize(fontSize);
    l->width(90);
    l->height(static_cast<float>(fontSize) + 4);
    l->depth(depth);
    return l;
}

ui::Slider* ChannelSlider(engine::Engine& e, GameObject* panel, const std::string& name, const std::string& track,
                          float y) {
    constexpr float kWidth = 360;
    auto* o = e.Create(name, panel);
    o->localPosition({-40, y, 0});
    auto* slider = o->AddComponent<ui::Slider>();
    slider->width(kWidth);
    slider->height(40);
    slider->depth(kDepthPicker + 1);
    o->AddComponent<ui::BoxCollider>()->size({kWidth, 56});
    AddSprite(e.Create("Track", o), track, kDepthPicker + 1);
    auto* thumb = e.Create("Thumb", o);
    AddSprite(thumb, "Slider_Thumb", kDepthPicker + 2);
    thumb->localPosition({-kWidth / 2, 0, 0});
    engine::ObjectHandle thumbHandle(thumb);
    slider->onChange.Add([thumbHandle, kWidth](float v) {
        if (auto* t = thumbHandle.get()) t->localPosition({(v - 0.5f) * kWidth, 0, 0});
    });
    return slider;
}

ui::Label* ChannelLabel(engine::Engine& e, GameObject* panel, const std::string& name, float y) {
    auto* o = e.Create(name, panel);
    o->localPosition({200, y, 0});
    auto* l = o->AddComponent<ui::Label>();
    l->width(80);
    l->height(40);
    l->fontSize(28);
    l->depth(kDepthPicker + 2);
    return l;
}

ChooseColorScript* BuildPicker(engine::Engine& e, GameObject* parent) {
    auto* panel = e.Create("ChooseColorPanel", parent);
    AddSprite(panel, "Picker_Panel", kDepthPicker);
    // Swallows taps that would reach the slate's buttons through the panel.
    panel->AddComponent<ui::BoxCollider>()->size({560, 380});
    auto* picker = panel->AddComponent<ChooseColorScript>();

    auto* swatch = e.Create("ColorDisplay", panel);
    swatch->localPosition({0, 120, 0});
    picker->ColorDisplay = AddSprite(swatch, "Color_Swatch", kDepthPicker + 1);
    picker->RedSlider = ChannelSlider(e, panel, "RedSlider", "Slider_Red", 20);
    picker->GreenSlider = ChannelSlider(e, panel, "GreenSlider", "Slider_Green", -60);
    picker->BlueSlider = ChannelSlider(e, panel, "BlueSlider", "Slider_Blue", -140);
    picker->RedValue = ChannelLabel(e, panel, "RedValue", 20);
    picker->GreenValue = ChannelLabel(e, panel, "GreenValue", -60);
    picker->BlueValue = ChannelLabel(e, panel, "BlueValue", -140);
    picker->m_Close = Button(e, panel, "Close", "Close_Button", {240, 150, 0}, {72, 72}, kDepthPicker + 3);
    panel->SetActive(false);
    return picker;
}
}  // namespace

void SlateScene::RegisterSprites() {
    for (const auto& s : kSprites) ui::SpriteAtlas::Register(s.name, s.width, s.height);
}

void SlateScene::Build(engine::Engine& e) {
    const float width = static_cast<float>(e.screenWidth()) * kUiHeight / static_cast<float>(e.screenHeight());

    // The drawing world: strokes in drawing-camera units under an untransformed parent.
    auto* drawCamera = e.Create("DrawCamera")->AddComponent<engine::Camera>();
    drawCamera->orthographicSize(1);
    drawCamera->cullingMask(1u << 0);
    drawCamera->depth(0);
    drawCamera->clearsScreen(true);
    auto* strokes = e.Create("Parent");

    auto* uiRoot = e.Create("UIRoot");
    uiRoot->layer(UI_LAYER);
    auto* uiCamera = e.Create("UICamera", uiRoot)->AddComponent<engine::Camera>();
    uiCamera->orthographicSize(kUiHeight / 2);
    uiCamera->cullingMask(1u << UI_LAYER);
    uiCamera->depth(1);

    auto* panelObject = e.Create("UIPanel", uiRoot);
    auto* panel = panelObject->AddComponent<ui::Panel>();
    panel->width(width);
    panel->height(kUiHeight);

    auto* background = e.Create("BackGround", panelObject)->AddComponent<ui::TextureWidget>();
    background->width(width);
    background->height(kUiHeight);
    background->depth(kDepthBackground);
    // A named texture without pixels: the renderer paints the slate board for it.
    background->mainTexture(std::make_shared<ui::Texture>(ui::Texture{"Slate", 0, 0, {}, 1}));

    auto* slate = e.Create("ChalkSlate", panelObject);
    auto* screen = slate->AddComponent<ChalkSlateScript>();
    auto* canvas = slate->AddComponent<ChalkSlateDrawLine>();

    auto* dot = e.Create("DotIndicator", slate);
    AddSprite(dot, "Dot_Indicator", kDepthDot);
    dot->SetActive(false);

    // Left band, top to bottom: sound, edit, the seven colour crayons.
    const float left = -width / 2 + kBand / 2;
    auto leftY = [](int i) { return kUiHeight / 2 - kLeftSlot / 2 - kLeftSlot * static_cast<float>(i); };
    const Vec2 roundLeft{90, 76};
    // Marked crayons grow up to 1.2 wide: 78 still fits the band.
    const Vec2 crayon{78, 56};
    auto* sound = Button(e, slate, "ExitButton", "Sound_Button", {left, leftY(0), 0}, roundLeft);
    sound->AddComponent<ui::Toggle>()->depth(kDepthButton);
    screen->m_ExitButton = sound;
    canvas->m_EditButton = Button(e, slate, "EditButton", "Edit_Button", {left, leftY(1), 0}, roundLeft);
    auto* custom = Button(e, slate, "ChooseColorButton", "Crayon_Custom", {left, leftY(2), 0}, crayon);
    auto* outline = e.Create("ChooseColorOutterLine", custom);
    AddSprite(outline, "Crayon_Outline", kDepthOutline);
    outline->SetActive(false);
    canvas->m_ChooseColorButton = custom;
    canvas->m_ChooseColorOutterLine = outline;
    canvas->m_RedColorButton = Button(e, slate, "RedColorButton", "Crayon_Red", {left, leftY(3), 0}, crayon);
    canvas->m_YellowColorButton = Button(e, slate, "YellowColorButton", "Crayon_Yellow", {left, leftY(4), 0}, crayon);
    canvas->m_BlueColorButton = Button(e, slate, "BlueColorButton", "Crayon_Blue", {left, leftY(5), 0}, crayon);
    canvas->m_PurpleColorButton = Button(e, slate, "PurpleColorButton", "Crayon_Purple", {left, leftY(6), 0}, crayon);
    canvas->m_OrangeColorButton = Button(e, slate, "OrangeColorButton", "Crayon_Orange", {left, leftY(7), 0}, crayon);
    canvas->m_GreenColorButton = Button(e, slate, "GreenColorButton", "Crayon_Green", {left, leftY(8), 0}, crayon);

    // Right band, top to bottom: play, loop, wipe, undo, the six width crayons.
    const float right = width / 2 - kBand / 2;
    auto rightY = [](int i) { return kUiHeight / 2 - kRightSlot / 2 - kRightSlot * static_cast<float>(i); };
    const Vec2 roundRight{90, 68};
    auto* play = Button(e, slate, "PlayButton", "Play_Button", {right, rightY(0), 0}, roundRight);
    AddLabel(e, play, "Play", {0, -26, 0}, 16, kDepthButtonDetail);
    canvas->m_PlayButton = play;
    canvas->m_PlayButtonImage = play->GetComponent<ui::Sprite>();
    auto* loop = Button(e, slate, "PlayInLoopButton", "Loop_Button", {right, rightY(1), 0}, roundRight);
    AddLabel(e, loop, "Loop OFF", {0, -26, 0}, 16, kDepthButtonDetail);
    canvas->m_PlayInLoopButton = loop;
    canvas->m_ReplayButton = Button(e, slate, "ReplayButton", "Duster_Button", {right, rightY(2), 0}, roundRight);
    canvas->m_UndoButton = Button(e, slate, "UndoButton", "Undo_Button", {right, rightY(3), 0}, roundRight);
    engine::ObjectHandle* sizes[] = {&canvas->m_Size1_Button, &canvas->m_Size2_Button, &canvas->m_Size3_Button,
                                     &canvas->m_Size4_Button, &canvas->m_Size5_Button, &canvas->m_Size6_Button};
    for (int n = 1; n <= 6; ++n) {
        auto* size = Button(e, slate, "Size" + std::to_string(n) + "_Button", "Size_Crayon",
                            {right, rightY(3 + n), 0}, {78, 52});
        // The stroke width it gives, drawn on the crayon.
        auto* stripe = AddSprite(e.Create("Width", size), "Size_Line", kDepthButtonDetail);
        stripe->height(3.0f * static_cast<float>(n));
        stripe->color({0.15f, 0.15f, 0.15f, 1});
        *sizes[n - 1] = size;
    }

    // The duster and its overlay wait hidden for a wipe.
    auto* overlay = e.Create("BlackDusterBg", slate);
    auto* overlaySprite = AddSprite(overlay, "Duster_Overlay", kDepthDusterOverlay);
    overlaySprite->width(width);
    overlaySprite->height(kUiHeight);
    overlaySprite->color({0, 0, 0, 1});
    overlaySprite->alpha(0);
    overlay->SetActive(false);
    auto* duster = e.Create("MovingDuster", slate);
    duster->localPosition({454, 137, 0});
    AddSprite(duster, "Duster", kDepthDuster);
    duster->SetActive(false);

    auto* picker = BuildPicker(e, panelObject);

    canvas->chooseColorScript = picker;
    canvas->_WriteSceenScript = screen;
    canvas->m_UIPanel = panel;
    canvas->m_DotIndicator = dot;
    canvas->m_MovingDuster = duster;
    canvas->m_BlackDusterBg = overlay;
    canvas->_material = std::make_shared<engine::Material>(engine::Material{"Chalk", {1, 1, 1, 1}});
    canvas->MyCamera = drawCamera;
    canvas->m_Parent = strokes;
}

void RegisterSlateScene() {
    SlateScene::RegisterSprites();
    engine::SceneRegistry::Register(SlateScene::NAME, [](engine::Engine& e) { SlateScene::Build(e); });
}

}  // namespace scenes
