/*
 * Builds the object tree of the gallery screen: two cameras, a grid of cards with page buttons,
 * and a viewer for one drawing. Build creates and styles the parts, hands them to the
 * GalleryScript that runs the screen, and gives the ScreenLayout a callback. For a given frame
 * that callback places the parts through LayOutGrid and LayOutViewer, so many of the positions and
 * widths set in Build are only starting values. The callback keeps handles to the parts and looks
 * them up again on every layout. RegisterGalleryScene has to run before the scene can be found by
 * its name.
 */
#include "scenes/GalleryScene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/DrawingPainter.h"
#include "board/GalleryScript.h"
#include "db/DrawingStore.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutItem.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Texture.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/UiView.h"
#include "scenes/SlateScene.h"
#include "scenes/SpriteArt.h"
#include "shell/AdsController.h"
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
// Six cards as three by two, with kGap between them, take 3 * 316 + 2 * 24 = 996 by 2 * 256 + 24 =
// 536 at full size.
constexpr float kCardWidth = 316, kCardHeight = 256;
constexpr float kMargin = 16, kGap = 24;
constexpr engine::Vec2 kBack{190, 150};   // the home button's collider
constexpr engine::Vec2 kTurn{110, 220};   // the page buttons' colliders
constexpr float kTitleWidth = 360, kTitleHeight = 52;
constexpr float kPageHeight = 32;

// Where the grid's parts go on a screen: the home button in the top left corner, the title
// beside it or under it, the page buttons beside the cards or under them, whichever shows
// the cards larger.
struct GridParts {
    // Handles, not pointers: a copy of this struct lives on in the layout callback after Build has
    // returned.
    engine::ObjectHandle back, title, prev, next, page, empty;
    engine::Handle<ui::FlowLayout> cards;
};

void LayOutGrid(const ui::ScreenLayout::Frame& frame, const GridParts& p) {
    auto *back = p.back.get(), *title = p.title.get(), *prev = p.prev.get(), *next = p.next.get(),
         *page = p.page.get(), *empty = p.empty.get();
    auto* cards = p.cards.get();
    // All or nothing: if one part is gone, the others stay where they were.
    if (!back || !title || !prev || !next || !page || !empty || !cards) return;
    const ui::Rect room = frame.content.Inset(kMargin);
    back->localPosition({room.left + kBack.x / 2, room.top - kBack.y / 2, 0});
    // The title is centred in the room, so the button's width and a gap are taken off both sides,
    // not only the left. That is 2 * (190 + 24) = 428, so the title goes beside the button from a
    // room width of 788 up.
    const bool beside = room.width() - 2 * (kBack.x + kGap) >= kTitleWidth;
    title->localPosition({room.centre().x, beside ? room.top - kBack.y / 2 : room.top - kBack.y - kGap / 2 - kTitleHeight / 2, 0});
    // The cards' part of the room starts 150 + 24 = 174 below the top with the title beside the
    // button, or 150 + 24 + 52 + 24 = 250 below it with the title underneath.
    const ui::Rect body = room.BelowTop(beside ? kBack.y + kGap : kBack.y + kGap + kTitleHeight + kGap);

    // With the page buttons at the sides, the cards lose 110 + 24 = 134 on the left and on the
    // right, and 32 + 12 = 44 at the bottom for the page label.
    const ui::Rect sides = body.AboveBottom(kPageHeight + kGap / 2).RightOfLeft(kTurn.x + kGap).LeftOfRight(kTurn.x + kGap);
    // With the buttons underneath, the cards keep the full width but lose 220 + 24 = 244 of the
    // height. A body of 1000 by 500 leaves 1000 by 256 here, against 732 by 456 for the sides.
    const ui::Rect under = body.AboveBottom(kTurn.y + kGap);
    // On a tie the buttons go to the sides.
    if (cards->ScaleIn(sides) >= cards->ScaleIn(under)) {
        cards->Arrange(sides);
        const float y = sides.centre().y;
        prev->localPosition({body.left + kTurn.x / 2, y, 0});
        next->localPosition({body.right - kTurn.x / 2, y, 0});
        page->localPosition({body.centre().x, body.bottom + kPageHeight / 2, 0});
    } else {
        cards->Arrange(under);
        const float y = body.bottom + kTurn.y / 2;
        prev->localPosition({body.left + kTurn.x / 2, y, 0});
        next->localPosition({body.right - kTurn.x / 2, y, 0});
        // Here the page label shares the buttons' row, between the two, so it needs no strip of
        // its own.
        page->localPosition({body.centre().x, y, 0});
    }
    empty->localPosition({body.centre().x, body.centre().y, 0});
    // The message may be longer than a narrow screen is wide, so its width follows the body, less
    // a gap at either end.
    if (auto* label = empty->GetComponent<ui::Label>()) label->width(body.width() - 2 * kGap);
}

