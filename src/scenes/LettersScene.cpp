/*
 * Builds the letter tracing screen and connects three parts: LetterTracingScript, which holds the
 * controls and the letter list, PlayHandler, which holds the dot sets and stars, and a
 * MessageSubscriberController that points at the handler. The dots of all letters are created up
 * front, hidden, as one capital and one small set per letter. The order in Build matters: the
 * writing area is set before the dots are placed in it, and the letter ids are collected before
 * LetterGrid makes a cell for each. RegisterLettersScene registers the sprites and then the
 * builder.
 */
#include "scenes/LettersScene.h"

#include <algorithm>
#include <string>

#include "catalogue/WriteAlphabetManager.h"
#include "db/Database_Sample.h"
#include "learn/LetterLayout.h"
#include "learn/LetterTracingScript.h"
#include "messaging/MessageSubscriberController.h"
#include "messaging/PlayHandler.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TextureWidget.h"
#include "shell/GameInitializer.h"
#include "shell/GameManager.h"

namespace scenes {
namespace {
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kUiHeight = 720;
constexpr float kDotSize = 40;
// Drawing order, higher values in front. The grid's 40 lies above the buttons (10) and their
// labels (11), so the open grid covers the whole screen.
constexpr int kDepthBackground = -10;
constexpr int kDepthDot = 3;
constexpr int kDepthMarker = 4;
constexpr int kDepthStar = 5;
constexpr int kDepthButton = 10;
constexpr int kDepthGrid = 40;
const engine::Color kInk{0.1f, 0.12f, 0.25f, 1};  // on the light tiles

ui::Sprite* AddSprite(GameObject* o, const std::string& sprite, Vec2 size, int depth) {
    auto* s = o->AddComponent<ui::Sprite>();
    s->spriteName(sprite);
    s->width(size.x);
    s->height(size.y);
    s->depth(depth);
    return s;
}

// The caller gives the box, as it is not derived from the font size; a text that may grow needs a
// box with room for it.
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

// Always square, with picture and touch area the same size. The wide word button is therefore put
// together separately in Build.
GameObject* Button(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& sprite,
                   Vec3 at, float size, int depth = kDepthButton) {
    auto* o = e.Create(name, parent);
    o->localPosition(at);
    AddSprite(o, sprite, {size, size}, depth);
    o->AddComponent<ui::BoxCollider>()->size({size, size});
    return o;
}

// Starts switched off. Two stars are made for each x, one of each kind, so the handler has both
// pictures ready at the same spot.
engine::Handle<ui::Sprite> Star(engine::Engine& e, GameObject* parent, const std::string& name, const char* sprite,
                                float x) {
    auto* o = e.Create(name, parent);
    o->localPosition({x, 250, 0});
    auto* s = AddSprite(o, sprite, {96, 92}, kDepthStar);
    o->SetActive(false);
    return s;
}

// One letter's dots, Dot_1 .. Dot_N in writing order, and a faint guide along each stroke.
GameObject* LetterDots(engine::Engine& e, GameObject* parent, const std::string& name,
                       const std::vector<WriteAlphabet::Stroke>& strokes, const LetterLayout::Area& area) {
    auto* set = e.Create(name, parent);
    // Turns the catalogue's stroke points into positions inside the area, keeping them grouped by
    // stroke.
    const auto placed = LetterLayout::Place(strokes, area);
    int n = 0;
    for (const auto& stroke : placed)
        for (const auto& p : stroke) {
            // The number runs on from stroke to stroke: strokes of 3 and 2 points give Dot_1 to
            // Dot_5, so the names do not show where a new stroke begins.
            auto* dot = e.Create("Dot_" + std::to_string(++n), set);
            dot->localPosition({p.x, p.y, 0});
            AddSprite(dot, LetterTracingScript::DOT_SPRITE, {kDotSize, kDotSize}, kDepthDot);
        }
    // The guide is one more child of the set, after the dots; code that walks through the children
    // must not count it as a dot.
    auto* guide = e.Create("Guide", set);
    for (const auto& stroke : placed) {
        auto* line = e.Create("GuideStroke", guide)->AddComponent<engine::LineRenderer>();
        // The points are relative to the set, like the dots, so guide and dots stay together if
        // the set is moved.
        line->useWorldSpace(false);
        // 32 units against dots of 40, so the dots stand out on both sides of the line.
        line->startWidth(kDotSize * 0.8f);
        line->endWidth(kDotSize * 0.8f);
        line->startColor({0.42f, 0.56f, 0.48f, 1});
        line->endColor({0.42f, 0.56f, 0.48f, 1});
        line->positionCount(static_cast<int>(stroke.size()));
        for (size_t i = 0; i < stroke.size(); ++i) line->SetPosition(static_cast<int>(i), {stroke[i].x, stroke[i].y, 0});
    }
    // Hidden when built, as the sets of all letters lie over each other in the same area.
    set->SetActive(false);
    return set;
}

// Needs script.arrLetterIds to be complete, since the layout is worked out once from the number of
// letters and a later addition would get no cell.
void LetterGrid(engine::Engine& e, GameObject* parent, float width, LetterTracingScript& script) {
    auto* grid = e.Create("LetterGrid", parent);
    auto* shade = AddSprite(e.Create("GridShade", grid), "White_Fill", {width, kUiHeight}, kDepthGrid);
    shade->color({0.05f, 0.1f, 0.08f, 1});
    shade->alpha(1.0f);
    shade->gameObject()->AddComponent<ui::BoxCollider>()->size({width, kUiHeight});  // holds taps off the board
    // Four or five rows, whichever gives the bigger cells between the close button and the edges.
    const int count = script.LetterCount();
    int columns = 1;
    float cell = 0;
    for (const int rows : {4, 5}) {
        // Rounds up, so that all letters fit: 26 letters need 7 columns in 4 rows and 6 columns in
        // 5 rows.
        const int c = (count + rows - 1) / rows;
        // The tightest of three limits: the standard cell, the height and the width. With 26
        // letters at width 1280, 4 rows allow min(165, 154.3) and 5 rows min(132, 180), so 4 rows
        // win; at width 960 they allow 108.6 and 126.7, so 5 rows win if GRID_CELL is above 108.6.
        const float size = std::min({LettersScene::GRID_CELL, 660.0f / static_cast<float>(rows),
                                     (width - 200) / static_cast<float>(c)});
        // The comma joins both assignments under the one condition, so columns belongs to the
        // chosen cell size. On a tie the 4 rows tried first stay.
        if (size > cell) cell = size, columns = c;
    }
    // Counted again from the columns, as fewer rows than tried may be enough: 6 letters get 2
    // columns and then fill just 3 rows.
    const int rows = (count + columns - 1) / columns;
    // Scales texts and offsets inside a cell with the cell; at most 1, because the cell is never
    // larger than GRID_CELL.
    const float k = cell / LettersScene::GRID_CELL;
    for (int i = 0; i < count; ++i) {
        const int row = i / columns, column = i % columns;
        // The last row may be shorter and is centred by its own length: 26 letters in 7 columns
        // leave 26 - 21 = 5 for it.
        const int inRow = std::min(columns, count - row * columns);
        // Left of centre, clear of the close button.
        const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * cell - 60;
        // Row 0 is at the top: with 4 rows the centres are 1.5, 0.5, -0.5 and -1.5 cells from the
        // middle, all lowered by 20.
        const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * cell - 20;
        const std::string& id = script.arrLetterIds[static_cast<size_t>(i)];
        // The six backgrounds repeat, so the seventh letter has number 1 again. The button is 10
        // units smaller than its cell, which leaves a gap between neighbours.
        auto* cellObject = Button(e, grid, "Cell_" + id, "Letter_Button_BG_" + std::to_string(i % 6 + 1), {x, y, 0},
                                  cell - 10, kDepthGrid + 1);
        // Cells, letters and stars are added in the same pass, so an index means the same letter
        // in these three arrays and in arrLetterIds.
        script.arrGridCells.emplace_back(cellObject);
        script.arrGridLetters.emplace_back(AddLabel(e, cellObject, "CellLetter_" + id, id, static_cast<int>(64 * k),
                                                    {120 * k, 76 * k}, kInk, kDepthGrid + 2, {0, 18 * k, 0}));
        // Built with the text for no stars; the saved progress is not read here.
        script.arrGridStars.emplace_back(AddLabel(e, cellObject, "CellStars_" + id, LetterTracingScript::StarText(0),
                                                  static_cast<int>(30 * k), {130 * k, 36 * k}, kInk, kDepthGrid + 2,
                                                  {0, -42 * k, 0}));
    }
    script.m_GridCloseButton =
        Button(e, grid, "GridCloseButton", "Close_Button", {width / 2 - 85, kUiHeight / 2 - 85, 0},
               LettersScene::SMALL_BUTTON, kDepthGrid + 1);
    script.m_GridPanel = grid;
}
}  // namespace

// The stars are registered at 96 by 92 and the dots at 40 by 40, the same sizes at which this file
// draws them.
void LettersScene::RegisterSprites() {
    ui::SpriteAtlas::Register("star_on", 96, 92);
    ui::SpriteAtlas::Register("star_on_free", 96, 92);
    ui::SpriteAtlas::Register(LetterTracingScript::DOT_SPRITE, 40, 40);
    ui::SpriteAtlas::Register(LetterTracingScript::DOT_DONE_SPRITE, 40, 40);
}

void LettersScene::Build(engine::Engine& e) {
    // The screen's width in units of a 720 high UI: 1024 by 768 pixels give 960. The max prevents
    // a division by a height of 0.
    const float width = static_cast<float>(e.screenWidth()) * kUiHeight / static_cast<float>(std::max(1, e.screenHeight()));

    auto* initializer = e.Create("GameInitializer")->AddComponent<GameInitializer>();
    initializer->m_GameManager = GameManager::OBJECT_NAME;
    initializer->m_AdsManager = GameInitializer::ADS_MANAGER_NAME;
    // The letter progress lives in the database's level tables.
    e.Create("Database_Sample")->AddComponent<Database_Sample>();

    auto* root = e.Create("UIRoot");
    // Set before the first child is made. The camera's mask lets just this layer through, and the
    // helpers in this file set no layer on what they create.
    root->layer(UI_LAYER);
    auto* camera = e.Create("UICamera", root)->AddComponent<engine::Camera>();
    camera->orthographicSize(kUiHeight / 2);
    camera->cullingMask(1u << UI_LAYER);
    camera->clearsScreen(true);
    camera->backgroundColor({0.12f, 0.2f, 0.16f, 1});
    auto* board = e.Create("BackGround", root)->AddComponent<ui::TextureWidget>();
    board->width(width);
    board->height(kUiHeight);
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
    // Set before the letter loop below, which places the dots with it, so the dots and the script
    // work with one and the same area.
    script->writingArea = LetterLayout::ForScreen(width);

    auto* stars = e.Create("Stars", view);
    // Where the stars will light: dim shapes that are no part of the handler.
    for (const float x : {-120.0f, 0.0f, 120.0f}) {
        // Hangs under the root and not under the stars, at the same three x positions. One depth
        // lower than a star, it is covered when the star lights up.
        auto* slot = e.Create("StarSlot", root);
        slot->localPosition({x, 250, 0});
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
    // Without a list of letters the loop is skipped and no dot sets or ids are added.
    if (const auto letters = WriteAlphabetManager::AllItems())
        for (const auto& letter : *letters) {
            // A letter without an id still gets its dots and its entry, under "?", so the arrays
            // keep the same length.
            const std::string id = letter->Id().value_or("?");
            const std::string small = LetterTracingScript::SmallLetter(id);
            // Capital set, small set and id are added together, so one index finds all three.
            // Skipping one of them for a letter would shift the letters after it.
            handler->arrAlphPoints.emplace_back(LetterDots(e, capitals, "Alph_" + id, letter->Strokes(), script->writingArea));
            handler->arrSmallAlphPoints.emplace_back(
                LetterDots(e, smalls, "Alph_" + small, letter->SmallStrokes(), script->writingArea));
            script->arrLetterIds.push_back(id);
        }

    auto* trail = e.Create("Trail", view);
    script->m_Trail = trail;
    auto* marker = e.Create("StartMarker", view);
    // A ring 76 wide around a dot of 40, one depth above the dots.
    AddSprite(marker, "Start_Ring", {kDotSize * 1.9f, kDotSize * 1.9f}, kDepthMarker)->color({1.0f, 0.85f, 0.2f, 1});
    script->m_StartMarker = marker;

    // Side columns, top to bottom: home, the letter, previous, caps on the left; grid, the word,
    // next, dots on the right. The letter and its word say themselves when tapped.
    const float left = -width / 2 + LetterLayout::SIDE_COLUMN / 2, right = width / 2 - LetterLayout::SIDE_COLUMN / 2;
    script->m_HomeButton = Button(e, root, "HomeButton", "Home_Button", {left, 265, 0}, SMALL_BUTTON);
    auto* say = Button(e, root, "LetterButton", "Letter_Button_BG_2", {left, 105, 0}, SAY_BUTTON);
    // Left empty here, as no letter has been chosen while the scene is being built; the script
    // gets the label to fill.
    script->lbl_Letter = AddLabel(e, say, "LetterLabel", "", 90, {130, 110}, kInk, kDepthButton + 1);
    script->m_LetterButton = say;
    script->m_PreviousButton = Button(e, root, "PreviousButton", "Previous_Button", {left, -75, 0}, BUTTON);
    auto* caps = Button(e, root, "CapsButton", "Letter_Button_BG_5", {left, -255, 0}, SMALL_BUTTON);
    script->lbl_Caps = AddLabel(e, caps, "CapsLabel", "abc", 56, {140, 70}, kInk, kDepthButton + 1);
    script->m_CapsButton = caps;

    auto* gridButton = Button(e, root, "GridButton", "Letter_Button_BG_3", {right, 265, 0}, SMALL_BUTTON);
    AddLabel(e, gridButton, "GridLabel", "\u2605", 72, {110, 90}, kInk, kDepthButton + 1);
    script->m_GridButton = gridButton;
    auto* word = e.Create("WordButton", root);
    // Wider than it is high or the reverse, depending on its two constants, so Button with its
    // single size does not fit; picture and touch area again share their measures.
    word->localPosition({right, 105, 0});
    AddSprite(word, "Letter_Button_BG_6", {WORD_BUTTON, SAY_BUTTON}, kDepthButton);
    word->AddComponent<ui::BoxCollider>()->size({WORD_BUTTON, SAY_BUTTON});
    script->lbl_Word = AddLabel(e, word, "WordLabel", "", 36, {WORD_BUTTON - 16, 50}, kInk, kDepthButton + 1);
    script->m_WordButton = word;
    script->m_NextButton = Button(e, root, "NextButton", "Next_Button", {right, -75, 0}, BUTTON);
    auto* dots = Button(e, root, "DotsButton", "Letter_Button_BG_4", {right, -255, 0}, SMALL_BUTTON);
    AddLabel(e, dots, "DotsLabel", "\u2022 \u2022 \u2022", 44, {140, 60}, kInk, kDepthButton + 1);
    script->m_DotsButton = dots;

    // Comes after the letter loop, which fills the ids that the grid counts and shows.
    LetterGrid(e, root, width, *script);

}

void RegisterLettersScene() {
    // Done along with the registration, so the sprite names are known before the scene is first
    // built.
    LettersScene::RegisterSprites();
    engine::SceneRegistry::Register(LettersScene::NAME, [](engine::Engine& e) { LettersScene::Build(e); });
}

}  // namespace scenes
