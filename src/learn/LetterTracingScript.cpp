/*
 * Runs the letters screen around one index, next_: the place, among the shown letter's dots, of
 * the dot to collect next. ShowLetter resets a round; Update then passes the finger's position to
 * TraceTo, which hands each dot reached to Collect. Collect moves next_ on, records a rise in
 * stars through LetterProgress, and starts the next guide or Praise. While no finger is down,
 * Coach decides when to help. Dots and StrokeEnds read the scene afresh at each call, so a change
 * of letter or letter set leaves no stale list behind. Praise and Hint wait between steps and
 * compare a saved counter before going on.
 */
#include "learn/LetterTracingScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "catalogue/ReadAlphabetManager.h"
#include "catalogue/WriteAlphabetManager.h"
#include "learn/Confetti.h"
#include "learn/InkFade.h"
#include "learn/LetterProgress.h"
#include "messaging/MessageBus.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Translation.h"
#include "platform/ui/TapListener.h"
#include "platform/ui/Tween.h"
#include "prefs/Settings.h"
#include "shell/ParentalGate.h"
#include "shell/SceneManager.h"
#include "shell/ShellScenes.h"

namespace {
constexpr float kDimmed = 0.3f;
// The marker swings by this share of its size, between 0.75 and 1.25, 1.4 times a second.
constexpr float kPulse = 0.25f, kPulseHz = 1.4f;

// Projects p on the line through a and b, then clamps t so that the nearest point stays between
// the ends. From (0,0) to (10,0), the point (5,3) gives t = 0.5 and distance 3; (14,3) gives t =
// 1.4, clamped to 1, and distance 5. When a equals b, t is 0 and the result is the plain distance
// to a, which is what a tap needs.
float DistanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

engine::Vec2 Flat(engine::Vec3 v) { return {v.x, v.y}; }

// Changes only the look, on the button and the widgets below it. The button still takes taps, so
// the tap handlers test the same limits themselves.
void Dim(const engine::ObjectHandle& button, bool dimmed) {
    if (auto* o = button.get())
        for (auto* s : o->GetComponentsInChildren<ui::Widget>()) s->alpha(dimmed ? kDimmed : 1.0f);
}

double Now() { return engine::Engine::Get().time(); }

// TRANSLATORS: spoken as the clip Praise, to a child who has just traced a whole letter: a few
// warm words a parent would say.
[[maybe_unused]] constexpr const char* kPraise = engine::TrNoop("Well done!");
// TRANSLATORS: spoken as the clip First, when a child taps a letter still locked; the letter to
// trace before it is said next and jumps on the screen.
[[maybe_unused]] constexpr const char* kFirst = engine::TrNoop("First this one:");
}  // namespace

// With the language "en", the name "Praise" gives "Sounds/Speech/en/Praise". The language is asked
// for at each call, so a change of language takes effect with the next clip.
std::string LetterTracingScript::SpeechClip(const char* name) {
    return std::string("Sounds/Speech/") + engine::Language() + "/" + name;
}

void LetterTracingScript::Start() {
    ui::OnTapIfPresent(m_HomeButton, this, &LetterTracingScript::HomeButtonOnTap);
    ui::OnTapIfPresent(m_PreviousButton, this, &LetterTracingScript::PreviousButtonOnTap);
    ui::OnTapIfPresent(m_NextButton, this, &LetterTracingScript::NextButtonOnTap);
    ui::OnTapIfPresent(m_CapsButton, this, &LetterTracingScript::CapsButtonOnTap);
    ui::OnTapIfPresent(m_DotsButton, this, &LetterTracingScript::DotsButtonOnTap);
    ui::OnTapIfPresent(m_GridButton, this, &LetterTracingScript::GridButtonOnTap);
    ui::OnTapIfPresent(m_GridCloseButton, this, &LetterTracingScript::GridCloseButtonOnTap);
    ui::OnTapIfPresent(m_OpenAllButton, this, &LetterTracingScript::OpenAllButtonOnTap);
    ui::OnTapIfPresent(m_LetterButton, this, &LetterTracingScript::LetterButtonOnTap);
    ui::OnTapIfPresent(m_WordButton, this, &LetterTracingScript::WordButtonOnTap);
    // The index is captured by value, so each cell keeps its own number after the loop has ended.
    for (size_t i = 0; i < arrGridCells.size(); ++i)
        ui::OnTapIfPresent(arrGridCells[i], this,
                           [i](LetterTracingScript& s, engine::GameObject*) { s.GridCellOnTap(static_cast<int>(i)); });

    // Both worlds get their missing level rows before a letter's opening is first asked for. A
    // database error is only reported: the screen still opens, and IsOpen and StoredStars fall
    // back on this round's own stars.
    try {
        for (bool caps : {true, false}) LetterProgress::EnsureLevels(LetterProgress::WorldOf(caps), LetterCount());
        LetterProgress::SyncCanShowFlags();
    } catch (const engine::Error& e) {
        Report(e);
    }
    if (auto* grid = m_GridPanel.get()) grid->SetActive(false);
    // The screen opens on capitals with their dots shown.
    Settings::get().isCapLockOn = true;
    Settings::get().isShowDotsLine = true;
    // The letter shown last time, when it is still open.
    int index = std::clamp(Settings::get().iActiveWriteLetter(), 0, std::max(0, LetterCount() - 1));
    // IsOpen looks in the world chosen by isCapLockOn, so the switch has to be set before this
    // test. With no letters at all the clamp gives 0, and ShowLetter returns without doing
    // anything.
    if (!IsOpen(index)) index = 0;
    ShowLetter(index);
}