// The viewer's buttons keep to the side bands of whatever screen it is on.
void LayOutViewer(const ui::ScreenLayout::Frame& frame, ui::TextureWidget* board,
                  const std::vector<engine::ObjectHandle>& left, const std::vector<engine::ObjectHandle>& right) {
    // The board fills the whole view, while the buttons below are placed from the safe area's
    // edges.
    board->width(frame.view.width);
    board->height(frame.view.height);
    for (const auto* band : {&left, &right})
        for (const auto& button : *band)
            if (auto* o = button.get()) {
                const float x = band == &left ? frame.safe.left + kBand / 2 : frame.safe.right - kBand / 2;
                // Only x changes; y stays as Build set it, so the buttons keep their spacing on
                // every screen.
                o->localPosition({x, o->localPosition().y, 0});
            }
}

// Puts the object on UI_LAYER, the one layer in the UI camera's mask. An object made with a plain
// Create in this scene does not get that layer.
GameObject* UiObject(engine::Engine& e, const std::string& name, GameObject* parent, Vec3 at = {0, 0, 0}) {
    auto* o = e.Create(name, parent);
    o->layer(GalleryScene::UI_LAYER);
    o->localPosition(at);
    return o;
}

// The box is one line high, the font size plus 8; a caller that needs two lines sets the height
// again, as BandButton does.
ui::Label* AddLabel(engine::Engine& e, GameObject* parent, engine::Text text, Vec3 at, int size, float width,
                    engine::Color color, int depth) {
    auto* l = UiObject(e, "Label", parent, at)->AddComponent<ui::Label>();
    l->text(std::move(text));
    l->fontSize(size);
    l->width(width);
    l->height(static_cast<float>(size) + 8);
    l->color(color);
    l->depth(depth);
    return l;
}

// The collider is given apart from the picture's size, so that a small icon can have a larger area
// to tap.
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

// A button of the viewer, in a side band, named under its icon: on two lines where one is too
// narrow for the words (they are longer in some languages), on a dark plate, as the wooden
// frame behind is too light for white words and too dark for black ones.
GameObject* BandButton(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& sprite,
                       float x, float y, engine::Text text) {
    constexpr int kSize = 18;
    // The icon is 76 high and so ends at -38; the plate starts just below it at -41. Its height of
    // 2 * 18 + 8 = 44 holds two lines, which puts its centre at -41 - 22 = -63.
    constexpr float kTop = -41, kHeight = 2 * kSize + 8;
    auto* o = Button(e, parent, name, sprite, {x, y, 0}, 76, {kBand, 150}, 40);
    auto* plate = UiObject(e, "LabelPlate", o, {0, kTop - kHeight / 2, 0});
    auto* s = plate->AddComponent<ui::Sprite>();
    s->spriteName("Label_Plate");
    s->width(kBand);
    s->height(kHeight);
    s->depth(41);
    AddLabel(e, plate, std::move(text), {0, 0, 0}, kSize, kBand - 6, {1, 1, 1, 1}, 42)->height(kHeight);
    return o;
}
}  // namespace

