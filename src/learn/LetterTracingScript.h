#pragma once
#include <string>
#include <vector>

#include "learn/LetterLayout.h"
#include "learn/TracingGuide.h"
#include "messaging/PlayHandler.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

// The letters screen: shows one letter's dot set at a time through the star handler, collects
// the dots in order as the finger passes over them (a tap on the next dot counts too) under a
// crayon trail, posts PLAY for each dot and RESET_ALPHABET for each letter shown, keeps the stars
// in the level progress, and carries the caps, dots, previous, next, grid, say and home buttons.
// It coaches a child who cannot read: a letter says itself as it opens, a guide glides along the
// next stroke, every dot and stroke answers with a sound, ink that found no dot fades, and a
// finished letter is said with its word, its stars land one by one and the next letter opens.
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
    // A collected dot's note is NOTE_SOUND followed by 1 .. NOTES, rising along its stroke.
    static constexpr const char* NOTE_SOUND = "Sounds/Trace/Note";
    static constexpr int NOTES = 12;
    static constexpr const char* CHIME_SOUND = "Sounds/Trace/Chime";  // a stroke finished
    static constexpr const char* STAR_SOUND = "Sounds/Trace/Star";    // a star landing
    // What the screen says on its own, in the chosen language: scripts/make-voices speaks each
    // text marked "spoken as the clip NAME" into Sounds/Speech/<language>/NAME.
    static constexpr const char* PRAISE_CLIP = "Praise";  // with the stars of a finished letter
    // A tap on a locked letter: "first this one", then the letter that opens it.
    static constexpr const char* FIRST_CLIP = "First";
    static constexpr double HINT_LETTER_AT = 1.4;  // both languages' words are said by then
    static std::string SpeechClip(const char* name);
    static constexpr double GUIDE_AFTER = 4;  // seconds without a dot before the guide shows again
    static constexpr int GUIDE_SHOWS = 3;     // a letter's guides; after them the next dot pulses
    // From the last dot: the letter, its word, the praise with the first star, then the next letter.
    static constexpr double SAY_LETTER_AT = 0.4, SAY_WORD_AT = 1.2, STARS_AT = 2.0, STAR_GAP = 0.2;
    static constexpr double NEXT_LETTER_AT = 2.8;

    // Set in the scene.
    engine::Handle<PlayHandler> m_PlayHandler;  // holds the dot sets and the stars
    engine::ObjectHandle m_Trail;               // parent of the crayon trail lines
    engine::ObjectHandle m_StartMarker;         // ring on the next dot to collect
    engine::Handle<TracingGuide> m_Guide;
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
    engine::ObjectHandle m_OpenAllButton;  // behind the parental gate: every letter open, or not
    engine::ObjectHandle m_OpenAllLock;    // on the switch while the letters keep their locks
    engine::Handle<ui::Label> lbl_Letter;
    engine::Handle<ui::Label> lbl_Word;
    engine::Handle<ui::Label> lbl_Caps;
    engine::Handle<ui::Label> lbl_Dots;
    std::vector<engine::ObjectHandle> arrGridCells;  // one tile per letter, taking the tap
    std::vector<engine::Handle<ui::Label>> arrGridLetters;
    std::vector<engine::Handle<ui::Label>> arrGridStars;
    std::vector<engine::ObjectHandle> arrGridLocks;  // a lock on each tile, shown while locked
    std::vector<std::string> arrLetterIds;  // catalogue ids, by letter index
    LetterLayout::Area writingArea;
    // Where a finished letter's confetti is drawn: over the stars, and over the grid after the
    // last letter of a set.
    int confettiDepth = 0, gridConfettiDepth = 0;

    int iIndex = 0;  // the letter shown

    void ShowLetter(int index);
    // Brings the dot sets (built in LetterLayout::LETTER_BOX) and the trail into `area`, dots
    // `dotSize` units across on a full letter and smaller with a smaller one, so they stay
    // apart; the writing area becomes `area`.
    void Relayout(const LetterLayout::Area& area, float dotSize);
    int LetterCount() const { return static_cast<int>(arrLetterIds.size()); }
    // The highest star level lit now (0 to 3).
    int StarsLit() const;
    // Guides shown on this letter, and whether the next dot pulses for a child who needs it.
    int GuidesShown() const { return guides_; }
    bool Pulsing() const { return pulse_; }
    // The letter is done and its praise is under way.
    bool Finishing() const { return finishing_; }
    // The letter a child must trace to move towards the locked letter `index`.
    int OpenerOf(int index);
    // Stars shown by a grid cell: filled for earned, hollow for the rest.
    static std::string StarText(int stars);
    // The dots switch's symbol: filled dots while the dots show, hollow ones while hidden.
    static std::string DotsText(bool shown);
    // The small form of a letter's id ("A" -> "a").
    static std::string SmallLetter(std::string id);

    void HomeButtonOnTap(engine::GameObject* go);
    void PreviousButtonOnTap(engine::GameObject* go);
    void NextButtonOnTap(engine::GameObject* go);
    void CapsButtonOnTap(engine::GameObject* go);
    void DotsButtonOnTap(engine::GameObject* go);
    void GridButtonOnTap(engine::GameObject* go);
    void GridCloseButtonOnTap(engine::GameObject* go);
    void OpenAllButtonOnTap(engine::GameObject* go);
    void LetterButtonOnTap(engine::GameObject* go);
    void WordButtonOnTap(engine::GameObject* go);
    void GridCellOnTap(int index);

protected:
    void Start() override;
    void Update() override;

private:
    int World() const;
    engine::GameObject* ShownSet() const;  // the dot set of the letter shown
    std::vector<engine::GameObject*> Dots() const;
    void Collect(engine::GameObject* dot);
    void TraceTo(engine::Vec2 p, bool fresh);
    void EndTrace();
    // One past each stroke's last dot, among the shown letter's dots.
    std::vector<int> StrokeEnds() const;
    void ShowGuide();
    void Coach();
    engine::Routine Praise(int index);
    engine::Routine Wiggle(engine::ObjectHandle o);
    engine::Routine Hint(int opener);
    void SayLetter(int index);
    void SayWord(int index);
    void RefreshButtons();
    void RefreshGrid();
    void PlaceMarker();
    void ClearTrail();
    // Progress reads and writes; a database that fails is reported once and the screen goes on.
    int StoredStars(int index);
    bool IsOpen(int index);
    void Report(const std::exception& e);
    // Every sound of the screen obeys the sound toggle.
    static void PlayClip(const std::string& clip);

    float letterScale_ = 1;  // UI units per letter unit
    int next_ = 0;            // index among the shown letter's dots of the next to collect
    int best_ = 0;            // most stars lit in this round
    bool tracing_ = false;    // the finger went down in the writing area and is still down
    engine::Vec2 last_{};     // where the finger was last frame
    engine::Handle<engine::LineRenderer> trail_;
    bool reported_ = false;
    int trailDots_ = 0;          // dots the trail under the finger collected
    double lastProgress_ = 0;    // when a dot was last collected, or the guide last ended
    int guides_ = 0;
    bool pulse_ = false;
    bool finishing_ = false;
    int shown_ = 0;  // counts the letters shown, so a praise knows it is out of date
    int hints_ = 0;  // counts the locked taps, so a hint gives way to the next one
};