int LetterTracingScript::World() const { return LetterProgress::WorldOf(Settings::get().isCapLockOn); }

// Starts a round from nothing, also when the same index is shown again, as after a change of
// letter set. best_ counts this round only, so stars already stored are not touched here. The
// fields are reset first because PlaceMarker and ShowGuide read next_ and guides_. An index out of
// range leaves the current letter as it is.
void LetterTracingScript::ShowLetter(int index) {
    if (index < 0 || index >= LetterCount()) return;
    iIndex = index;
    next_ = 0;
    best_ = 0;
    tracing_ = false;
    guides_ = 0;
    pulse_ = false;
    finishing_ = false;
    ++shown_;  // ends the praise of the letter before
    ClearTrail();
    if (Settings::get().iActiveWriteLetter() != index) Settings::get().iActiveWriteLetter(index);
    GameMessage reset;
    reset.Type = GameMessageType::RESET_ALPHABET;
    reset.IntValue = index;
    MessageBus::Instance().SendMessage(reset);
    // Collect leaves its "done" sprite on the dots it passed, so a letter shown a second time
    // needs the plain one put back.
    for (auto* dot : Dots())
        if (auto* s = dot->GetComponent<ui::Sprite>()) s->spriteName(DOT_SPRITE);
    const bool caps = Settings::get().isCapLockOn;
    const std::string& id = arrLetterIds[static_cast<size_t>(index)];
    if (auto* l = lbl_Letter.get()) l->text(caps ? id : SmallLetter(id));
    if (auto* l = lbl_Word.get()) {
        const auto letter = ReadAlphabetManager::GetReadAlphabetById(id);
        // front() below needs a non-empty list; a letter without words gets an empty label.
        const bool has = letter && !letter->Words().empty();
        l->text(has ? letter->Words().front()->WordName().value_or("") : "");
    }
    if (auto* l = lbl_Caps.get()) l->text(caps ? "abc" : "ABC");
    PlaceMarker();
    RefreshButtons();
    SayLetter(index);
    ShowGuide();
}

// The same index picks a set from the capital or the small list, depending on the switch. Null
// means no handler, or an index past the end of that list; Dots and StrokeEnds then return empty
// lists.
engine::GameObject* LetterTracingScript::ShownSet() const {
    auto* handler = m_PlayHandler.get();
    if (!handler) return nullptr;
    const auto& sets = Settings::get().isCapLockOn ? handler->arrAlphPoints : handler->arrSmallAlphPoints;
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= sets.size()) return nullptr;
    return sets[static_cast<size_t>(iIndex)].get();
}

// The order of the children is the order of tracing: next_ and the numbers from StrokeEnds both
// index this list. A child counts by its "Dot_" prefix alone, so dots made transparent by the dots
// switch are still here and can still be collected.
std::vector<engine::GameObject*> LetterTracingScript::Dots() const {
    std::vector<engine::GameObject*> out;
    auto* set = ShownSet();
    if (!set) return out;
    for (const auto& child : set->children())
        if (child->name().rfind("Dot_", 0) == 0) out.push_back(child.get());
    return out;
}

