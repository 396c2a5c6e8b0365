#include "scenes/SlateScene.h"

#include <memory>
#include <string>

#include "board/ChalkSlateDrawLine.h"
#include "board/ChalkSlateScript.h"
#include "board/ChooseColorScript.h"
#include "board/GalleryCardScript.h"
#include "db/Database_Sample.h"
#include "menu/GameModeScript.h"
#include "scenes/SlateLayout.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Texture.h"
#include "platform/ui/Toggle.h"
#include "shell/GameInitializer.h"
#include "shell/GameManager.h"
#include "shell/Loop_BG_Sound_Manager.h"
#include "shell/ShellRegistration.h"
#include "shell/ShellScenes.h"

namespace scenes {
namespace {
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kUiHeight = SlateLayout::HEIGHT;  // UI units from the bottom to the top of a landscape screen
constexpr float kBand = SlateLayout::BAND;
constexpr float kLeftSlot = SlateLayout::SLOT;
constexpr float kRightSlot = SlateLayout::SLOT;

// Drawing order, bottom to top. Strokes ("foreground" sorting layer) fall between the pages
// and the dot.
constexpr int kDepthBackground = 0;
constexpr int kDepthWhitePage = 10;
constexpr int kDepthNotebookPage = 11;
constexpr int kDepthDot = 30;
constexpr int kDepthOutline = 39;
constexpr int kDepthButton = 40;
constexpr int kDepthButtonDetail = 41;
constexpr int kDepthDusterOverlay = 50;
constexpr int kDepthDuster = 51;
constexpr int kDepthPreview = 60;
constexpr int kDepthPicker = 70;
constexpr int kDepthMenuOverlay = 80;
constexpr int kDepthMenu = 81;
constexpr int kDepthExitPanel = 90;

// The menu panel, anchored at the right screen edge; closed it lies just off screen.
constexpr float kMenuWidth = 296.0f;
// The tab hangs off the panel's left side; closed it sits in the top slot of the right band.
constexpr float kTabOffset = -GameModeScript::CLOSED_X - kBand / 2;
constexpr float kPreviewSize = SlateLayout::PREVIEW;
// Words on the light panels, pages and entries: dark ink, well over 4.5:1 on each of them.
constexpr engine::Color kInk{0.16f, 0.12f, 0.22f, 1};

struct SpriteSize {
    const char* name;
    int width, height;
};
constexpr SpriteSize kSprites[] = {
    {"Crayon_Red", 72, 38},    {"Crayon_Yellow", 72, 38},    {"Crayon_Blue", 72, 38},
    {"Crayon_Purple", 72, 38}, {"Crayon_Orange", 72, 38},    {"Crayon_Green", 72, 38},
    {"Crayon_Custom", 72, 38}, {"Crayon_Outline", 78, 44},   {"Edit_Button", 64, 64},
    {"Sound_On_Button", 64, 64}, {"Sound_Off_Button", 64, 64},  {"Play_Button", 64, 64},      {"Recording_Button", 64, 64},
    {"Loop_Button", 64, 64},   {"Duster_Button", 64, 64},    {"Undo_Button", 64, 64},
    {"Size_Crayon", 72, 34},   {"Size_Line", 44, 3},         {"Dot_Indicator", 24, 24},
    {"Duster", 200, 120},      {"Duster_Overlay", 4, 4},     {"Picker_Panel", 560, 380},
    {"Color_Swatch", 240, 80}, {"Slider_Red", 360, 24},      {"Slider_Green", 360, 24},
    {"Slider_Blue", 360, 24},  {"Slider_Thumb", 40, 40},     {"Close_Button", 56, 56},
    // Board screen and mode menu.
    {"Home_Button", 64, 64},   {"Exit_Backdrop", 4, 4},      {"Exit_Panel", 520, 300},
    {"Yes_Button", 150, 72},   {"No_Button", 150, 72},       {"Menu_Overlay", 4, 4},
    {"Menu_Panel", 296, 720},  {"Menu_Tab", 56, 64},         {"Menu_Slate", 240, 96},
    {"Menu_English", 240, 96}, {"Menu_Hindi", 240, 96},      {"Menu_Maths", 240, 96},
    {"Share_Button", 96, 96},  {"Rate_Button", 96, 96},      {"ZoomIn_Button", 46, 46},
    {"ZoomOut_Button", 46, 46}, {"White_Page", 4, 4},        {"Page_English", 640, 400},
    {"Label_Plate", 88, 19},
    {"Page_Hindi", 640, 400},  {"Page_Maths", 640, 400},
};

ui::Sprite* AddSprite(GameObject* o, const std::string& sprite, int depth) {
    auto* s = o->AddComponent<ui::Sprite>();
    s->spriteName(sprite);
    s->MakePixelPerfect();
    s->depth(depth);
    return s;
}

// A black sheet over the whole screen, at `alpha`.
ui::Sprite* Shade(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& sprite,
                  int depth, float width, float alpha) {
    auto* s = AddSprite(e.Create(name, parent), sprite, depth);
    s->width(width);
    s->height(kUiHeight);
    s->color({0, 0, 0, 1});
    s->alpha(alpha);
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

// A button's word on a dark plate of its own at the button's foot, so it reads the same over
// the slate, a page or the button's colour.
ui::Label* PlateLabel(engine::Engine& e, GameObject* button, const std::string& text) {
    auto* plate = e.Create("LabelPlate", button);
    plate->localPosition({0, -23, 0});
    AddSprite(plate, "Label_Plate", kDepthButtonDetail);
    auto* l = AddLabel(e, plate, text, {0, 0, 0}, 14, kDepthButtonDetail + 1);
    l->width(84);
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
    l->color(kInk);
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
    picker->m_Close = Button(e, panel, "Close", "Close_Button", {236, 146, 0}, {96, 96}, kDepthPicker + 3);
    panel->SetActive(false);
    return picker;
}

GameModeScript* BuildMenu(engine::Engine& e, GameObject* parent, float width) {
    // Behind the open menu, over everything else: a tap on it closes the menu.
    auto* overlay = Shade(e, parent, "OverLayBg", "Menu_Overlay", kDepthMenuOverlay, width, 0.5f)->gameObject();
    overlay->AddComponent<ui::BoxCollider>()->size({width, kUiHeight});

    auto* anchor = e.Create("ModeMenu", parent);
    anchor->localPosition({width / 2, 0, 0});
    auto* script = anchor->AddComponent<GameModeScript>();
    auto* bg = e.Create("Bg", anchor);
    bg->localPosition({GameModeScript::CLOSED_X, 0, 0});
    AddSprite(bg, "Menu_Panel", kDepthMenu);
    // Swallows taps on the panel between its entries, so they do not close it.
    bg->AddComponent<ui::BoxCollider>()->size({kMenuWidth, kUiHeight});

    const float tabY = kUiHeight / 2 - kRightSlot / 2;
    auto* tab = Button(e, bg, "OpenButton", "Menu_Tab", {kTabOffset, tabY, 0}, {76, 60}, kDepthMenu + 2);
    // Each entry shows a small picture of its page at the left, the word beside it.
    auto entry = [&](const char* name, const char* sprite, const char* text, float y) {
        auto* o = Button(e, bg, name, sprite, {0, y, 0}, {240, 96}, kDepthMenu + 1);
        auto* label = AddLabel(e, o, text, {44, 0, 0}, 28, kDepthMenu + 2);
        label->width(140);
        label->color(kInk);
        return o;
    };
    script->m_Bg = bg;
    script->m_OverLayBg = overlay;
    script->m_OpenButton = tab;
    script->m_ChalkslateButton = entry("ChalkslateButton", "Menu_Slate", "Slate", 272);
    script->m_EnglishButton = entry("EnglishButton", "Menu_English", "English", 166);
    script->m_HindiButton = entry("HindiButton", "Menu_Hindi", "Hindi", 60);
    script->m_MathButton = entry("MathButton", "Menu_Maths", "Maths", -46);
    // The kept drawings, in a scene of their own.
    auto* gallery = entry("GalleryButton", "Menu_Slate", "My drawings", -152);
    gallery->AddComponent<GalleryCardScript>()->m_GalleryScene = ShellScenes::GALLERY_SCENE;
    script->m_ShareButton = Button(e, bg, "ShareButton", "Share_Button", {-64, -264, 0}, {104, 104}, kDepthMenu + 1);
    script->m_RateUsButton = Button(e, bg, "RateUsButton", "Rate_Button", {64, -264, 0}, {104, 104}, kDepthMenu + 1);
    return script;
}

// Over the whole screen, so nothing under it takes a tap while it asks.
void BuildExitPanel(engine::Engine& e, GameObject* parent, float width, ChalkSlateScript& screen) {
    // The backdrop dims beside the box, not under it: the box and its text stay opaque.
    auto* exitPanel = e.Create("Exit_Panel_p3", parent);
    auto* backdrop = Shade(e, exitPanel, "Exit_Backdrop", "Exit_Backdrop", kDepthExitPanel, width, 0.6f);
    backdrop->gameObject()->AddComponent<ui::BoxCollider>()->size({width, kUiHeight});
    auto* box = e.Create("ExitBox", exitPanel);
    AddSprite(box, "Exit_Panel", kDepthExitPanel + 1);
    auto* question = AddLabel(e, box, "Go back to the home screen?", {0, 80, 0}, 32, kDepthExitPanel + 2);
    question->width(480);
    question->color(kInk);
    // A tick and a cross a child tells apart, each with its word under it on the panel; the
    // button takes touches on both.
    auto answer = [&](const char* name, const char* sprite, const char* text, float x) {
        auto* o = e.Create(name, box);
        o->localPosition({x, -40, 0});
        o->AddComponent<ui::BoxCollider>()->size({150, 170});
        auto* icon = AddSprite(o, sprite, kDepthExitPanel + 2);
        icon->width(100);
        icon->height(100);
        auto* word = AddLabel(e, box, text, {x, -113, 0}, 30, kDepthExitPanel + 2);
        word->color(kInk);
        return o;
    };
    screen.m_YesExitButton = answer("YesExitButton", "Yes_Button", "Yes", -110);
    screen.m_NoExitButton = answer("NoExitButton", "No_Button", "No", 110);
    exitPanel->SetActive(false);
    screen.m_Exit_Panel_p3 = exitPanel;
}
}  // namespace

void SlateScene::RegisterSprites() {
    for (const auto& s : kSprites) ui::SpriteAtlas::Register(s.name, s.width, s.height);
}

void SlateScene::Build(engine::Engine& e) {
    // Sizes that follow the screen are set by the layout, here and whenever the screen changes.
    const float width = SlateLayout::ViewFor(e.screenWidth(), e.screenHeight()).width;

    // First, so the application-lifetime objects exist before anything else wakes.
    auto* initializer = e.Create("GameInitializer")->AddComponent<GameInitializer>();
    initializer->m_GameManager = GameManager::OBJECT_NAME;
    initializer->m_AdsManager = GameInitializer::ADS_MANAGER_NAME;
    // Brings the database in the writable folder to the latest schema when the slate starts.
    e.Create("Database_Sample")->AddComponent<Database_Sample>();
    // Before the canvas and the board screen, so a frame that brings a new size is laid out first.
    auto* layout = e.Create("SlateLayout")->AddComponent<SlateLayout>();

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

    // The notebook pages over the slate, all hidden until the menu chooses one.
    const float drawWidth = width - 2 * kBand;
    auto* white = e.Create("White_Page", panelObject);
    auto* whiteSprite = AddSprite(white, "White_Page", kDepthWhitePage);
    whiteSprite->width(drawWidth);
    whiteSprite->height(kUiHeight);
    white->SetActive(false);
    auto page = [&](const char* name, const char* sprite) {
        auto* o = e.Create(name, panelObject);
        AddSprite(o, sprite, kDepthNotebookPage);
        o->SetActive(false);
        return o;
    };
    auto* english = page("English_NB", "Page_English");
    auto* hindi = page("Hindi_NB", "Page_Hindi");
    auto* math = page("Math_NB", "Page_Maths");

    auto* slate = e.Create("ChalkSlate", panelObject);
    auto* screen = slate->AddComponent<ChalkSlateScript>();
    auto* canvas = slate->AddComponent<ChalkSlateDrawLine>();

    auto* dot = e.Create("DotIndicator", slate);
    AddSprite(dot, "Dot_Indicator", kDepthDot);
    dot->SetActive(false);

    // Left band, top to bottom: sound, home, edit, the seven colour crayons, zoom.
    const float left = -width / 2 + kBand / 2;
    auto leftY = [](int i) { return kUiHeight / 2 - kLeftSlot / 2 - kLeftSlot * static_cast<float>(i); };
    const Vec2 round{90, 60};
    // Marked crayons grow up to 1.2 wide and 1.35 high and then still fit the band and their slot.
    const Vec2 crayon{78, (kLeftSlot - 0.5f) / 1.35f};
    // The toggle starts off; the board screen sets it from the stored preference.
    auto* sound = Button(e, slate, "ExitButton", "Sound_Off_Button", {left, leftY(0), 0}, round);
    auto* soundToggle = sound->AddComponent<ui::Toggle>();
    soundToggle->depth(kDepthButton);
    engine::Handle<ui::Sprite> soundSprite(sound->GetComponent<ui::Sprite>());
    soundToggle->onChange.Add([soundSprite](bool on) {
        if (auto* sprite = soundSprite.get()) sprite->spriteName(on ? "Sound_On_Button" : "Sound_Off_Button");
    });
    screen->m_ExitButton = sound;
    screen->m_HomeButton = Button(e, slate, "HomeButton", "Home_Button", {left, leftY(1), 0}, round);
    canvas->m_EditButton = Button(e, slate, "EditButton", "Edit_Button", {left, leftY(2), 0}, round);
    auto* custom = Button(e, slate, "ChooseColorButton", "Crayon_Custom", {left, leftY(3), 0}, crayon);
    auto* outline = e.Create("ChooseColorOutterLine", custom);
    AddSprite(outline, "Crayon_Outline", kDepthOutline);
    outline->SetActive(false);
    canvas->m_ChooseColorButton = custom;
    canvas->m_ChooseColorOutterLine = outline;
    canvas->m_RedColorButton = Button(e, slate, "RedColorButton", "Crayon_Red", {left, leftY(4), 0}, crayon);
    canvas->m_YellowColorButton = Button(e, slate, "YellowColorButton", "Crayon_Yellow", {left, leftY(5), 0}, crayon);
    canvas->m_BlueColorButton = Button(e, slate, "BlueColorButton", "Crayon_Blue", {left, leftY(6), 0}, crayon);
    canvas->m_PurpleColorButton = Button(e, slate, "PurpleColorButton", "Crayon_Purple", {left, leftY(7), 0}, crayon);
    canvas->m_OrangeColorButton = Button(e, slate, "OrangeColorButton", "Crayon_Orange", {left, leftY(8), 0}, crayon);
    canvas->m_GreenColorButton = Button(e, slate, "GreenColorButton", "Crayon_Green", {left, leftY(9), 0}, crayon);
    auto* zoom = e.Create("ZoomWidget", slate);
    zoom->localPosition({left, leftY(10), 0});
    // The two share the band's width and the slot's height: each over 48 dp on a tablet.
    const Vec2 zoomBox{kBand / 2 - 1, kLeftSlot - 1};
    auto* zoomIn = Button(e, zoom, "ZoomInButton", "ZoomIn_Button", {-kBand / 4, 0, 0}, zoomBox);
    auto* zoomOut = Button(e, zoom, "ZoomOutButton", "ZoomOut_Button", {kBand / 4, 0, 0}, zoomBox);

    // Right band, top to bottom: the menu tab (built with the menu), play, loop, wipe, undo,
    // the six width crayons.
    const float right = width / 2 - kBand / 2;
    auto rightY = [](int i) { return kUiHeight / 2 - kRightSlot / 2 - kRightSlot * static_cast<float>(i); };
    auto* play = Button(e, slate, "PlayButton", "Play_Button", {right, rightY(1), 0}, round);
    PlateLabel(e, play, "Play");
    canvas->m_PlayButton = play;
    canvas->m_PlayButtonImage = play->GetComponent<ui::Sprite>();
    auto* loop = Button(e, slate, "PlayInLoopButton", "Loop_Button", {right, rightY(2), 0}, round);
    PlateLabel(e, loop, "Loop OFF");
    canvas->m_PlayInLoopButton = loop;
    canvas->m_ReplayButton = Button(e, slate, "ReplayButton", "Duster_Button", {right, rightY(3), 0}, round);
    canvas->m_UndoButton = Button(e, slate, "UndoButton", "Undo_Button", {right, rightY(4), 0}, round);
    engine::ObjectHandle* sizes[] = {&canvas->m_Size1_Button, &canvas->m_Size2_Button, &canvas->m_Size3_Button,
                                     &canvas->m_Size4_Button, &canvas->m_Size5_Button, &canvas->m_Size6_Button};
    for (int n = 1; n <= 6; ++n) {
        auto* size = Button(e, slate, "Size" + std::to_string(n) + "_Button", "Size_Crayon",
                            {right, rightY(4 + n), 0}, crayon);
        // The stroke width it gives, drawn on the crayon.
        auto* stripe = AddSprite(e.Create("Width", size), "Size_Line", kDepthButtonDetail);
        stripe->height(3.0f * static_cast<float>(n));
        stripe->color({0.15f, 0.15f, 0.15f, 1});
        *sizes[n - 1] = size;
    }

    // The duster and its overlay wait hidden for a wipe.
    auto* overlay = Shade(e, slate, "BlackDusterBg", "Duster_Overlay", kDepthDusterOverlay, width, 0)->gameObject();
    overlay->SetActive(false);
    auto* duster = e.Create("MovingDuster", slate);
    duster->localPosition({454, 137, 0});
    AddSprite(duster, "Duster", kDepthDuster);
    duster->SetActive(false);

    // The preview: a small camera over the slate, in the slate's own units, following the
    // finger, and the image it renders into at the top left of the drawing area. Its depth
    // keeps it from being taken for the UI camera.
    auto* miniCamera = e.Create("MiniCamera", slate);
    auto* mini = miniCamera->AddComponent<engine::Camera>();
    mini->orthographicSize(60);
    mini->cullingMask((1u << 0) | (1u << UI_LAYER));
    mini->depth(-1);
    auto* preview = e.Create("Tex_MiniMap", panelObject);
    preview->localPosition({-width / 2 + kBand + kPreviewSize / 2 + 10, kUiHeight / 2 - kPreviewSize / 2 - 10, 0});
    auto* previewTexture = preview->AddComponent<ui::TextureWidget>();
    previewTexture->width(kPreviewSize);
    previewTexture->height(kPreviewSize);
    previewTexture->depth(kDepthPreview);
    auto texture = std::make_shared<ui::Texture>();
    texture->name = "MiniMap";
    texture->width = static_cast<int>(kPreviewSize);
    texture->height = static_cast<int>(kPreviewSize);
    texture->rgba.assign(static_cast<size_t>(texture->width * texture->height * 4), 0);
    previewTexture->mainTexture(texture);
    mini->targetTexture(texture);
    preview->SetActive(false);

    auto* picker = BuildPicker(e, panelObject);
    auto* menu = BuildMenu(e, panelObject, width);
    menu->m_ZoomWidget = zoom;
    menu->m_ZoomInButton = zoomIn;
    menu->m_ZoomOutButton = zoomOut;
    menu->m_White_Page = white;
    menu->m_English_NB = english;
    menu->m_Hindi_NB = hindi;
    menu->m_Math_NB = math;
    BuildExitPanel(e, panelObject, width, *screen);

    screen->chooseColorScript = picker;
    screen->gameModeScript = menu;
    screen->m_BackGround = background;
    screen->m_UnlitTransparentColored = "Unlit/Transparent Colored";
    screen->m_MiniCamera = miniCamera;
    screen->m_Tex_MiniMap = preview;
    screen->m_UIPanel = panel;
    screen->_DrawLine = canvas;
    screen->m_LoopBGSoundManager = Loop_BG_Sound_Manager::OBJECT_NAME;

    canvas->chooseColorScript = picker;
    canvas->_WriteSceenScript = screen;
    canvas->m_UIPanel = panel;
    canvas->m_DotIndicator = dot;
    canvas->m_MovingDuster = duster;
    canvas->m_BlackDusterBg = overlay;
    canvas->_material = std::make_shared<engine::Material>(engine::Material{"Chalk", {1, 1, 1, 1}});
    canvas->MyCamera = drawCamera;
    canvas->m_Parent = strokes;

    layout->uiCamera = uiCamera;
    layout->drawCamera = drawCamera;
    layout->panel = panel;
    auto* menuShade = menu->m_OverLayBg.get();
    auto* menuPanel = menu->m_Bg.get();
    auto* exitPanel = screen->m_Exit_Panel_p3.get();
    if (!menuShade || !menuPanel || !exitPanel) throw engine::ArgumentNullError("the menu's panels or the exit panel");
    layout->sheets = {background, overlay->GetComponent<ui::Sprite>(), menuShade->GetComponent<ui::Sprite>(),
                      exitPanel->GetComponentInChildren<ui::Sprite>()};  // its backdrop
    layout->page = whiteSprite;
    layout->leftBand = {sound,
                        screen->m_HomeButton,
                        canvas->m_EditButton,
                        custom,
                        canvas->m_RedColorButton,
                        canvas->m_YellowColorButton,
                        canvas->m_BlueColorButton,
                        canvas->m_PurpleColorButton,
                        canvas->m_OrangeColorButton,
                        canvas->m_GreenColorButton,
                        zoom};
    // The top slot holds the menu's tab, which hangs off the menu's panel.
    layout->rightBand = {{}, play, loop, canvas->m_ReplayButton, canvas->m_UndoButton};
    for (auto* size : sizes) layout->rightBand.push_back(*size);
    layout->menuAnchor = menu->gameObject();
    layout->menuPanel = menuPanel->GetComponent<ui::Sprite>();
    layout->preview = preview;
    layout->Apply();
    canvas->bKeepDrawings = true;
}

std::vector<std::string> SlateScene::StartArt() {
    return {"Slate",        "Crayon_Red",   "Crayon_Yellow",   "Crayon_Blue", "Crayon_Purple", "Crayon_Orange",
            "Crayon_Green", "Crayon_Custom", "Sound_On_Button", "Home_Button", "Edit_Button",   "Loop_Button",
            "Duster_Button", "Undo_Button", "Size_Crayon",     "Size_Line",   "Label_Plate",   "Menu_Tab"};
}

void RegisterSlateScene() {
    SlateScene::RegisterSprites();
    // The templates the scene creates its lifetime objects from, and the scene its exit
    // panel goes home to.
    shell::RegisterTemplates();
    shell::RegisterScenes();
    engine::SceneRegistry::Register(SlateScene::NAME, [](engine::Engine& e) { SlateScene::Build(e); });
}

}  // namespace scenes
