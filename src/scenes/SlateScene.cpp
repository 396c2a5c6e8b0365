#include "scenes/SlateScene.h"

#include <memory>
#include <string>
#include <utility>

#include "board/ChalkSlateDrawLine.h"
#include "board/ChalkSlateScript.h"
#include "board/ChooseColorScript.h"
#include "board/GalleryCardScript.h"
#include "board/SlatePlayback.h"
#include "db/Database_Sample.h"
#include "menu/GameModeScript.h"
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
#include "platform/ui/Texture.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Toggle.h"
#include "scenes/HomeScenes.h"
#include "scenes/SlateLayout.h"
#include "scenes/SpriteArt.h"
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

ui::Label* AddLabel(engine::Engine& e, GameObject* parent, engine::Text text, Vec3 position, int fontSize, int depth) {
    auto* o = e.Create("Label", parent);
    o->localPosition(position);
    auto* l = o->AddComponent<ui::Label>();
    l->text(std::move(text));
    l->fontSize(fontSize);
    l->width(90);
    l->height(static_cast<float>(fontSize) + 4);
    l->depth(depth);
    return l;
}

// A button's word on a dark plate of its own at the button's foot, so it reads the same over
// the slate, a page or the button's colour.
ui::Label* PlateLabel(engine::Engine& e, GameObject* button, engine::Text text) {
    auto* plate = e.Create("LabelPlate", button);
    plate->localPosition({0, -23, 0});
    AddSprite(plate, "Label_Plate", kDepthButtonDetail);
    auto* l = AddLabel(e, plate, std::move(text), {0, 0, 0}, 14, kDepthButtonDetail + 1);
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
    slider->onChange.Add([thumbHandle](float v) {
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
    auto* tab = Button(e, bg, "OpenButton", "Menu_Tab", {kTabOffset, tabY, 0}, {SlateLayout::TAB_WIDTH, 60}, kDepthMenu + 2);
    // Each entry shows a small picture of its page at the left, the word beside it.
    auto entry = [&](const char* name, const char* sprite, engine::Text text, float y) {
        auto* o = Button(e, bg, name, sprite, {0, y, 0}, {240, 96}, kDepthMenu + 1);
        auto* label = AddLabel(e, o, std::move(text), {44, 0, 0}, 28, kDepthMenu + 2);
        label->width(140);
        label->color(kInk);
        return o;
    };
    script->m_Bg = bg;
    script->m_OverLayBg = overlay;
    script->m_OpenButton = tab;
    // TRANSLATORS: a menu entry: the plain slate, no notebook page over it.
    script->m_ChalkslateButton = entry("ChalkslateButton", "Menu_Slate", engine::Text::Tr("Slate"), 272);
    // TRANSLATORS: a menu entry: the notebook page for writing English (four lines).
    script->m_EnglishButton = entry("EnglishButton", "Menu_English", engine::Text::Tr("English"), 166);
    // TRANSLATORS: a menu entry: the notebook page for writing Hindi (five lines).
    script->m_HindiButton = entry("HindiButton", "Menu_Hindi", engine::Text::Tr("Hindi"), 60);
    // TRANSLATORS: a menu entry: the squared page for sums.
    script->m_MathButton = entry("MathButton", "Menu_Maths", engine::Text::Tr("Maths"), -46);
    // The kept drawings, in a scene of their own.
    auto* gallery = entry("GalleryButton", "Menu_Slate", engine::Text::Tr("My drawings"), -152);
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
    auto* question =
        AddLabel(e, box, engine::Text::Tr("Go back to the home screen?"), {0, 80, 0}, 32, kDepthExitPanel + 2);
    question->width(480);
    question->color(kInk);
    // A tick and a cross a child tells apart, each with its word under it on the panel; the
    // button takes touches on both.
    auto answer = [&](const char* name, const char* sprite, engine::Text text, float x) {
        auto* o = e.Create(name, box);
        o->localPosition({x, -40, 0});
        o->AddComponent<ui::BoxCollider>()->size({150, 170});
        auto* icon = AddSprite(o, sprite, kDepthExitPanel + 2);
        icon->width(100);
        icon->height(100);
        auto* word = AddLabel(e, box, std::move(text), {x, -113, 0}, 30, kDepthExitPanel + 2);
        word->color(kInk);
        return o;
    };
    screen.m_YesExitButton = answer("YesExitButton", "Yes_Button", engine::Text::Tr("Yes"), -110);
    screen.m_NoExitButton = answer("NoExitButton", "No_Button", engine::Text::Tr("No"), 110);
    exitPanel->SetActive(false);
    screen.m_Exit_Panel_p3 = exitPanel;
}
// What the building steps make and the joining steps hand to one another.
struct SlateParts {
    engine::Engine& e;
    float width;  // UI units across the screen
    SlateLayout* layout = nullptr;
    engine::Camera* drawCamera = nullptr;
    GameObject* strokes = nullptr;
    GameObject* uiRoot = nullptr;
    engine::Camera* uiCamera = nullptr;
    GameObject* panelObject = nullptr;
    ui::Panel* panel = nullptr;
    ui::TextureWidget* background = nullptr;
    GameObject* white = nullptr;
    ui::Sprite* whiteSprite = nullptr;
    GameObject* english = nullptr;
    GameObject* hindi = nullptr;
    GameObject* math = nullptr;
    GameObject* slate = nullptr;
    ChalkSlateScript* screen = nullptr;
    ChalkSlateDrawLine* canvas = nullptr;
    GameObject* dot = nullptr;
    GameObject* sound = nullptr;
    GameObject* custom = nullptr;
    GameObject* zoom = nullptr;
    GameObject* zoomIn = nullptr;
    GameObject* zoomOut = nullptr;
    GameObject* play = nullptr;
    GameObject* loop = nullptr;
    GameObject* dusterOverlay = nullptr;
    GameObject* duster = nullptr;
    GameObject* miniCamera = nullptr;
    GameObject* preview = nullptr;
    ChooseColorScript* picker = nullptr;
    GameModeScript* menu = nullptr;
};

// Marked crayons grow up to 1.2 wide and 1.35 high and then still fit the band and their slot.
constexpr Vec2 kCrayonBox{78, (kLeftSlot - 0.5f) / 1.35f};
constexpr Vec2 kRoundBox{90, 60};

void AddStartUpObjects(SlateParts& s) {
    auto& e = s.e;
    // First, so the application-lifetime objects exist before anything else wakes.
    auto* initializer = e.Create("GameInitializer")->AddComponent<GameInitializer>();
    initializer->m_GameManager = GameManager::OBJECT_NAME;
    initializer->m_AdsManager = GameInitializer::ADS_MANAGER_NAME;
    // Brings the database in the writable folder to the latest schema when the slate starts.
    e.Create("Database_Sample")->AddComponent<Database_Sample>();
    // Before the canvas and the board screen, so a frame that brings a new size is laid out first.
    s.layout = e.Create("SlateLayout")->AddComponent<SlateLayout>();
}

void AddCameras(SlateParts& s) {
    auto& e = s.e;
    // The drawing world: strokes in drawing-camera units under an untransformed parent.
    s.drawCamera = e.Create("DrawCamera")->AddComponent<engine::Camera>();
    s.drawCamera->orthographicSize(1);
    s.drawCamera->cullingMask(1u << 0);
    s.drawCamera->depth(0);
    s.drawCamera->clearsScreen(true);
    s.strokes = e.Create("Parent");

    s.uiRoot = e.Create("UIRoot");
    s.uiRoot->layer(SlateScene::UI_LAYER);
    s.uiCamera = e.Create("UICamera", s.uiRoot)->AddComponent<engine::Camera>();
    s.uiCamera->orthographicSize(kUiHeight / 2);
    s.uiCamera->cullingMask(1u << SlateScene::UI_LAYER);
    s.uiCamera->depth(1);
}

// The UI panel with the slate board, and the notebook pages over it, all hidden until the menu
// chooses one.
void AddBoardAndPages(SlateParts& s) {
    auto& e = s.e;
    s.panelObject = e.Create("UIPanel", s.uiRoot);
    s.panel = s.panelObject->AddComponent<ui::Panel>();
    s.panel->width(s.width);
    s.panel->height(kUiHeight);

    s.background = e.Create("BackGround", s.panelObject)->AddComponent<ui::TextureWidget>();
    s.background->width(s.width);
    s.background->height(kUiHeight);
    s.background->depth(kDepthBackground);
    // A named texture without pixels: the renderer paints the slate board for it.
    s.background->mainTexture(std::make_shared<ui::Texture>(ui::Texture{"Slate", 0, 0, {}, 1}));

    s.white = e.Create("White_Page", s.panelObject);
    s.whiteSprite = AddSprite(s.white, "White_Page", kDepthWhitePage);
    s.whiteSprite->width(s.width - 2 * kBand);
    s.whiteSprite->height(kUiHeight);
    s.white->SetActive(false);
    auto page = [&](const char* name, const char* sprite) {
        auto* o = e.Create(name, s.panelObject);
        AddSprite(o, sprite, kDepthNotebookPage);
        o->SetActive(false);
        return o;
    };
    s.english = page("English_NB", "Page_English");
    s.hindi = page("Hindi_NB", "Page_Hindi");
    s.math = page("Math_NB", "Page_Maths");
}

// The object that carries the board screen and the stroke canvas, and the dot under the finger.
void AddDrawingComponents(SlateParts& s) {
    s.slate = s.e.Create("ChalkSlate", s.panelObject);
    s.screen = s.slate->AddComponent<ChalkSlateScript>();
    s.canvas = s.slate->AddComponent<ChalkSlateDrawLine>();
    s.dot = s.e.Create("DotIndicator", s.slate);
    AddSprite(s.dot, "Dot_Indicator", kDepthDot);
    s.dot->SetActive(false);
}

// Left band, top to bottom: sound, home, edit, the seven colour crayons, zoom.
void AddLeftBand(SlateParts& s) {
    auto& e = s.e;
    auto* canvas = s.canvas;
    const float left = -s.width / 2 + kBand / 2;
    auto at = [left](int slot) {
        return Vec3{left, kUiHeight / 2 - kLeftSlot / 2 - kLeftSlot * static_cast<float>(slot), 0};
    };
    // The toggle starts off; the board screen sets it from the stored preference.
    s.sound = Button(e, s.slate, "ExitButton", "Sound_Off_Button", at(0), kRoundBox);
    auto* soundToggle = s.sound->AddComponent<ui::Toggle>();
    soundToggle->depth(kDepthButton);
    engine::Handle<ui::Sprite> soundSprite(s.sound->GetComponent<ui::Sprite>());
    soundToggle->onChange.Add([soundSprite](bool on) {
        if (auto* sprite = soundSprite.get()) sprite->spriteName(on ? "Sound_On_Button" : "Sound_Off_Button");
    });
    s.screen->m_ExitButton = s.sound;
    s.screen->m_HomeButton = Button(e, s.slate, "HomeButton", "Home_Button", at(1), kRoundBox);
    canvas->m_EditButton = Button(e, s.slate, "EditButton", "Edit_Button", at(2), kRoundBox);
    s.custom = Button(e, s.slate, "ChooseColorButton", "Crayon_Custom", at(3), kCrayonBox);
    auto* outline = e.Create("ChooseColorOutterLine", s.custom);
    AddSprite(outline, "Crayon_Outline", kDepthOutline);
    outline->SetActive(false);
    canvas->m_ChooseColorButton = s.custom;
    canvas->m_ChooseColorOutterLine = outline;
    canvas->m_RedColorButton = Button(e, s.slate, "RedColorButton", "Crayon_Red", at(4), kCrayonBox);
    canvas->m_YellowColorButton = Button(e, s.slate, "YellowColorButton", "Crayon_Yellow", at(5), kCrayonBox);
    canvas->m_BlueColorButton = Button(e, s.slate, "BlueColorButton", "Crayon_Blue", at(6), kCrayonBox);
    canvas->m_PurpleColorButton = Button(e, s.slate, "PurpleColorButton", "Crayon_Purple", at(7), kCrayonBox);
    canvas->m_OrangeColorButton = Button(e, s.slate, "OrangeColorButton", "Crayon_Orange", at(8), kCrayonBox);
    canvas->m_GreenColorButton = Button(e, s.slate, "GreenColorButton", "Crayon_Green", at(9), kCrayonBox);
    s.zoom = e.Create("ZoomWidget", s.slate);
    s.zoom->localPosition(at(10));
    // The two share the band's width and the slot's height: each over 48 dp on a tablet.
    const Vec2 zoomBox{kBand / 2 - 1, kLeftSlot - 1};
    s.zoomIn = Button(e, s.zoom, "ZoomInButton", "ZoomIn_Button", {-kBand / 4, 0, 0}, zoomBox);
    s.zoomOut = Button(e, s.zoom, "ZoomOutButton", "ZoomOut_Button", {kBand / 4, 0, 0}, zoomBox);
}

// Right band, top to bottom: the menu tab (built with the menu), play, loop, wipe, undo, the six
// width crayons.
void AddRightBand(SlateParts& s) {
    auto& e = s.e;
    auto* canvas = s.canvas;
    const float right = s.width / 2 - kBand / 2;
    auto at = [right](int slot) {
        return Vec3{right, kUiHeight / 2 - kRightSlot / 2 - kRightSlot * static_cast<float>(slot), 0};
    };
    s.play = Button(e, s.slate, "PlayButton", "Play_Button", at(1), kRoundBox);
    PlateLabel(e, s.play, SlatePlayback::PlayWord(false));
    canvas->m_PlayButton = s.play;
    canvas->m_PlayButtonImage = s.play->GetComponent<ui::Sprite>();
    s.loop = Button(e, s.slate, "PlayInLoopButton", "Loop_Button", at(2), kRoundBox);
    PlateLabel(e, s.loop, SlatePlayback::LoopWord(false));
    canvas->m_PlayInLoopButton = s.loop;
    canvas->m_ReplayButton = Button(e, s.slate, "ReplayButton", "Duster_Button", at(3), kRoundBox);
    canvas->m_UndoButton = Button(e, s.slate, "UndoButton", "Undo_Button", at(4), kRoundBox);
    engine::ObjectHandle* sizes[] = {&canvas->m_Size1_Button, &canvas->m_Size2_Button, &canvas->m_Size3_Button,
                                     &canvas->m_Size4_Button, &canvas->m_Size5_Button, &canvas->m_Size6_Button};
    for (int n = 1; n <= 6; ++n) {
        auto* size = Button(e, s.slate, "Size" + std::to_string(n) + "_Button", "Size_Crayon", at(4 + n), kCrayonBox);
        // The stroke width it gives, drawn on the crayon.
        auto* stripe = AddSprite(e.Create("Width", size), "Size_Line", kDepthButtonDetail);
        stripe->height(3.0f * static_cast<float>(n));
        stripe->color({0.15f, 0.15f, 0.15f, 1});
        *sizes[n - 1] = size;
    }
}

// The duster and its overlay wait hidden for a wipe.
void AddDuster(SlateParts& s) {
    s.dusterOverlay = Shade(s.e, s.slate, "BlackDusterBg", "Duster_Overlay", kDepthDusterOverlay, s.width, 0)->gameObject();
    s.dusterOverlay->SetActive(false);
    s.duster = s.e.Create("MovingDuster", s.slate);
    s.duster->localPosition({454, 137, 0});
    AddSprite(s.duster, "Duster", kDepthDuster);
    s.duster->SetActive(false);
}

// The preview: a small camera over the slate, in the slate's own units, following the finger,
// and the image it renders into at the top left of the drawing area. Its depth keeps it from
// being taken for the UI camera.
void AddPreview(SlateParts& s) {
    auto& e = s.e;
    s.miniCamera = e.Create("MiniCamera", s.slate);
    auto* mini = s.miniCamera->AddComponent<engine::Camera>();
    mini->orthographicSize(60);
    mini->cullingMask((1u << 0) | (1u << SlateScene::UI_LAYER));
    mini->depth(-1);
    s.preview = e.Create("Tex_MiniMap", s.panelObject);
    s.preview->localPosition(
        {-s.width / 2 + kBand + kPreviewSize / 2 + 10, kUiHeight / 2 - kPreviewSize / 2 - 10, 0});
    auto* previewTexture = s.preview->AddComponent<ui::TextureWidget>();
    previewTexture->width(kPreviewSize);
    previewTexture->height(kPreviewSize);
    previewTexture->depth(kDepthPreview);
    auto texture = std::make_shared<ui::Texture>();
    texture->name = "MiniMap";
    texture->width = static_cast<int>(kPreviewSize);
    texture->height = static_cast<int>(kPreviewSize);
    texture->rgba.assign(static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4, 0);
    previewTexture->mainTexture(texture);
    mini->targetTexture(texture);
    s.preview->SetActive(false);
}

// The menu shows the pages and zooms them.
void JoinMenu(SlateParts& s) {
    auto* menu = s.menu;
    menu->m_ZoomWidget = s.zoom;
    menu->m_ZoomInButton = s.zoomIn;
    menu->m_ZoomOutButton = s.zoomOut;
    menu->m_White_Page = s.white;
    menu->m_English_NB = s.english;
    menu->m_Hindi_NB = s.hindi;
    menu->m_Math_NB = s.math;
}

void JoinBoardScreen(SlateParts& s) {
    auto* screen = s.screen;
    screen->chooseColorScript = s.picker;
    screen->gameModeScript = s.menu;
    screen->m_BackGround = s.background;
    screen->m_UnlitTransparentColored = "Unlit/Transparent Colored";
    screen->m_MiniCamera = s.miniCamera;
    screen->m_Tex_MiniMap = s.preview;
    screen->m_UIPanel = s.panel;
    screen->_DrawLine = s.canvas;
    screen->m_LoopBGSoundManager = Loop_BG_Sound_Manager::OBJECT_NAME;
}

void JoinCanvas(SlateParts& s) {
    auto* canvas = s.canvas;
    canvas->chooseColorScript = s.picker;
    canvas->_WriteSceenScript = s.screen;
    canvas->m_UIPanel = s.panel;
    canvas->m_DotIndicator = s.dot;
    canvas->m_MovingDuster = s.duster;
    canvas->m_BlackDusterBg = s.dusterOverlay;
    canvas->_material = std::make_shared<engine::Material>(engine::Material{"Chalk", {1, 1, 1, 1}});
    canvas->MyCamera = s.drawCamera;
    canvas->m_Parent = s.strokes;
}

// What the layout sizes and places when the screen changes, then the first layout.
void JoinAndApplyLayout(SlateParts& s) {
    auto* layout = s.layout;
    auto* canvas = s.canvas;
    layout->uiCamera = s.uiCamera;
    layout->drawCamera = s.drawCamera;
    layout->panel = s.panel;
    auto* menuShade = s.menu->m_OverLayBg.get();
    auto* menuPanel = s.menu->m_Bg.get();
    auto* exitPanel = s.screen->m_Exit_Panel_p3.get();
    if (!menuShade || !menuPanel || !exitPanel) throw engine::ArgumentNullError("the menu's panels or the exit panel");
    layout->sheets = {s.background, s.dusterOverlay->GetComponent<ui::Sprite>(), menuShade->GetComponent<ui::Sprite>(),
                      exitPanel->GetComponentInChildren<ui::Sprite>()};  // its backdrop
    layout->page = s.whiteSprite;
    layout->leftBand = {s.sound,
                        s.screen->m_HomeButton,
                        canvas->m_EditButton,
                        s.custom,
                        canvas->m_RedColorButton,
                        canvas->m_YellowColorButton,
                        canvas->m_BlueColorButton,
                        canvas->m_PurpleColorButton,
                        canvas->m_OrangeColorButton,
                        canvas->m_GreenColorButton,
                        s.zoom};
    // The top slot holds the menu's tab, which hangs off the menu's panel.
    layout->rightBand = {{}, s.play, s.loop, canvas->m_ReplayButton, canvas->m_UndoButton,
                         canvas->m_Size1_Button, canvas->m_Size2_Button, canvas->m_Size3_Button,
                         canvas->m_Size4_Button, canvas->m_Size5_Button, canvas->m_Size6_Button};
    layout->menuAnchor = s.menu->gameObject();
    layout->menuPanel = menuPanel->GetComponent<ui::Sprite>();
    layout->preview = s.preview;
    layout->menu = s.menu;
    layout->menuTab = s.menu->m_OpenButton;
    layout->Apply();
}
}  // namespace

void SlateScene::RegisterSprites() {
    SpriteArt::Register();
    for (const auto& s : SpriteArt::All())
        if (s.width > 0) ui::SpriteAtlas::Register(s.name, s.width, s.height);
}

void SlateScene::Build(engine::Engine& e) {
    // Sizes that follow the screen are set by the layout, here and whenever the screen changes.
    SlateParts s{e, SlateLayout::ViewFor(e.screenWidth(), e.screenHeight()).width};
    AddStartUpObjects(s);
    AddCameras(s);
    AddBoardAndPages(s);
    AddDrawingComponents(s);
    AddLeftBand(s);
    AddRightBand(s);
    AddDuster(s);
    AddPreview(s);
    s.picker = BuildPicker(e, s.panelObject);
    s.menu = BuildMenu(e, s.panelObject, s.width);
    BuildExitPanel(e, s.panelObject, s.width, *s.screen);

    JoinMenu(s);
    JoinBoardScreen(s);
    JoinCanvas(s);
    JoinAndApplyLayout(s);
    s.canvas->bKeepDrawings = true;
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
    RegisterHomeScenes();
    engine::SceneRegistry::Register(SlateScene::NAME, [](engine::Engine& e) { SlateScene::Build(e); });
}

}  // namespace scenes