void LetterTracingScript::Update() {
    // Escape steps back one level: it closes an open grid first, and leaves the screen only when
    // no grid is open.
    if (engine::Input::GetKeyDown(engine::Key::Escape)) {
        if (auto* grid = m_GridPanel.get(); grid && grid->activeSelf())
            GridCloseButtonOnTap(nullptr);
        else
            HomeButtonOnTap(nullptr);
        return;
    }
    if (auto* grid = m_GridPanel.get(); grid && grid->activeSelf()) return;
    // A quick dab presses and releases in one frame: it still traces its point.
    if (!engine::Input::GetMouseButton(0) && !engine::Input::GetMouseButtonDown(0)) {
        // Runs once, on the first frame without a finger, while trailDots_ still tells whether the
        // line earned its place.
        if (tracing_) EndTrace();
        tracing_ = false;
        Coach();
        return;
    }
    auto* cam = engine::Camera::ForLayer(gameObject()->layer());
    if (!cam) return;
    const engine::Vec2 p = Flat(cam->ScreenToWorldPoint(engine::Input::mousePosition()));
    // A finger that slides in from outside starts its trace where it enters, and one still down
    // after ShowLetter cleared tracing_ starts afresh on the new letter. The area is tested only
    // here, so a stroke under way may stray over the edge without being cut off.
    if (engine::Input::GetMouseButtonDown(0) || !tracing_) {
        if (!writingArea.Contains(p)) return;
        if (tracing_) EndTrace();
        tracing_ = true;
        if (auto* guide = m_Guide.get()) guide->Stop();
        // A stroke begun away from the next dot: that dot pulses until it is found.
        const auto dots = Dots();
        // The limit is twice the collecting distance: 92 UI units on a full-size letter, where a
        // dot is collected within 46.
        if (next_ < static_cast<int>(dots.size()) &&
            std::hypot(dots[static_cast<size_t>(next_)]->position().x - p.x,
                       dots[static_cast<size_t>(next_)]->position().y - p.y) > 2 * COLLECT_RADIUS * letterScale_)
            pulse_ = true;
        TraceTo(p, true);
    } else {
        TraceTo(p, false);
    }
}

void LetterTracingScript::TraceTo(engine::Vec2 p, bool fresh) {
    // The trail is made anew for each stroke of the finger. Setting last_ to p makes the first
    // segment a single point, so nothing is collected along a line from where the previous stroke
    // ended.
    if (fresh || !trail_) {
        auto* o = engine::Engine::Get().Create("Trail", m_Trail.get());
        auto* line = o->AddComponent<engine::LineRenderer>();
        line->useWorldSpace(false);
        line->startWidth(TRAIL_WIDTH);
        line->endWidth(TRAIL_WIDTH);
        line->startColor({1.0f, 0.55f, 0.1f, 1});
        line->endColor({1.0f, 0.55f, 0.1f, 1});
        line->sortingOrder(1);
        trail_ = line;
        trailDots_ = 0;
        last_ = p;
    }
    if (auto* line = trail_.get()) {
        // The trail lies in the letter's own units, so it moves with the letter.
        const auto at = line->gameObject()->WorldToLocal().Apply({p.x, p.y, 0});
        const int n = line->positionCount();
        // A finger at rest adds no points, so the line does not grow with every frame.
        if (n == 0 || Flat(line->GetPosition(n - 1)) != Flat(at)) {
            line->positionCount(n + 1);
            line->SetPosition(n, {at.x, at.y, 0});
        }
    }
    // Every dot in order that the finger passed over since the last frame.
    const auto dots = Dots();
    // Measuring against the segment from last_ to p catches dots that a quick swipe jumped over
    // between two frames. The loop stops at the first dot out of reach, so a later dot cannot be
    // taken before an earlier one. Collect advances next_, which is what moves the loop on.
    while (next_ < static_cast<int>(dots.size())) {
        auto* dot = dots[static_cast<size_t>(next_)];
        if (DistanceToSegment(Flat(dot->position()), last_, p) >
            COLLECT_RADIUS * letterScale_)
            break;
        Collect(dot);
    }
    last_ = p;
}

