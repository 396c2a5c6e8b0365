/*
 * Builds the letter tracing screen: the board, a set of dots for each capital and small letter,
 * the stars, two groups of buttons and a letter grid to lay over it all. Build makes the parts,
 * stores them in the fields of PlayHandler and LetterTracingScript, and gives the ScreenLayout a
 * callback. For each frame the callback sorts the buttons into groups by the shape of the view,
 * and then LayOutScreen and LayOutGrid place everything. The letter ids gathered while the dots
 * are made also fill the grid, so LetterGrid has to come after that loop.
 */
#include "scenes/LettersScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/WriteAlphabetManager.h"
#include "db/Database_Sample.h"
#include "learn/LetterLayout.h"
#include "learn/LetterTracingScript.h"
#include "learn/TracingGuide.h"
#include "messaging/MessageSubscriberController.h"
#include "messaging/PlayHandler.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/ColumnLayout.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutItem.h"
#include "platform/ui/RowLayout.h"
#include "platform/ui/ScreenCover.h"
#include "platform/ui/ScreenLayout.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TextureWidget.h"
#include "scenes/SpriteArt.h"
#include "shell/AdsController.h"
#include "shell/GameInitializer.h"
#include "shell/GameManager.h"

namespace scenes {
namespace {
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kUiHeight = 720;
constexpr float kDotSize = 40;
// The depths form one ladder, and some users add small steps to these values. The grid takes 40 to
// 45, from its shade up to its confetti, so a new part of the tracing screen has to stay below 40
// to be covered by the open grid.
constexpr int kDepthBackground = -10;
constexpr int kDepthDot = 3;
constexpr int kDepthMarker = 4;
constexpr int kDepthGuide = 6;
constexpr int kDepthStar = 5;
constexpr int kDepthButton = 10;
constexpr int kDepthGrid = 40;
constexpr float kMargin = 10, kGap = 12;
// Also taken off GRID_CELL to get the size of a tile, so a wider gap makes the tiles smaller.
constexpr float kGridGap = 10;
// Cells give way to fit all 26 on a small upright tablet before any leaves the screen.
constexpr float kLeastCell = 80;
// On the tiles, the darkest of them (the purple) too: 6:1 and more.
const engine::Color kInk{0.03f, 0.03f, 0.08f, 1};
const engine::Color kGold{1.0f, 0.85f, 0.2f, 1};   // the way to go: rings, numbers, arrows
// The numbers' thin strokes, paler than the rings, to read on the slate's green.
const engine::Color kNumberGold{1.0f, 0.95f, 0.6f, 1};
// A stroke's start marks, in letter units: the ring, the number beside it, the arrow's reach.
constexpr float kStartRing = 15, kNumberOff = 13, kArrowOff = 10, kArrowLength = 14, kArrowHead = 4;

// Draws a thin line through the points, which are in the parent's own units because world space is
// off. It therefore moves and scales with the letter it belongs to.
engine::LineRenderer* GoldLine(engine::Engine& e, GameObject* parent, const std::string& name,
                               const std::vector<Vec2>& points) {
    auto* line = e.Create(name, parent)->AddComponent<engine::LineRenderer>();
    line->useWorldSpace(false);
    line->startWidth(3);
    line->endWidth(3);
    line->startColor(kGold);
    line->endColor(kGold);
    line->sortingOrder(2);
    line->positionCount(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) line->SetPosition(static_cast<int>(i), {points[i].x, points[i].y, 0});
    return line;
}

// Returns the sprite so that the caller can go on to tint or fade it.
ui::Sprite* AddSprite(GameObject* o, const std::string& sprite, Vec2 size, int depth) {
    auto* s = o->AddComponent<ui::Sprite>();
    s->spriteName(sprite);
    s->width(size.x);
    s->height(size.y);
    s->depth(depth);
    return s;
}

ui::Label* AddLabel(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& text,
                    int fontSize, Vec2 box, engine::Color color, int depth, Vec3 at = {0, 0, 0}) {
    auto* o = e.Create(name, parent);
    o->localPosition(at);
    auto* l = o->AddComponent<ui::Label>();
    l->text(text);
    l->fontSize(fontSize);
    l->width(box.x);
    l->height(box.y);
    l->color(color);
    l->depth(depth);
    return l;
}

// Makes a square button whose picture, collider and layout size are all the same. The LayoutItem
// is what RowSize, Least and the containers read, so a button without one would not be counted in
// a group's size.
GameObject* Button(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& sprite,
                   Vec3 at, float size, int depth = kDepthButton) {
    auto* o = e.Create(name, parent);
    o->localPosition(at);
    AddSprite(o, sprite, {size, size}, depth);
    o->AddComponent<ui::BoxCollider>()->size({size, size});
    o->AddComponent<ui::LayoutItem>()->size = {size, size};
    return o;
}

// Makes one star, switched off. The plain and the free star of a number are given the same x, so
// they share one place and are meant to be shown one at a time.
engine::Handle<ui::Sprite> Star(engine::Engine& e, GameObject* parent, const std::string& name, const char* sprite,
                                float x) {
    auto* o = e.Create(name, parent);
    o->localPosition({x, 0, 0});
    auto* s = AddSprite(o, sprite, {96, 92}, kDepthStar);
    o->SetActive(false);
    return s;
}

// One letter's dots, Dot_1 .. Dot_N in writing order, and a faint guide along each stroke.
GameObject* LetterDots(engine::Engine& e, GameObject* parent, const std::string& name,
                       const std::vector<WriteAlphabet::Stroke>& strokes, const LetterLayout::Area& area) {
    // The set has three kinds of children: first the dots, then the Guide with its lines, then the
    // StrokeStarts with their marks.
    auto* set = e.Create(name, parent);
    const auto placed = LetterLayout::Place(strokes, area);
    // Counts on across the strokes: with strokes of 5 and 3 points, the second stroke starts at
    // Dot_6.
    int n = 0;
    for (const auto& stroke : placed)
        for (const auto& p : stroke) {
            auto* dot = e.Create("Dot_" + std::to_string(++n), set);
            dot->localPosition({p.x, p.y, 0});
            AddSprite(dot, LetterTracingScript::DOT_SPRITE, {kDotSize, kDotSize}, kDepthDot);
        }
    auto* guide = e.Create("Guide", set);
    for (const auto& stroke : placed) {
        auto* line = e.Create("GuideStroke", guide)->AddComponent<engine::LineRenderer>();
        line->useWorldSpace(false);
        // At 40 * 0.8 = 32 the guide is a little narrower than the dots, so they stand out from it
        // on both sides.
        line->startWidth(kDotSize * 0.8f);
        line->endWidth(kDotSize * 0.8f);
        line->startColor({0.42f, 0.56f, 0.48f, 1});
        line->endColor({0.42f, 0.56f, 0.48f, 1});
        line->positionCount(static_cast<int>(stroke.size()));
        for (size_t i = 0; i < stroke.size(); ++i) line->SetPosition(static_cast<int>(i), {stroke[i].x, stroke[i].y, 0});
    }
    // Each stroke's first dot ringed and numbered, an arrow beside it the way the stroke goes;
    // the screen shows the marks of the stroke to trace next.
    auto* marks = e.Create("StrokeStarts", set);
    for (size_t k = 0; k < placed.size(); ++k) {
        const auto& stroke = placed[k];
        // Each stroke needs at least one point, because front() of an empty vector is undefined.
        const Vec2 first = stroke.front();
        // A stroke of a single point has no direction of its own, so its arrow points straight
        // down. The same holds where the first two points coincide; the test of len keeps that
        // case from dividing by zero.
        Vec2 dir{0, -1};
        if (stroke.size() > 1) {
            const float dx = stroke[1].x - first.x, dy = stroke[1].y - first.y, len = std::hypot(dx, dy);
            if (len > 0) dir = {dx / len, dy / len};
        }
        const std::string number = std::to_string(k + 1);
        auto* starts = e.Create("StrokeMark_" + number, marks);
        // Lines, not sprites: every sprite of a set is one of its dots.
        std::vector<Vec2> ring;
        // Runs to 24 inclusive, so there are 25 points and the last falls on the first, which
        // closes the ring. kStartRing is the diameter, hence the half: a radius of 7.5.
        for (int i = 0; i <= 24; ++i) {
            const float t = static_cast<float>(i) * 6.2832f / 24;
            ring.push_back({first.x + kStartRing / 2 * std::cos(t), first.y + kStartRing / 2 * std::sin(t)});
        }
        GoldLine(e, starts, "StrokeRing_" + number, ring);
        // The arrow on one side of the stroke, the number behind the start on the other.
        const Vec2 side{dir.y, -dir.x};
        // The factors 0.6 and 0.8 make a vector of length 1, so the number's centre is always
        // kNumberOff from the first dot. For a stroke going down it sits 10.4 to the right of the
        // dot and 7.8 above it, away from both the arrow and the stroke.
        AddLabel(e, starts, "StrokeNumber_" + number, number, 12, {14, 14}, kNumberGold, kDepthDot,
                 {first.x - (dir.x * 0.6f + side.x * 0.8f) * kNumberOff,
                  first.y - (dir.y * 0.6f + side.y * 0.8f) * kNumberOff, 0});
        const Vec2 from{first.x + side.x * kArrowOff, first.y + side.y * kArrowOff};
        // Going on with the stroke that runs down from (0, 0): the shaft goes from (-10, 0) to
        // (-10, -14), and the two ends of the head are at (-14, -10) and (-6, -10).
        const Vec2 tip{from.x + dir.x * kArrowLength, from.y + dir.y * kArrowLength};
        GoldLine(e, starts, "StrokeArrow_" + number, {from, tip});
        GoldLine(e, starts, "StrokeArrowHead_" + number,
                 {{tip.x - dir.x * kArrowHead + side.x * kArrowHead, tip.y - dir.y * kArrowHead + side.y * kArrowHead},
                  tip,
                  {tip.x - dir.x * kArrowHead - side.x * kArrowHead, tip.y - dir.y * kArrowHead - side.y * kArrowHead}});
    }
    // Every set starts hidden; otherwise all the letters would lie on top of one another in the
    // same box.
    set->SetActive(false);
    return set;
}

// The grid's parts, laid out again for every screen: its shade over the whole view, the close
// button in a corner and the cells wrapped in the rest, the close button's strip taken from
// the side or the top, whichever leaves the cells larger.
struct GridParts {
    engine::ObjectHandle close, openAll;
    engine::Handle<ui::FlowLayout> cells;
};

// Builds the grid and fills the script's lists of cells, letters, stars and locks, one entry for
// each letter id. The lists run in parallel: index i means the same letter in all of them and in
// arrLetterIds, so a cell must add to each list exactly once.
GridParts LetterGrid(engine::Engine& e, GameObject* parent, LetterTracingScript& script) {
    auto* grid = e.Create("LetterGrid", parent);
    auto* shadeObject = e.Create("GridShade", grid);
    // The size is only a start; the ScreenCover added below fits the shade to the screen.
    auto* shade = AddSprite(shadeObject, "White_Fill", {kUiHeight, kUiHeight}, kDepthGrid);
    shade->color({0.05f, 0.1f, 0.08f, 1});
    shade->alpha(1.0f);
    shadeObject->AddComponent<ui::BoxCollider>();  // holds taps off the board
    shadeObject->AddComponent<ui::ScreenCover>()->Fit();
    auto* cells = e.Create("Cells", grid);
    auto* flow = cells->AddComponent<ui::FlowLayout>();
    flow->gap = kGridGap;
    // GRID_CELL is the step from one cell to the next, so the tile itself is that less the gap.
    const float cell = LettersScene::GRID_CELL - kGridGap;
    for (int i = 0; i < script.LetterCount(); ++i) {
        const std::string& id = script.arrLetterIds[static_cast<size_t>(i)];
        // The six tile pictures repeat: cells 0 to 5 take numbers 1 to 6, and cell 6 starts again
        // at 1.
        auto* cellObject = Button(e, cells, "Cell_" + id, "Letter_Button_BG_" + std::to_string(i % 6 + 1), {0, 0, 0},
                                  cell, kDepthGrid + 1);
        // Only the grid's cells get this minimum. The close button and the switch keep the
        // LayoutItem just as Button made it.
        if (auto* item = cellObject->GetComponent<ui::LayoutItem>()) item->minimum = kLeastCell;
        script.arrGridCells.emplace_back(cellObject);
        // The letter's box reaches from -20 to 56 in the cell and the stars' box from -60 to -24,
        // so the two do not overlap.
        script.arrGridLetters.emplace_back(
            AddLabel(e, cellObject, "CellLetter_" + id, id, 64, {120, 76}, kInk, kDepthGrid + 3, {0, 18, 0}));
        script.arrGridStars.emplace_back(AddLabel(e, cellObject, "CellStars_" + id, LetterTracingScript::StarText(0),
                                                  30, {130, 36}, kInk, kDepthGrid + 3, {0, -42, 0}));
        // Locked, the tile turns grey under its letter, which reads as well as an open one's,
        // and takes a padlock in its corner.
        auto* lock = e.Create("CellLock_" + id, cellObject);
        // Depth 42 lies over the coloured tile at 41 and under the letter at 43, so the grey hides
        // the colour but not the letter. The padlock at 44 is above them all.
        AddSprite(e.Create("LockedTile", lock), LettersScene::LOCKED_TILE, {cell, cell}, kDepthGrid + 2);
        auto* mark = e.Create("LockMark", lock);
        // The padlock is 52 by 60, so these offsets leave 4 units between it and the tile's top
        // and right edges.
        mark->localPosition({cell / 2 - 30, cell / 2 - 34, 0});
        AddSprite(mark, "Lock", {52, 60}, kDepthGrid + 4);
        // Both lock pictures hang under this one object, so switching it shows or hides them
        // together.
        script.arrGridLocks.emplace_back(lock);
    }
    script.m_GridCloseButton =
        Button(e, grid, "GridCloseButton", "Close_Button", {0, 0, 0}, LettersScene::SMALL_BUTTON, kDepthGrid + 1);
    // The grown-up's switch: a padlock while the letters keep their locks, "A-Z" once all are open.
    auto* openAll = Button(e, grid, "GridOpenAllButton", "Letter_Button_BG_5", {0, 0, 0}, LettersScene::SMALL_BUTTON,
                           kDepthGrid + 1);
    AddLabel(e, openAll, "OpenAllLabel", "A–Z", 44, {130, 60}, kInk, kDepthGrid + 2);
    // The padlock is an object of its own over the label, at depth 44 against 42, so it can be
    // switched without touching the button or its text.
    auto* openAllLock = e.Create("OpenAllLock", openAll);
    AddSprite(openAllLock, "Lock", {88, 100}, kDepthGrid + 4);
    script.m_OpenAllButton = openAll;
    script.m_OpenAllLock = openAllLock;
    script.m_GridPanel = grid;
    return {script.m_GridCloseButton, openAll, flow};
}

// Tries the cells in the room without a strip on the right and in the room without a strip at the
// top, and keeps the better one. It moves nothing if a part is gone.
void LayOutGrid(const ui::ScreenLayout::Frame& frame, const GridParts& parts) {
    auto* close = parts.close.get();
    auto* openAll = parts.openAll.get();
    auto* cells = parts.cells.get();
    if (!close || !openAll || !cells) return;
    const ui::Rect room = frame.content.Inset(kMargin);
    constexpr float size = LettersScene::SMALL_BUTTON, strip = size + kGap;
    // The close button has the top right corner either way, as both strips include that corner.
    const engine::Vec3 corner{room.right - size / 2, room.top - size / 2, 0};
    close->localPosition(corner);
    const ui::Rect beside = room.LeftOfRight(strip), below = room.BelowTop(strip);
    // On a tie the side strip wins.
    const bool side = cells->ScaleIn(beside) >= cells->ScaleIn(below);
    cells->Arrange(side ? beside : below);
    // The switch beside the close button, at the far end of its strip from it.
    openAll->localPosition(side ? engine::Vec3{corner.x, room.bottom + size / 2, 0}
                                : engine::Vec3{room.left + size / 2, corner.y, 0});
}

// The tracing screen's parts that move with the screen.
struct ScreenParts {
    // Handles, because the callback keeps a copy of this struct for as long as it lives and each
    // layout has to check that the parts are still there.
    engine::Handle<LetterTracingScript> script;
    engine::Handle<ui::TextureWidget> board;
    engine::ObjectHandle stars, starSlots;
    // Its two groups of buttons, in order, and the containers they go in.
    std::vector<engine::ObjectHandle> first, second;
    // Both pairs of containers exist at all times. A layout fills one pair, and the buttons move
    // over when the plan changes between columns and rows.
    engine::Handle<ui::ColumnLayout> left, right;
    engine::Handle<ui::RowLayout> top, bottom;
};

// The size of a group set out in one row: the widths added up with kGap between them, and the
// largest height. Four buttons start from 3 * 12 = 36 for the gaps. The group must not be empty,
// because size() is unsigned and size() - 1 would wrap round.
engine::Vec2 RowSize(const std::vector<engine::ObjectHandle>& group) {
    engine::Vec2 size{kGap * static_cast<float>(group.size() - 1), 0};
    for (const auto& o : group)
        if (auto* object = o.get())
            if (auto* item = object->GetComponent<ui::LayoutItem>())
                size = {size.x + item->size.x, std::max(size.y, item->size.y)};
    return size;
}

// The smallest scale that suits the whole group is the largest of its buttons' own minimums, since
// one scale has to serve them all. It is 0 if no button has a LayoutItem.
float Least(const std::vector<engine::ObjectHandle>& group) {
    float least = 0;
    for (const auto& o : group)
        if (auto* object = o.get())
            if (auto* item = object->GetComponent<ui::LayoutItem>()) least = std::max(least, item->MinScale());
    return least;
}

// Places the board, the two groups of buttons, the stars and the writing area for one frame.
// LetterLayout::ForScreen decides where they go; this function only carries out its plan. If a
// part is gone, nothing is moved.
void LayOutScreen(const ui::ScreenLayout::Frame& frame, const ScreenParts& p) {
    auto* script = p.script.get();
    auto* board = p.board.get();
    auto *stars = p.stars.get(), *slots = p.starSlots.get();
    ui::Layout *first = p.left.get(), *second = p.right.get();
    auto *top = p.top.get(), *bottom = p.bottom.get();
    if (!script || !board || !stars || !slots || !first || !second || !top || !bottom) return;
    // The board covers the whole view, also outside the safe area that the buttons keep to.
    board->width(frame.view.width);
    board->height(frame.view.height);
    // The plan gets the safe area and the banner as well as the content. It also gets the stricter
    // of the two groups' least scales, so that both groups can be held to one limit.
    const auto plan = LetterLayout::ForScreen(frame.content.Inset(kMargin), frame.safe.Inset(kMargin), frame.banner,
                                              RowSize(p.first), RowSize(p.second),
                                              std::max(Least(p.first), Least(p.second)));
    // Columns are the default, and the plan can swap in the rows. Which buttons are in which group
    // was settled before this, by the callback in Build.
    if (plan.rows) first = top, second = bottom;
    // The buttons have to be under their container before Arrange is called on it. They are handed
    // over in the group's order.
    for (auto [group, layout] : {std::pair{&p.first, first}, std::pair{&p.second, second}})
        for (const auto& button : *group)
            if (auto* o = button.get()) o->SetParent(layout->gameObject());
    first->Arrange(plan.first);
    second->Arrange(plan.second);
    const auto middle = plan.stars.centre();
    // Stars and slots have different parents but get the same position, so that a lit star falls
    // exactly on its dim shape.
    stars->localPosition({middle.x, middle.y, 0});
    slots->localPosition({middle.x, middle.y, 0});
    // The sets of dots were made for LETTER_BOX; the script is told here which area this screen
    // has for writing.
    script->Relayout(plan.writing, kDotSize);
}
}  // namespace

// Registers the sprites this scene uses beyond the shared ones. The size is not always the one on
// screen: Lock is 88 by 100 here and on the switch, but 52 by 60 on a grid cell.
void LettersScene::RegisterSprites() {
    SpriteArt::Register();
    ui::SpriteAtlas::Register("star_on", 96, 92);
    ui::SpriteAtlas::Register("star_on_free", 96, 92);
    ui::SpriteAtlas::Register(LetterTracingScript::DOT_SPRITE, 40, 40);
    ui::SpriteAtlas::Register(LetterTracingScript::DOT_DONE_SPRITE, 40, 40);
    ui::SpriteAtlas::Register("guide_dot", 40, 40);
    ui::SpriteAtlas::Register("Lock", 88, 100);
}

void LettersScene::Build(engine::Engine& e) {
    auto* initializer = e.Create("GameInitializer")->AddComponent<GameInitializer>();
    initializer->m_GameManager = GameManager::OBJECT_NAME;
    initializer->m_AdsManager = GameInitializer::ADS_MANAGER_NAME;
    // The letter progress lives in the database's level tables.
    e.Create("Database_Sample")->AddComponent<Database_Sample>();

    auto* root = e.Create("UIRoot");
    root->layer(UI_LAYER);
    auto* camera = e.Create("UICamera", root)->AddComponent<engine::Camera>();
    camera->cullingMask(1u << UI_LAYER);
    camera->clearsScreen(true);
    camera->backgroundColor({0.12f, 0.2f, 0.16f, 1});
    auto* screen = camera->gameObject()->AddComponent<ui::ScreenLayout>();
    screen->camera = camera;
    screen->reserveTop = AdsController::BANNER_STRIP;
    screen->reserveWidth = AdsController::BANNER_STRIP_WIDTH;
    auto* board = e.Create("BackGround", root)->AddComponent<ui::TextureWidget>();
    board->depth(kDepthBackground);
    board->mainTexture(std::make_shared<ui::Texture>(ui::Texture{"Slate", 0, 0, {}, 1}));

    auto* view = e.Create("TracingView", root);
    auto* handler = view->AddComponent<PlayHandler>();
    // Subscribed before the screen starts, so the first letter's reset reaches the handler.
    auto* controller = view->AddComponent<MessageSubscriberController>();
    *controller->MessageTypes = {GameMessageType::RESET_ALPHABET, GameMessageType::PLAY};
    controller->Handler = handler;
    auto* script = e.Create("LettersScreen", root)->AddComponent<LetterTracingScript>();
    script->m_PlayHandler = handler;
    // The ladder again: 7 is over the guide but under the buttons at 10, and 45 is over the grid's
    // padlocks at 44.
    script->confettiDepth = kDepthGuide + 1;
    script->gridConfettiDepth = kDepthGrid + 5;

    auto* stars = e.Create("Stars", view);
    // Where the stars will light: dim shapes that are no part of the handler.
    auto* starSlots = e.Create("StarSlots", root);
    // The same three places as the stars below. Slots sit one depth under the stars, and steps of
    // 120 leave 24 between shapes 96 wide.
    for (const float x : {-120.0f, 0.0f, 120.0f}) {
        auto* slot = e.Create("StarSlot", starSlots);
        slot->localPosition({x, 0, 0});
        AddSprite(slot, "star_on", {96, 92}, kDepthStar - 1)->alpha(0.3f);
    }
    handler->m_Start_1_On = Star(e, stars, "Start_1_On", "star_on", -120);
    handler->m_Start_1_On_Free = Star(e, stars, "Start_1_On_Free", "star_on_free", -120);
    handler->m_Start_2_On = Star(e, stars, "Start_2_On", "star_on", 0);
    handler->m_Start_2_On_Free = Star(e, stars, "Start_2_On_Free", "star_on_free", 0);
    handler->m_Start_3_On = Star(e, stars, "Start_3_On", "star_on", 120);
    handler->m_Start_3_On_Free = Star(e, stars, "Start_3_On_Free", "star_on_free", 120);

    auto* capitals = e.Create("CapitalDots", view);
    auto* smalls = e.Create("SmallDots", view);
    // A null list leaves the screen without letters, and the grid then has no ids to show.
    if (const auto letters = WriteAlphabetManager::AllItems())
        for (const auto& letter : *letters) {
            // A letter without an id still gets its dots and its place in the lists, under the
            // name "?".
            const std::string id = letter->Id().value_or("?");
            const std::string small = LetterTracingScript::SmallLetter(id);
            handler->arrAlphPoints.emplace_back(LetterDots(e, capitals, "Alph_" + id, letter->Strokes(), LetterLayout::LETTER_BOX));
            handler->arrSmallAlphPoints.emplace_back(
                LetterDots(e, smalls, "Alph_" + small, letter->SmallStrokes(), LetterLayout::LETTER_BOX));
            // Added in the same pass as the two sets of dots, so index i is the same letter in
            // arrLetterIds, arrAlphPoints and arrSmallAlphPoints. Skipping a letter in only one of
            // them would shift all that follow.
            script->arrLetterIds.push_back(id);
        }

    auto* trail = e.Create("Trail", view);
    script->m_Trail = trail;
    auto* marker = e.Create("StartMarker", view);
    // 40 * 1.9 = 76, wide enough to show as a ring around a dot of 40; at depth 4 it lies just
    // over the dots.
    AddSprite(marker, "Start_Ring", {kDotSize * 1.9f, kDotSize * 1.9f}, kDepthMarker)->color({1.0f, 0.85f, 0.2f, 1});
    script->m_StartMarker = marker;
    auto* guide = e.Create("GuideDot", view);
    AddSprite(guide, "guide_dot", {kDotSize * 1.5f, kDotSize * 1.5f}, kDepthGuide)->color({1.0f, 0.9f, 0.3f, 1});
    // The guide starts invisible but active. Its alpha is set after the colour, whose own fourth
    // value is 1.
    guide->GetComponent<ui::Sprite>()->alpha(0);
    script->m_Guide = guide->AddComponent<TracingGuide>();

    // Two groups of buttons, beside the letter (home, the letter, previous, caps on the left;
    // grid, the word, next, dots on the right) or above and below it. The letter and its word
    // say themselves when tapped.
    script->m_HomeButton = Button(e, root, "HomeButton", "Home_Button", {0, 0, 0}, SMALL_BUTTON);
    auto* say = Button(e, root, "LetterButton", "Letter_Button_BG_2", {0, 0, 0}, SAY_BUTTON);
    script->lbl_Letter = AddLabel(e, say, "LetterLabel", "", 90, {130, 110}, kInk, kDepthButton + 1);
    script->m_LetterButton = say;
    script->m_PreviousButton = Button(e, root, "PreviousButton", "Previous_Button", {0, 0, 0}, BUTTON);
    auto* caps = Button(e, root, "CapsButton", "Letter_Button_BG_5", {0, 0, 0}, SMALL_BUTTON);
    script->lbl_Caps = AddLabel(e, caps, "CapsLabel", "abc", 56, {140, 70}, kInk, kDepthButton + 1);
    script->m_CapsButton = caps;

    auto* gridButton = Button(e, root, "GridButton", "Letter_Button_BG_3", {0, 0, 0}, SMALL_BUTTON);
    AddLabel(e, gridButton, "GridLabel", "\u2605", 72, {110, 90}, kInk, kDepthButton + 1);
    script->m_GridButton = gridButton;
    // Put together by hand because Button makes squares only and this one is wider. It needs the
    // same three components, with picture, collider and LayoutItem equal in size.
    auto* word = e.Create("WordButton", root);
    AddSprite(word, "Letter_Button_BG_6", {WORD_BUTTON, SAY_BUTTON}, kDepthButton);
    word->AddComponent<ui::BoxCollider>()->size({WORD_BUTTON, SAY_BUTTON});
    word->AddComponent<ui::LayoutItem>()->size = {WORD_BUTTON, SAY_BUTTON};
    script->lbl_Word = AddLabel(e, word, "WordLabel", "", 36, {WORD_BUTTON - 16, 50}, kInk, kDepthButton + 1);
    script->m_WordButton = word;
    script->m_NextButton = Button(e, root, "NextButton", "Next_Button", {0, 0, 0}, BUTTON);
    auto* dots = Button(e, root, "DotsButton", "Letter_Button_BG_4", {0, 0, 0}, SMALL_BUTTON);
    script->lbl_Dots =
        AddLabel(e, dots, "DotsLabel", LetterTracingScript::DotsText(true), 44, {140, 60}, kInk, kDepthButton + 1);
    script->m_DotsButton = dots;

    ScreenParts parts;
    parts.script = script;
    parts.board = board;
    parts.stars = stars;
    parts.starSlots = starSlots;
    parts.left = e.Create("LeftColumn", root)->AddComponent<ui::ColumnLayout>();
    parts.right = e.Create("RightColumn", root)->AddComponent<ui::ColumnLayout>();
    parts.top = e.Create("TopRow", root)->AddComponent<ui::RowLayout>();
    parts.bottom = e.Create("BottomRow", root)->AddComponent<ui::RowLayout>();
    // The casts give the braces one element type, as the list holds two kinds of layout. The gap
    // has to be the kGap that RowSize counts with, or the plan would be made for a row of another
    // length.
    for (ui::Layout* layout : {static_cast<ui::Layout*>(parts.left.get()), static_cast<ui::Layout*>(parts.right.get()),
                               static_cast<ui::Layout*>(parts.top.get()), static_cast<ui::Layout*>(parts.bottom.get())})
        layout->gap = kGap;

    // Has to follow the loop over the letters, because the cells are made from arrLetterIds.
    const auto grid = LetterGrid(e, root, *script);
    // In rows the word sits beside the letter, and previous and next at the ends.
    screen->onLayout = [parts, grid, say = engine::ObjectHandle(say), word = engine::ObjectHandle(word),
                        home = script->m_HomeButton, gridButton = script->m_GridButton,
                        previous = script->m_PreviousButton, next = script->m_NextButton,
                        caps = engine::ObjectHandle(caps),
                        dots = engine::ObjectHandle(dots)](const ui::ScreenLayout::Frame& frame) mutable {
        // A square view counts as upright. This picks only the groups; whether they stand in
        // columns or rows is up to the plan in LayOutScreen.
        const bool wide = frame.view.width > frame.view.height;
        // The groups are assigned afresh for each frame, as the word button changes sides between
        // the two shapes. The lambda is mutable because parts is its own copy and is written here.
        // The captures are all made ObjectHandles so that each list has one element type.
        parts.first = wide ? std::vector{home, say, previous, caps} : std::vector{home, say, word, gridButton};
        parts.second = wide ? std::vector{gridButton, word, next, dots} : std::vector{previous, caps, dots, next};
        LayOutScreen(frame, parts);
        // The grid is laid out whether or not it is open, so it needs no layout of its own when it
        // is shown.
        LayOutGrid(frame, grid);
    };
    // Called at the very end, since the callback needs every part that was made above.
    screen->Apply();
}

// Registers the sprites along with the scene, so they are known before any Build names them.
void RegisterLettersScene() {
    LettersScene::RegisterSprites();
    engine::SceneRegistry::Register(LettersScene::NAME, [](engine::Engine& e) { LettersScene::Build(e); });
}

}  // namespace scenes
