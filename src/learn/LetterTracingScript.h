#pragma once
#include <string>
#include <vector>

#include "learn/LetterLayout.h"
#include "messaging/PlayHandler.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/LineRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

// The letters screen: shows one letter's dot set at a time through the star handler, collects
// the dots in order as the finger passes over them (a tap on the next dot counts too) under a
// crayon trail, posts PLAY for each dot and RESET_ALPHABET for each letter shown, keeps the stars
// in the level progress, and carries the caps, dots, previous, next, grid, say and home buttons.
class LetterTracingScript : public engine::Component {
public:
    // UI units per letter unit of a letter as high as a landscape screen leaves it.
    static constexpr float FULL_SCALE = 530.0f / (LetterLayout::CAP_HEIGHT - LetterLayout::DESCENDER);
    // In the letter's own units (LetterLayout::LETTER_BOX): a fingertip on a full letter, less
    // than the dots' spacing at any scale.
    static constexpr float COLLECT_RADIUS = 46.0f / FULL_SCALE;
    static constexpr float TRAIL_WIDTH = 16;
    static constexpr const char* DOT_SPRITE = "trace_dot";
    static constexpr const char* DOT_DONE_SPRITE = "trace_dot_done";

    // Set in the scene.
    engine::Handle<PlayHandler> m_PlayHandler;  // holds the dot sets and the stars
    engine::ObjectHandle m_Trail;               // parent of the crayon trail lines
    engine::ObjectHandle m_StartMarker;         // ring on the next dot to collect
    engine::ObjectHandle m_HomeButton;
    engine::ObjectHandle m_PreviousButton;
    engine::ObjectHandle m_NextButton;
    engine::ObjectHandle m_CapsButton;
    engine::ObjectHandle m_DotsButton;
    engine::ObjectHandle m_GridButton;
    engine::ObjectHandle m_LetterButton;  // says the letter
    engine::ObjectHandle m_WordButton;    // says the letter's word
    engine::ObjectHandle m_GridPanel;
    engine::ObjectHandle m_GridCloseButton;
    engine::Handle<ui::Label> lbl_Letter;
    engine::Handle<ui::Label> lbl_Word;
    engine::Handle<ui::Label> lbl_Caps;
    std::vector<engine::ObjectHandle> arrGridCells;  // one tile per letter, taking the tap
    std::vector<engine::Handle<ui::Label>> arrGridLetters;
    std::vector<engine::Handle<ui::Label>> arrGridStars;
    std::vector<std::string> arrLetterIds;  // catalogue ids, by letter index
    LetterLayout::Area writingArea;

    int iIndex = 0;  // the letter shown

    void ShowLetter(int index);
    // Brings the dot sets (built in LetterLayout::LETTER_BOX) and the trail into `area`, dots
    // `dotSize` units across on a full letter and smaller with a smaller one, so they stay
    // apart; the writing area becomes `area`.
    void Relayout(const LetterLayout::Area& area, float dotSize);
    int LetterCount() const { return static_cast<int>(arrLetterIds.size()); }
    // The highest star level lit now (0 to 3).
    int StarsLit() const;
    // Stars shown by a grid cell: filled for earned, hollow for the rest.
    static std::string StarText(int stars);
    // The small form of a letter's id ("A" -> "a").
    static std::string SmallLetter(std::string id);

    void HomeButtonOnTap(engine::GameObject* go);
    void PreviousButtonOnTap(engine::GameObject* go);
    void NextButtonOnTap(engine::GameObject* go);
    void CapsButtonOnTap(engine::GameObject* go);
    void DotsButtonOnTap(engine::GameObject* go);
    void GridButtonOnTap(engine::GameObject* go);
    void GridCloseButtonOnTap(engine::GameObject* go);
    void LetterButtonOnTap(engine::GameObject* go);
    void WordButtonOnTap(engine::GameObject* go);
    void GridCellOnTap(int index);

protected:
    void Start() override;
    void Update() override;

private:
    int World() const;
    std::vector<engine::GameObject*> Dots() const;
    void Collect(engine::GameObject* dot);
    void TraceTo(engine::Vec2 p, bool fresh);
    void RefreshButtons();
    void RefreshGrid();
    void PlaceMarker();
    void ClearTrail();
    // Progress reads and writes; a database that fails is reported once and the screen goes on.
    int StoredStars(int index);
    bool IsOpen(int index);
    void Report(const std::exception& e);
    static void PlayClip(const std::string& clip, bool governed);

    float letterScale_ = 1;  // UI units per letter unit
    int next_ = 0;            // index among the shown letter's dots of the next to collect
    int best_ = 0;            // most stars lit in this round
    bool tracing_ = false;    // the finger went down in the writing area and is still down
    engine::Vec2 last_{};     // where the finger was last frame
    engine::Handle<engine::LineRenderer> trail_;
    bool reported_ = false;
};