// Expects `dot` to be the one at next_. The last stroke end not beyond next_ is where the current
// stroke starts, and the note counts from there: with ends {5, 9} and next_ 6, the start is 5 and
// the note is 2. From the twelfth dot of a stroke on, the note stays at 12.
void LetterTracingScript::Collect(engine::GameObject* dot) {
    const auto ends = StrokeEnds();
    int strokeStart = 0;
    for (int end : ends)
        if (end <= next_) strokeStart = end;
    const int note = std::min(NOTES, next_ - strokeStart + 1);
    ++next_;
    ++trailDots_;
    lastProgress_ = Now();
    // A pulse set off by a stroke begun in the wrong place ends with the next dot found. Once the
    // guides are used up the pulse stays, as it is then the only help left.
    if (guides_ < GUIDE_SHOWS) pulse_ = false;
    if (auto* s = dot->GetComponent<ui::Sprite>()) s->spriteName(DOT_DONE_SPRITE);
    PlayClip(NOTE_SOUND + std::to_string(note));
    // next_ has already moved on, so it equals a stroke's end just after that stroke's last dot:
    // with ends {5, 9}, collecting dot 4 makes it 5.
    const bool strokeDone = std::find(ends.begin(), ends.end(), next_) != ends.end();
    if (strokeDone) PlayClip(CHIME_SOUND);
    GameMessage play;
    play.Type = GameMessageType::PLAY;
    MessageBus::Instance().SendMessage(play);
    const int lit = StarsLit();
    // Read after PLAY has gone out. Only a rise within the round reaches the database, so the dots
    // between two stars cause no writes.
    if (lit > best_) {
        best_ = lit;
        try {
            LetterProgress::Record(World(), iIndex, best_, LetterCount());
        } catch (const engine::Error& e) {
            Report(e);
        }
        RefreshButtons();
    }
    PlaceMarker();
    // finishing_ keeps a second Praise from starting, and also holds Coach back until the letter
    // changes or the praise ends.
    if (next_ == static_cast<int>(Dots().size()) && !finishing_) {
        finishing_ = true;
        if (auto* guide = m_Guide.get()) guide->Stop();
        StartCoroutine(Praise(iIndex));
    } else if (strokeDone) {
        ShowGuide();  // the next stroke's way, while the child looks for it
    }
}

// The faded line stays a child of m_Trail, and letting go of trail_ here makes the next stroke
// create a line of its own.
void LetterTracingScript::EndTrace() {
    // Only good tracing stays: a line that found no dot fades away.
    if (auto* line = trail_.get(); line && trailDots_ == 0) line->gameObject()->AddComponent<InkFade>();
    trail_ = nullptr;
}

// Adds up the point counts of the guide lines: lines of 5 and 4 points give {5, 9}. This rests on
// each guide line having one point per dot, with the lines in the same order as the dots;
// otherwise the notes, chimes, start marks and guides would fall on the wrong dots. Without a
// "Guide" child the list is empty, and the dots count as one stroke.
std::vector<int> LetterTracingScript::StrokeEnds() const {
    std::vector<int> ends;
    auto* set = ShownSet();
    if (!set) return ends;
    int end = 0;
    for (const auto& child : set->children())
        if (child->name() == "Guide")
            for (auto* line : child->GetComponentsInChildren<engine::LineRenderer>())
                ends.push_back(end += line->positionCount());
    return ends;
}

// Called as a letter opens, after each stroke but the last, and by Coach; all of these draw on the
// same GUIDE_SHOWS. When they are spent, a call only turns the pulse on.
void LetterTracingScript::ShowGuide() {
    auto* guide = m_Guide.get();
    const auto dots = Dots();
    if (!guide || next_ >= static_cast<int>(dots.size())) return;
    if (guides_ >= GUIDE_SHOWS) {
        pulse_ = true;
        return;
    }
    ++guides_;
    // From the next dot to the end of its stroke.
    int end = static_cast<int>(dots.size());
    // With ends {5, 9} and next_ 5, the first end beyond it is 9, so the guide runs over dots 5 to
    // 8. If no end lies beyond next_, it runs to the last dot.
    for (int e : StrokeEnds())
        if (e > next_) {
            end = e;
            break;
        }
    std::vector<engine::ObjectHandle> path;
    for (int i = next_; i < end; ++i) path.emplace_back(dots[static_cast<size_t>(i)]);
    guide->Run(path);
    // Set into the future, to the moment the guide finishes, so that the wait of GUIDE_AFTER
    // seconds starts only then.
    lastProgress_ = Now() + TracingGuide::Duration(path.size());
}