void GalleryScene::Build(engine::Engine& e) {
    // The view's width at build time, used for the first positions and widths only; the layout
    // callback works from the frame it is given.
    const float width = ui::UiView::For(e.screenWidth(), e.screenHeight()).width;

    auto* initializer = e.Create("GameInitializer")->AddComponent<GameInitializer>();
    initializer->m_GameManager = GameManager::OBJECT_NAME;
    initializer->m_AdsManager = GameInitializer::ADS_MANAGER_NAME;

    // The open drawing's strokes, in the slate's drawing units, where they lay on the slate.
    auto* drawCamera = e.Create("DrawCamera")->AddComponent<engine::Camera>();
    drawCamera->orthographicSize(1);
    // Bit 0 only, so the widgets on UI_LAYER are outside this camera's mask, as the strokes' layer
    // is outside the UI camera's unless it is that one.
    drawCamera->cullingMask(1u << 0);
    drawCamera->depth(0);
    drawCamera->clearsScreen(true);
    drawCamera->backgroundColor(kBoard);
    auto* strokes = e.Create("ViewerStrokes");

    auto* root = UiObject(e, "UIRoot", nullptr);
    auto* uiCamera = UiObject(e, "UICamera", root)->AddComponent<engine::Camera>();
    // The size is half the view's height, so the UI is 720 units high on every screen and only its
    // width varies.
    uiCamera->orthographicSize(kUiHeight / 2);
    uiCamera->cullingMask(1u << UI_LAYER);
    // The higher depth puts the UI camera after DrawCamera. Only DrawCamera is told to clear the
    // screen.
    uiCamera->depth(1);
    auto* screen = uiCamera->gameObject()->AddComponent<ui::ScreenLayout>();
    screen->camera = uiCamera;
    screen->reserveTop = AdsController::BANNER_STRIP;

    // The script's fields are still unset when AddComponent returns; they are filled from here
    // down to the last viewer button.
    auto* script = UiObject(e, "Gallery", root)->AddComponent<GalleryScript>();
    script->m_HomeScene = ShellScenes::MODE_SCENE;
    script->m_SlateScene = SlateScene::NAME;
    script->m_Strokes = strokes;
    script->m_DrawCamera = drawCamera;
    script->_material = std::make_shared<engine::Material>(engine::Material{"Chalk", {1, 1, 1, 1}});

    // The cards.
    auto* grid = UiObject(e, "Grid", root);
    script->m_Grid = grid;
    // Filled in two steps: title and cards as they are made, the rest once the script's labels and
    // buttons exist. LayOutGrid moves nothing until all seven are set.
    GridParts parts;
    parts.title =
        AddLabel(e, grid, engine::Text::Tr("My drawings"), {0, 262, 0}, 44, kTitleWidth, {1, 1, 1, 1}, 5)->gameObject();
    parts.title->name("Title");
    script->m_BackButton = Button(e, grid, "BackButton", "Home_Button", {-width / 2 + 100, 262, 0}, 120, kBack, 10);
    auto* cards = UiObject(e, "Cards", grid);
    auto* flow = cards->AddComponent<ui::FlowLayout>();
    flow->gap = kGap;
    parts.cards = flow;
    for (int i = 0; i < GalleryScript::CARDS; ++i) {
        auto* card = UiObject(e, "Card" + std::to_string(i + 1), cards);
        card->AddComponent<ui::LayoutItem>()->size = {kCardWidth, kCardHeight};
        auto* frame = card->AddComponent<ui::Sprite>();
        frame->spriteName("Card_Bg");
        frame->width(kCardWidth);
        frame->height(kCardHeight);
        frame->color(kCard);
        frame->depth(10);
        // The whole card takes the tap, not only the picture on it.
        card->AddComponent<ui::BoxCollider>()->size({kCardWidth, kCardHeight});
        auto* picture = UiObject(e, "Picture", card, {0, 20, 0})->AddComponent<ui::TextureWidget>();
        picture->width(DrawingPainter::THUMB_WIDTH);
        picture->height(DrawingPainter::THUMB_HEIGHT);
        picture->depth(11);
        AddLabel(e, card, "", {0, -104, 0}, 22, kCardWidth - 16, kInk, 12)->gameObject()->name("When");
        // The list keeps the order of the names: Card1 is at index 0.
        script->m_Cards.emplace_back(card);
    }
    // Both page buttons start at the origin, since their places depend on how LayOutGrid fits the
    // cards.
    script->m_PrevButton = Button(e, grid, "PrevButton", "Prev_Button", {0, 0, 0}, 96, kTurn, 10);
    AddLabel(e, script->m_PrevButton.get(), "<", {0, 0, 0}, 64, 90, kInk, 11);
    script->m_NextButton = Button(e, grid, "NextButton", "Next_Button", {0, 0, 0}, 96, kTurn, 10);
    AddLabel(e, script->m_NextButton.get(), ">", {0, 0, 0}, 64, 90, kInk, 11);
    script->lbl_Page = AddLabel(e, grid, "", {0, 0, 0}, 24, 300, {1, 1, 1, 1}, 5);
    script->lbl_Empty = AddLabel(e, grid, engine::Text::Tr("No drawings yet: a wiped slate keeps its drawing here."),
                                 {0, 0, 0}, 32, width - 200, {1, 1, 1, 1}, 5);
    parts.back = script->m_BackButton;
    parts.prev = script->m_PrevButton;
    parts.next = script->m_NextButton;
    parts.page = script->lbl_Page->gameObject();
    parts.empty = script->lbl_Empty->gameObject();

    // One drawing, full size, as on the slate.
    auto* viewer = UiObject(e, "Viewer", root);
    // Grid and Viewer are siblings under the root and the script holds both, so either can be
    // switched without touching the other.
    script->m_Viewer = viewer;
    auto* board = UiObject(e, "BackGround", viewer)->AddComponent<ui::TextureWidget>();
    board->width(width);
    board->height(kUiHeight);
    board->depth(0);
    board->mainTexture(std::make_shared<ui::Texture>(ui::Texture{"Slate", 0, 0, {}, 1}));
    // The middle of each band: for a view 1280 wide, -592.5 and 592.5. LayOutViewer later sets x
    // again from the safe area.
    const float left = -width / 2 + kBand / 2, right = width / 2 - kBand / 2;
    // TRANSLATORS: the viewer's buttons, each a word or two under its picture in a narrow band.
    script->m_CloseButton = BandButton(e, viewer, "CloseButton", "Home_Button", left, 250, engine::Text::Tr("Back"));
    // TRANSLATORS: a button: go on drawing on this drawing on the slate.
    script->m_DrawOnButton = BandButton(e, viewer, "DrawOnButton", "Edit_Button", left, 70, engine::Text::Tr("Draw"));
    script->m_SavePictureButton =
        BandButton(e, viewer, "SavePictureButton", "Share_Button", right, 250, engine::Text::Tr("Save picture"));
    // TRANSLATORS: a button: save the drawing being drawn again, as a moving picture.
    script->m_SaveReplayButton =
        BandButton(e, viewer, "SaveReplayButton", "Loop_Button", right, 70, engine::Text::Tr("Save replay"));
    script->m_DeleteButton =
        BandButton(e, viewer, "DeleteButton", "Duster_Button", right, -230, engine::Text::Tr("Hold to delete"));

    // The callback outlives the local pointers of Build, so it captures copies of handles.
    engine::Handle<ui::TextureWidget> boardHandle(board);
    const std::vector<engine::ObjectHandle> leftBand{script->m_CloseButton, script->m_DrawOnButton},
        rightBand{script->m_SavePictureButton, script->m_SaveReplayButton, script->m_DeleteButton};
    screen->onLayout = [parts, boardHandle, leftBand, rightBand](const ui::ScreenLayout::Frame& frame) {
        LayOutGrid(frame, parts);
        // LayOutViewer uses the board without a check of its own, so the handle has to be resolved
        // and tested here.
        if (auto* b = boardHandle.get()) LayOutViewer(frame, b, leftBand, rightBand);
    };
    // Comes last: by now onLayout is set and the parts it captures exist.
    screen->Apply();
}

// Registers the sprites and templates first and then the scene's builder, which only runs when the
// scene is built. The sprite widgets above set their own width and height, such as 316 by 256 for
// a card, whatever size is registered here.
void RegisterGalleryScene() {
    SpriteArt::Register();
    for (const char* sprite : {"Card_Bg", "Prev_Button", "Next_Button"}) ui::SpriteAtlas::Register(sprite, 4, 4);
    shell::RegisterTemplates();
    engine::SceneRegistry::Register(GalleryScene::NAME, [](engine::Engine& e) { GalleryScene::Build(e); });
}

}  // namespace scenes