// Runs in the frames without a finger on the screen, so the marker swings only then. When pulse_
// is off the scale goes back to exactly 1, which also undoes a swing cut short.
void LetterTracingScript::Coach() {
    if (auto* marker = m_StartMarker.get()) {
        const float s = pulse_ ? 1 + kPulse * std::sin(static_cast<float>(Now()) * kPulseHz * 6.2832f) : 1.0f;
        marker->localScale({s, s, 1});
    }
    auto* guide = m_Guide.get();
    if (finishing_ || (guide && guide->running()) || Now() - lastProgress_ < GUIDE_AFTER) return;
    ShowGuide();
    // With the guides spent, ShowGuide returns before it sets lastProgress_. Without this line the
    // wait would stay over and ShowGuide would be called again in every frame.
    if (guides_ >= GUIDE_SHOWS) lastProgress_ = Now();
}

// Each wait is the difference between two of the class's times, so the steps count from the last
// dot: letter at 0.4 s, word at 1.2 s, praise and first star at 2.0 s, next letter at 2.8 s. The
// times must stay in rising order, and three star gaps must fit between STARS_AT and
// NEXT_LETTER_AT, or a wait turns negative.
engine::Routine LetterTracingScript::Praise(int index) {
    // A child who moves on with previous or next ends it.
    const int shown = shown_;
    co_await engine::WaitForSeconds{SAY_LETTER_AT};
    // shown_ is compared after every wait, as any of them may outlast the letter. A praise out of
    // date leaves finishing_ alone: ShowLetter has already cleared it, and it may by now belong to
    // the new letter's praise.
    if (shown != shown_) co_return;
    SayLetter(index);
    co_await engine::WaitForSeconds{SAY_WORD_AT - SAY_LETTER_AT};
    if (shown != shown_) co_return;
    SayWord(index);
    co_await engine::WaitForSeconds{STARS_AT - SAY_WORD_AT};
    if (shown != shown_) co_return;
    PlayClip(SpeechClip(PRAISE_CLIP));
    if (auto* trail = m_Trail.get(); trail && trail->parent())
        Confetti::Burst(trail->parent(),
                        {(writingArea.left + writingArea.right) / 2, (writingArea.bottom + writingArea.top) / 2}, 60,
                        confettiDepth);
    if (auto* h = m_PlayHandler.get())
        for (const auto& pair : {std::pair{&h->m_Start_1_On, &h->m_Start_1_On_Free},
                                 std::pair{&h->m_Start_2_On, &h->m_Start_2_On_Free},
                                 std::pair{&h->m_Start_3_On, &h->m_Start_3_On_Free}}) {
            // One star is a pair of sprites that land together with one sound. A star that is not
            // lit stays silent but still takes its gap, so the next letter comes at the same time
            // however many were earned.
            bool lit = false;
            for (const auto* star : {pair.first, pair.second})
                if (auto* sprite = star->get(); sprite && sprite->gameObject()->activeInHierarchy()) {
                    lit = true;
                    sprite->gameObject()->localScale({0.2f, 0.2f, 1});
                    ui::TweenScale::Begin(sprite->gameObject(), STAR_GAP, {1, 1, 1}, ui::Curve::EaseOut);
                }
            if (lit) PlayClip(STAR_SOUND);
            co_await engine::WaitForSeconds{STAR_GAP};
            if (shown != shown_) co_return;
        }
    co_await engine::WaitForSeconds{NEXT_LETTER_AT - STARS_AT - 3 * STAR_GAP};
    if (shown != shown_) co_return;
    finishing_ = false;
    // IsOpen also returns true for letters opened by the parental switch. The other branch is
    // taken after the last letter, and also when the next one is still locked.
    if (index + 1 < LetterCount() && IsOpen(index + 1)) {
        ShowLetter(index + 1);
    } else {
        // The set is done: the grid with all its stars, and a bigger burst over it.
        RefreshGrid();
        if (auto* grid = m_GridPanel.get()) {
            grid->SetActive(true);
            Confetti::Burst(grid, {0, -200}, 120, gridConfettiDepth);
        }
    }
}

// Reads the stars from the scene instead of counting dots, so the handler alone decides when one
// is lit. It tests the highest first, and a level counts only when both of its sprites are
// showing. Without a handler there are none.
int LetterTracingScript::StarsLit() const {
    auto* h = m_PlayHandler.get();
    if (!h) return 0;
    auto shown = [](const engine::Handle<ui::Sprite>& s) {
        auto* sprite = s.get();
        return sprite && sprite->gameObject()->activeInHierarchy();
    };
    if (shown(h->m_Start_3_On) && shown(h->m_Start_3_On_Free)) return 3;
    if (shown(h->m_Start_2_On) && shown(h->m_Start_2_On_Free)) return 2;
    if (shown(h->m_Start_1_On) && shown(h->m_Start_1_On_Free)) return 1;
    return 0;
}

std::string LetterTracingScript::SmallLetter(std::string id) {
    // tolower is undefined for a negative char, hence the cast. It works byte by byte, so it suits
    // ids made of single-byte letters.
    for (auto& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

// 2 gives two filled stars and a hollow one; more than 3 still gives three filled.
std::string LetterTracingScript::StarText(int stars) {
    std::string out;
    for (int i = 0; i < 3; ++i) out += i < stars ? "\u2605" : "\u2606";
    return out;
}

std::string LetterTracingScript::DotsText(bool shown) {
    return shown ? "\u2022 \u2022 \u2022" : "\u25CB \u25CB \u25CB";
}

void LetterTracingScript::PlaceMarker() {
    // The start marks of the stroke the next dot belongs to, only.
    const auto ends = StrokeEnds();
    // Counts the strokes already finished. With ends {5, 9}, next_ 4 gives 0 and shows
    // "StrokeMark_1", while next_ 5 gives 1 and shows "StrokeMark_2".
    const auto stroke = std::upper_bound(ends.begin(), ends.end(), next_) - ends.begin();
    if (auto* set = ShownSet())
        for (const auto& group : set->children())
            if (group->name() == "StrokeStarts")
                for (const auto& mark : group->children())
                    mark->SetActive(mark->name() == "StrokeMark_" + std::to_string(stroke + 1));
    auto* marker = m_StartMarker.get();
    if (!marker) return;
    const auto dots = Dots();
    if (next_ >= static_cast<int>(dots.size())) {
        marker->SetActive(false);
        return;
    }
    auto* dot = dots[static_cast<size_t>(next_)];
    // The dot's world position becomes the marker's local one, so the marker's parent must have no
    // offset or scale of its own.
    const auto at = dot->position();
    marker->SetActive(true);
    marker->localPosition({at.x, at.y, 0});
}

// Moves both letter sets, not just the one shown, so changing letter or case needs no new layout.
// The trail gets the same position and scale, which keeps ink already drawn on its dots. The
// marker is not part of a set and is placed again at the end.
void LetterTracingScript::Relayout(const LetterLayout::Area& area, float dotSize) {
    const auto fit = LetterLayout::FitInto(area);
    writingArea = area;
    letterScale_ = fit.scale;
    const engine::Vec3 at{fit.centre.x, fit.centre.y, 0}, scale{fit.scale, fit.scale, 1};
    auto place = [&](engine::GameObject* o) {
        if (!o) return;
        o->localPosition(at);
        o->localScale(scale);
    };
    place(m_Trail.get());
    if (auto* handler = m_PlayHandler.get())
        for (const auto* sets : {&handler->arrAlphPoints, &handler->arrSmallAlphPoints})
            for (const auto& set : *sets) {
                auto* o = set.get();
                place(o);
                if (!o) continue;
                // Divided by the scale because the set's own scale multiplies it again. With
                // dotSize 40 and a letter at half of FULL_SCALE, the dots are 20 UI units across;
                // at FULL_SCALE or above they are 40 and grow no further.
                const float size = dotSize * std::min(1.0f, fit.scale / FULL_SCALE) / fit.scale;
                for (auto* dot : o->GetComponentsInChildren<ui::Sprite>()) {
                    dot->width(size);
                    dot->height(size);
                }
            }
    PlaceMarker();
}

// Lines still fading are children of m_Trail too, and go with the rest.
void LetterTracingScript::ClearTrail() {
    trail_ = nullptr;
    if (auto* parent = m_Trail.get())
        for (const auto& child : parent->children()) engine::Engine::Get().Destroy(child.get());
}

void LetterTracingScript::RefreshButtons() {
    Dim(m_PreviousButton, iIndex == 0);
    // The bound is tested first, since IsOpen would look up a level that does not exist after the
    // last letter.
    Dim(m_NextButton, iIndex + 1 >= LetterCount() || !IsOpen(iIndex + 1));
    // The switch stays bright, its symbol says which way it is: faded, its dots would not read.
    if (auto* l = lbl_Dots.get()) l->text(DotsText(Settings::get().isShowDotsLine));
}

// Each grid list is checked for its own length, so a list shorter than the letters is simply
// filled as far as it goes. On the switch, the padlock and the other children take turns: while
// isAllLettersOpen is false only the padlock shows, and when it is true everything but the padlock
// does.
void LetterTracingScript::RefreshGrid() {
    const bool caps = Settings::get().isCapLockOn;
    for (int i = 0; i < LetterCount(); ++i) {
        const size_t at = static_cast<size_t>(i);
        const bool open = IsOpen(i);
        if (at < arrGridLetters.size())
            if (auto* l = arrGridLetters[at].get()) l->text(caps ? arrLetterIds[at] : SmallLetter(arrLetterIds[at]));
        if (at < arrGridStars.size())
            if (auto* l = arrGridStars[at].get()) l->text(StarText(StoredStars(i)));
        if (at < arrGridLocks.size())
            if (auto* lock = arrGridLocks[at].get()) lock->SetActive(!open);
    }
    // The switch shows a padlock while the letters keep their locks, else what it opened.
    if (auto* button = m_OpenAllButton.get())
        for (const auto& child : button->children())
            child->SetActive((child.get() == m_OpenAllLock.get()) != Settings::get().isAllLettersOpen());
}

// If the database fails, the letter shown still displays the stars of this round, and the others
// show none.
int LetterTracingScript::StoredStars(int index) {
    try {
        return LetterProgress::Stars(World(), index);
    } catch (const engine::Error& e) {
        Report(e);
        return index == iIndex ? best_ : 0;
    }
}

// The first letter and the parental switch are settled without asking the database. If it fails,
// only the letter after the one shown can open, and only once this round has lit a star, so a
// child can still go forward one letter at a time.
bool LetterTracingScript::IsOpen(int index) {
    if (index <= 0 || Settings::get().isAllLettersOpen()) return true;
    try {
        return LetterProgress::IsOpen(World(), index);
    } catch (const engine::Error& e) {
        Report(e);
        return index == iIndex + 1 && best_ >= 1;
    }
}

// Filling the grid asks about every letter, so a failing database would otherwise write the same
// warning many times over.
void LetterTracingScript::Report(const std::exception& e) {
    if (reported_) return;
    reported_ = true;
    engine::PlatformLog::Warn(std::string("[Letters] The letter progress could not be read or kept (") + e.what() +
                              "); the letters go on without it.");
}

void LetterTracingScript::PlayClip(const std::string& clip) {
    if (!Settings::get().isGameSoundActive()) return;
    // A clip that does not load is skipped without a sound.
    if (auto c = engine::AudioClip::Load(clip)) engine::Audio::PlayClipAtPoint(c, {0, 0, 0});
}

void LetterTracingScript::HomeButtonOnTap(engine::GameObject*) {
    PlayClip(ui::TAP_SOUND);
    SceneManager::ChangeScene(ShellScenes::MODE_SCENE, true);
}

void LetterTracingScript::PreviousButtonOnTap(engine::GameObject*) {
    if (iIndex == 0) return;
    PlayClip(ui::TAP_SOUND);
    ShowLetter(iIndex - 1);
}

void LetterTracingScript::NextButtonOnTap(engine::GameObject*) {
    if (iIndex + 1 >= LetterCount() || !IsOpen(iIndex + 1)) return;
    PlayClip(ui::TAP_SOUND);
    ShowLetter(iIndex + 1);
}

void LetterTracingScript::CapsButtonOnTap(engine::GameObject*) {
    PlayClip(ui::TAP_SOUND);
    Settings::get().isCapLockOn = !Settings::get().isCapLockOn;
    // The other set has its own stars, so the same index may be locked there: from capital number
    // 5 to small letters reached only up to number 2, the screen goes to the first small letter.
    ShowLetter(IsOpen(iIndex) ? iIndex : 0);
}

void LetterTracingScript::DotsButtonOnTap(engine::GameObject*) {
    PlayClip(ui::TAP_SOUND);
    auto& settings = Settings::get();
    settings.isShowDotsLine = !settings.isShowDotsLine;
    // As the handler colours them when a letter is shown; collected dots stay collected.
    const float alpha = settings.isShowDotsLine ? 1.0f : 0.0f;
    for (auto* dot : Dots())
        if (auto* s = dot->GetComponent<ui::Sprite>()) s->color({1, 1, 1, alpha});
    RefreshButtons();
}

void LetterTracingScript::GridButtonOnTap(engine::GameObject*) {
    PlayClip(ui::TAP_SOUND);
    RefreshGrid();
    if (auto* grid = m_GridPanel.get()) grid->SetActive(true);
}

void LetterTracingScript::GridCloseButtonOnTap(engine::GameObject*) {
    PlayClip(ui::TAP_SOUND);
    if (auto* grid = m_GridPanel.get()) grid->SetActive(false);
}

// The answer may come after this screen has gone, so the callback holds a handle and looks the
// script up again instead of keeping `this`. The setting is flipped before IsOpen is asked,
// because IsOpen reads it.
void LetterTracingScript::OpenAllButtonOnTap(engine::GameObject*) {
    PlayClip(ui::TAP_SOUND);
    engine::Handle<LetterTracingScript> self(this);
    ParentalGate::Ask(gameObject()->layer(), [self] {
        auto* s = self.get();
        if (!s) return;
        Settings::get().isAllLettersOpen(!Settings::get().isAllLettersOpen());
        // Turned off on a letter the child has not reached: back to the child's own.
        if (!s->IsOpen(s->iIndex)) s->ShowLetter(s->OpenerOf(s->iIndex));
        s->RefreshGrid();
        s->RefreshButtons();
    });
}

// Returns the last open letter before `index`: with letters 0 to 2 open and 5 tapped, it is 2. It
// does not stop at the first locked letter, so a gap in the stars still gives the nearest one.
// Letter 0 is the answer when nothing later is open.
int LetterTracingScript::OpenerOf(int index) {
    int opener = 0;
    for (int i = 0; i < index; ++i)
        if (IsOpen(i)) opener = i;
    return opener;
}

// Two jumps of 0.3 s, each ending at scale 1. The handle is looked up again after each wait, as
// the label may be gone by then.
engine::Routine LetterTracingScript::Wiggle(engine::ObjectHandle o) {
    for (int i = 0; i < 2; ++i) {
        if (auto* obj = o.get()) ui::TweenScale::Begin(obj, 0.15, {1.35f, 1.35f, 1}, ui::Curve::EaseOut);
        co_await engine::WaitForSeconds{0.15};
        if (auto* obj = o.get()) ui::TweenScale::Begin(obj, 0.15, {1, 1, 1}, ui::Curve::EaseIn);
        co_await engine::WaitForSeconds{0.15};
    }
}

void LetterTracingScript::GridCellOnTap(int index) {
    if (!IsOpen(index)) {
        // No reading needed: "first this one", and the letter to trace first says itself and jumps.
        StartCoroutine(Hint(OpenerOf(index)));
        return;
    }
    PlayClip(ui::TAP_SOUND);
    if (auto* grid = m_GridPanel.get()) grid->SetActive(false);
    ShowLetter(index);
}

// The number taken from hints_ marks this tap as the latest. If another locked tile is tapped
// during the wait, the older hint does not say its letter over the newer one.
engine::Routine LetterTracingScript::Hint(int opener) {
    const int hint = ++hints_;
    PlayClip(SpeechClip(FIRST_CLIP));
    if (static_cast<size_t>(opener) < arrGridLetters.size())
        if (auto* label = arrGridLetters[static_cast<size_t>(opener)].get())
            StartCoroutine(Wiggle(engine::ObjectHandle(label->gameObject())));
    co_await engine::WaitForSeconds{HINT_LETTER_AT};
    if (hint == hints_) SayLetter(opener);
}

void LetterTracingScript::LetterButtonOnTap(engine::GameObject*) { SayLetter(iIndex); }

void LetterTracingScript::WordButtonOnTap(engine::GameObject*) { SayWord(iIndex); }

// Also called from Hint and Praise with an index of their own, so it checks the range itself. A
// letter without a clip stays silent.
void LetterTracingScript::SayLetter(int index) {
    if (index < 0 || index >= LetterCount()) return;
    const auto letter = WriteAlphabetManager::GetWriteAlphabetById(arrLetterIds[static_cast<size_t>(index)]);
    if (letter && letter->ClipName()) PlayClip(*letter->ClipName());
}

// Says the same first word that ShowLetter puts in the label, so the two agree.
void LetterTracingScript::SayWord(int index) {
    if (index < 0 || index >= LetterCount()) return;
    const auto letter = ReadAlphabetManager::GetReadAlphabetById(arrLetterIds[static_cast<size_t>(index)]);
    if (!letter || letter->Words().empty()) return;
    if (auto clip = letter->Words().front()->WordClipName()) PlayClip(*clip);
}
