/*
 * Runs the gallery screen, which is either a grid of cards or a viewer with one open drawing;
 * open_ tells which. Store reads answer through callbacks, and asked_ numbers them so that only
 * the newest request may change the screen. Opening a drawing starts a coroutine that draws it
 * again from strokes_, so that coroutine is stopped before strokes_ changes. Saving and deleting
 * both go through a dialog first, and closing the viewer reads the current page again.
 */
#include "board/GalleryScript.h"

#include <algorithm>
#include <ctime>

#include "board/DrawingExport.h"
#include "board/DrawingExporter.h"
#include "board/DrawingPainter.h"
#include "board/LineRendererSortLayerScript.h"
#include "db/DrawingStore.h"
#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Input.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/PlatformLog.h"
#include "platform/services/Dialogs.h"
#include "platform/services/FileHandover.h"
#include "platform/services/ImageDecoder.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Notice.h"
#include "platform/ui/TapListener.h"
#include "shell/SceneManager.h"

using engine::GameObject;

namespace {
constexpr float kBand = 95.0f;  // the viewer's side bands, as the slate's

// TRANSLATORS: the months in a drawing's date on its card in the gallery ("30 Dec 2026, 08:40").
constexpr const char* kMonths[] = {engine::TrNoop("Jan"), engine::TrNoop("Feb"), engine::TrNoop("Mar"),
                                   engine::TrNoop("Apr"), engine::TrNoop("May"), engine::TrNoop("Jun"),
                                   engine::TrNoop("Jul"), engine::TrNoop("Aug"), engine::TrNoop("Sep"),
                                   engine::TrNoop("Oct"), engine::TrNoop("Nov"), engine::TrNoop("Dec")};

// The label's resting text, put back whenever a hold ends or a drawing is opened.
engine::Text HoldToDelete() {
    // TRANSLATORS: under the delete button of a drawing: a long press deletes it.
    return engine::Text::Tr("Hold to delete");
}

// When a drawing was kept, in local time.
engine::Text LocalTime(int64_t ms) {
    // The store's time is in milliseconds; the part below a second is dropped.
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    // Each buffer has room for its text and the closing zero: "30" needs 3, "2026" needs 5 and
    // "08:40" needs 6.
    char day[4], year[8], time[8];
    std::strftime(day, sizeof day, "%d", &local);
    std::strftime(year, sizeof year, "%Y", &local);
    std::strftime(time, sizeof time, "%H:%M", &local);
    // TRANSLATORS: a drawing's date on its card: {1} the day, {2} the month, {3} the year, {4} the time.
    return engine::Text::Fill(engine::Text::Tr("{1} {2} {3}, {4}"), day, engine::Text::Tr(kMonths[local.tm_mon]), year,
                              time);
}
}  // namespace

// The delete button gets no tap listener here: it needs a long press, which UpdateDeleteHold()
// follows frame by frame.
void GalleryScript::Start() {
    for (const auto& card : m_Cards) ui::OnTapIfPresent(card, this, &GalleryScript::CardOnTap);
    ui::OnTapIfPresent(m_BackButton, this, &GalleryScript::BackButtonOnTap);
    ui::OnTapIfPresent(m_PrevButton, this, &GalleryScript::PrevButtonOnTap);
    ui::OnTapIfPresent(m_NextButton, this, &GalleryScript::NextButtonOnTap);
    ui::OnTapIfPresent(m_CloseButton, this, &GalleryScript::CloseButtonOnTap);
    ui::OnTapIfPresent(m_DrawOnButton, this, &GalleryScript::DrawOnButtonOnTap);
    ui::OnTapIfPresent(m_SavePictureButton, this, &GalleryScript::SavePictureButtonOnTap);
    ui::OnTapIfPresent(m_SaveReplayButton, this, &GalleryScript::SaveReplayButtonOnTap);
    if (auto* viewer = m_Viewer.get()) viewer->SetActive(false);
    ShowPage(0);
}

// Rounds up, and an empty gallery still has one page: 0 and 6 drawings give 1, 7 give 2, 13 give
// 3.
int GalleryScript::pages() const { return count_ == 0 ? 1 : (count_ + CARDS - 1) / CARDS; }

// Counts the active cards whose widget has a texture, so a thumbnail that failed to decode is not
// counted.
int GalleryScript::thumbnailsLoaded() const {
    int n = 0;
    for (const auto& card : m_Cards) {
        auto* object = card.get();
        auto* picture = object ? object->GetComponentInChildren<ui::TextureWidget>() : nullptr;
        n += object && object->activeSelf() && picture && picture->mainTexture() ? 1 : 0;
    }
    return n;
}

void GalleryScript::ShowPage(int page) {
    // OpenDrawing() raises the same counter, so a page and a drawing asked for in quick succession
    // cannot both be shown: the later request wins.
    const int asked = ++asked_;
    engine::Handle<GalleryScript> self(this);
    DrawingStore::Shared().ReadGallery(page * CARDS, CARDS, [self, asked, page](DrawingStore::GalleryPage read) {
        auto* s = self.get();
        if (!s || s->asked_ != asked) return;  // another page or a drawing was asked for since
        // The count has to be stored before pages() is called, which works from it.
        s->count_ = read.count;
        // With the seventh of 7 drawings deleted, page 1 no longer exists: count_ is 6, pages() is
        // 1, and page 0 is asked for instead.
        const int fitting = std::clamp(page, 0, s->pages() - 1);
        if (fitting != page) return s->ShowPage(fitting);  // fewer drawings than the page needs
        // The page changes only when its answer is accepted. Until then the previous and next
        // buttons still reckon from the page on screen.
        s->page_ = page;
        s->ShowCards(std::move(read));
    });
}

void GalleryScript::ShowCards(DrawingStore::GalleryPage read) {
    // Kept for later taps: CardOnTap() and OpenDrawing() find a drawing's id by its place in this
    // list. Only the drawings are moved out of the answer; its thumbnails are still read below, by
    // the same index.
    shown_ = std::move(read.drawings);
    for (size_t i = 0; i < m_Cards.size(); ++i) {
        auto* card = m_Cards[i].get();
        if (!card) continue;
        const bool used = i < shown_.size();
        card->SetActive(used);
        auto* picture = card->GetComponentInChildren<ui::TextureWidget>();
        // Only the cards on screen hold pictures.
        if (picture) picture->mainTexture(used ? services::ImageDecoder::Decode(read.thumbnails[i]) : nullptr);
        if (auto* label = card->GetComponentInChildren<ui::Label>())
            label->text(used ? LocalTime(shown_[i].keptMs) : engine::Text());
    }
    // With 13 drawings on 3 pages, page 0 hides the previous button and page 2 hides the next one.
    if (auto* prev = m_PrevButton.get()) prev->SetActive(page_ > 0);
    if (auto* next = m_NextButton.get()) next->SetActive(page_ + 1 < pages());
    if (auto* empty = lbl_Empty.get()) empty->gameObject()->SetActive(count_ == 0);
    if (auto* label = lbl_Page.get())
        label->text(count_ == 0 ? "" : std::to_string(page_ + 1) + " / " + std::to_string(pages()));
}

// Takes the id from the cards when the position is on the current page, else asks the store for
// that one entry first. Throws when the position is outside the gallery as last counted; the
// message counts from 1.
void GalleryScript::OpenDrawing(int position) {
    if (position < 0 || position >= count_)
        throw engine::IndexOutOfRangeError("drawing " + std::to_string(position + 1) + " of a gallery of " +
                                           std::to_string(count_));
    // One number covers both reads, the entry and then its content, so a newer request stops the
    // chain at either point.
    const int asked = ++asked_;
    engine::Handle<GalleryScript> self(this);
    auto open = [self, asked](int64_t id) {
        DrawingStore::Shared().ReadDrawing(id, [self, asked, id](DrawingStore::Content drawing) {
            auto* s = self.get();
            if (s && s->asked_ == asked) s->ShowDrawing(id, std::move(drawing));
        });
    };
    // On page 1, position 8 is 8 - 6 = 2, the third card. A position on an earlier page gives a
    // negative number, one on a later page a number past the list.
    const int onPage = position - page_ * CARDS;
    if (onPage >= 0 && onPage < static_cast<int>(shown_.size())) return open(shown_[onPage].id);
    DrawingStore::Shared().ReadGallery(position, 1, [self, asked, position, open](DrawingStore::GalleryPage read) {
        auto* s = self.get();
        if (!s || s->asked_ != asked) return;
        if (!read.drawings.empty()) return open(read.drawings[0].id);
        // Deleted since the cards were shown: the cards as they are now.
        engine::PlatformLog::Warn("[Gallery] Drawing " + std::to_string(position + 1) + " is gone.");
        s->ShowPage(s->page_);
    });
}

void GalleryScript::ShowDrawing(int64_t id, DrawingStore::Content drawing) {
    // The old replay must end before strokes_ is replaced, because it holds references into that
    // list across its waits. Its stroke objects go too, or they would show under the new drawing.
    StopAllCoroutines();
    DestroyStrokes();
    // From here on Update() fits the viewer and follows the delete button.
    open_ = id;
    strokes_ = std::move(drawing.strokes);
    area_ = DrawingArea::Of(drawing.area);
    if (auto* grid = m_Grid.get()) grid->SetActive(false);
    if (auto* viewer = m_Viewer.get()) viewer->SetActive(true);
    SetDeleteLabel(HoldToDelete());
    StartCoroutine(ReplayDrawing());
}

// Stops the replay before it clears the strokes that replay reads, then returns to the grid.
void GalleryScript::CloseDrawing() {
    StopAllCoroutines();
    // A stopped coroutine never reaches its own last line, so the flag is cleared here.
    replaying_ = false;
    DestroyStrokes();
    open_.reset();
    strokes_.clear();
    holdSince_.reset();
    if (auto* viewer = m_Viewer.get()) viewer->SetActive(false);
    if (auto* grid = m_Grid.get()) grid->SetActive(true);
    // Reads the page afresh, since the drawing may just have been deleted. It also raises asked_,
    // which drops the answer to a drawing still being read.
    ShowPage(page_);
}

// Throws unless a drawing is open. The copy is requested before the scene change, so the slate's
// scene comes after it.
void GalleryScript::DrawOn() {
    if (!open_) throw engine::InvalidOperationError("no drawing is open to draw on");
    // The slate's drawing goes into the gallery first; the slate then goes on with a copy of
    // this one, which stays in the gallery as it was.
    DrawingStore::Shared().CopyToSlate(*open_, DrawingPainter::ThumbnailPng);
    SceneManager::ChangeScene(m_SlateScene, true);
}

void GalleryScript::DestroyStrokes() {
    for (auto& stroke : strokeObjects_) engine::Engine::Get().Destroy(stroke.get());
    strokeObjects_.clear();
}

// The slate's playback pace: 0.2 s, then per stroke 0.2 s and 0.015 s a point.
engine::Routine GalleryScript::ReplayDrawing() {
    // Two strokes of 40 points each take 0.2 + 2 * (0.2 + 0.6) = 1.8 s, apart from any rounding to
    // frames.
    replaying_ = true;
    co_await engine::WaitForSeconds{0.2};
    // The reference stays valid over the waits only because ShowDrawing() and CloseDrawing() stop
    // this coroutine before they touch strokes_. New code that changes the list must do the same.
    for (const auto& stroke : strokes_) {
        co_await engine::WaitForSeconds{0.2};
        auto* object = engine::Engine::Get().Create("Stroke", m_Strokes.get());
        object->localPosition({0, 0, 0});
        auto* line = object->AddComponent<engine::LineRenderer>();
        // Added after the renderer, because this script looks for the renderers on its object when
        // it wakes.
        object->AddComponent<LineRendererSortLayerScript>()->iSortingOrder = 10;
        line->material(_material);
        line->startWidth(stroke.width);
        line->endWidth(stroke.width);
        line->startColor(stroke.color);
        line->endColor(stroke.color);
        // The points are relative to the stroke's object, which sits at the origin of its parent,
        // so the stroke follows m_Strokes.
        line->useWorldSpace(false);
        strokeObjects_.emplace_back(object);
        // The object may be destroyed during a wait, so the line is looked up again after each
        // one.
        const engine::Handle<engine::LineRenderer> drawn(line);
        for (size_t i = 1; i <= stroke.points.size(); ++i) {
            co_await engine::WaitForSeconds{0.015};
            auto* r = drawn.get();
            if (!r) continue;
            // The line grows by one point at a time, and its count is raised before the new last
            // place is written: for i = 1 the count is 1 and the index 0.
            r->positionCount(static_cast<int>(i));
            r->SetPosition(static_cast<int>(i) - 1, stroke.points[i - 1]);
        }
        // Drawn in full: the line shows the stroke's points, not a copy.
        if (auto* r = drawn.get()) r->SharePositions(stroke.points);
    }
    replaying_ = false;
}

// Escape goes back one level: from the viewer to the cards, from the cards to the home scene.
void GalleryScript::Update() {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) {
        if (open_)
            CloseDrawing();
        else
            SceneManager::ChangeScene(m_HomeScene, true);
        return;
    }
    // UpdateDeleteHold() reads the open drawing's id without checking it, so it may run only while
    // one is open.
    if (open_) {
        FitViewer();
        UpdateDeleteHold();
    }
}

// Called each frame while a drawing is open, so the view follows a change of the window's size.
// The width is worked out in UI units from the camera that shows this object's layer.
void GalleryScript::FitViewer() {
    auto& e = engine::Engine::Get();
    const auto* ui = engine::Camera::ForLayer(gameObject()->layer());
    // The height is a divisor below, so nothing is fitted while it is zero.
    if (!ui || e.screenHeight() <= 0) return;
    const float viewH = 2 * ui->orthographicSize();
    const float viewW = viewH * static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
    // With an orthographic size of 320 on a 960 by 640 screen, the view is 960 by 640 units and
    // the drawing gets 960 - 190 = 770 of the width. The lower limit of 1 keeps the width positive
    // on a window narrower than the two bands.
    if (auto* camera = m_DrawCamera.get()) area_.ShowFitted(*camera, viewH, {std::max(1.0f, viewW - 2 * kBand), viewH});
}

void GalleryScript::SetDeleteLabel(engine::Text text) {
    auto* button = m_DeleteButton.get();
    if (auto* label = button ? button->GetComponentInChildren<ui::Label>() : nullptr) label->text(std::move(text));
}

// Follows a press on the delete button from frame to frame; holdSince_ is the time it began, or
// empty when there is none. After HOLD_TO_DELETE seconds it asks before it deletes.
void GalleryScript::UpdateDeleteHold() {
    auto* button = m_DeleteButton.get();
    auto* collider = button ? button->GetComponent<ui::BoxCollider>() : nullptr;
    const auto bounds = collider ? collider->ScreenBounds() : std::nullopt;
    if (!bounds) return;
    const auto p = engine::Input::mousePosition();
    const bool over = bounds->Contains(p.x, p.y);
    const double now = engine::Engine::Get().time();
    // A hold begins only with a press on the button itself; a finger that slides onto it from
    // elsewhere starts nothing.
    if (engine::Input::GetMouseButtonDown(0) && over) {
        holdSince_ = now;
        // TRANSLATORS: under the delete button while it is held, before the drawing is deleted.
        SetDeleteLabel(engine::Text::Tr("Keep holding"));
    }
    if (!holdSince_) return;
    // Letting go or sliding off ends the hold. Sliding back does not resume it: that takes a new
    // press.
    if (!engine::Input::GetMouseButton(0) || !over) {
        holdSince_.reset();
        SetDeleteLabel(HoldToDelete());
        return;
    }
    // A press at 10.0 s is still waiting at 11.9 s and asks at 12.0 s. The tolerance lets a hold
    // of the full time count despite rounding in the clock's values.
    if (now - *holdSince_ < HOLD_TO_DELETE - 1e-9) return;
    // Cleared before the dialog is opened, or the next frame would ask again while the finger is
    // still down.
    holdSince_.reset();
    SetDeleteLabel(HoldToDelete());
    // The id is taken now, so the answer applies to the drawing that was asked about.
    const int64_t id = *open_;
    engine::Handle<GalleryScript> self(this);
    // TRANSLATORS: the answers to "Delete this drawing?": delete it, or keep it.
    const std::vector<engine::Text> answers{engine::Text::Tr("Delete"), engine::Text::Tr("Keep")};
    services::Dialogs::Ask(
        engine::Text::Tr("Delete this drawing?"), engine::Text::Tr("It will be gone for good."), answers,
        [self, id](int chosen) {
            auto* s = self.get();
            // Answers are numbered as in the list above: 0 is Delete, and any other answer leaves
            // the drawing alone.
            if (!s || chosen != 0) return;
            // Deleted before the viewer closes, because closing reads the page again and should no
            // longer find it.
            DrawingStore::Shared().Delete(id);
            s->CloseDrawing();
        },
        gameObject()->layer());
}

// Plays the tap sound for both save buttons, then asks; SaveNow() runs only on the first answer.
void GalleryScript::AskToSave(Export kind) {
    ui::PlayTapSound();
    if (!open_) return;
    engine::Handle<GalleryScript> self(this);
    const bool picture = kind == Export::Picture;
    const auto title = picture
                           ? engine::Text::Tr("Save a picture?")
                           // TRANSLATORS: a replay is the drawing drawn again stroke by stroke, as a moving picture.
                           : engine::Text::Tr("Save a replay?");
    const auto message =
        // TRANSLATORS: {1} is where the file goes: "in Pictures, folder ..." or "as a download".
        picture ? engine::Text::Tr("A grown-up can save a picture of this drawing {1}.")
                // TRANSLATORS: {1} is where the file goes: "in Pictures, folder ..." or "as a download".
                : engine::Text::Tr("A grown-up can save a replay of this drawing {1}.");
    services::Dialogs::Ask(
        title, engine::Text::Fill(message, services::FileHandover::Destination(DrawingExport::FOLDER_NAME)),
        {engine::Text::Tr("Save"), engine::Text::Tr("Cancel")},
        [self, kind](int chosen) {
            auto* s = self.get();
            if (!s || chosen != 0) return;
            s->SaveNow(kind);
        },
        gameObject()->layer());
}

// Hands the open drawing to the exporter and reports how it went. The export can end after the
// gallery is gone, so the callbacks own their title, layer and messages and reach the gallery only
// through a handle.
void GalleryScript::SaveNow(Export kind) {
    // TRANSLATORS: the title of the dialog that says how saving a picture (or a replay) went.
    const auto title = kind == Export::Picture ? engine::Text::Tr("Picture") : engine::Text::Tr("Replay");
    const int layer = gameObject()->layer();
    // Used only in the log line; the export works from the area and the strokes.
    const int64_t id = open_.value_or(0);
    engine::Handle<GalleryScript> self(this);
    // Said in a dialog while the gallery is up and asks nothing else, else in a notice over
    // whatever screen is up.
    auto tell = [title, layer, self](const engine::Text& message) {
        // When the gallery is gone or Ask() returns false, the message falls through to the
        // notice.
        if (self.get() && services::Dialogs::Ask(
                              title, message, {engine::Text::Tr("OK")}, [](int) {}, layer))
            return;
        // Show() throws when there is no screen; caught here, so that a message which cannot be
        // shown does not break the export's callback.
        try {
            ui::Notice::Show(message);
        } catch (const engine::InvalidOperationError&) {
            engine::PlatformLog::Write("[Drawings] " + message.source);  // no screen to say it on
        }
    };
    auto failed = [tell](const std::string& what) {
        engine::PlatformLog::Warn("[Drawings] Cannot save the drawing: " + what);
        // TRANSLATORS: {1} says what failed, in English (the system's own words).
        tell(engine::Text::Fill(engine::Text::Tr("It could not be saved: {1}"), what));
    };
    // A failure can come in two ways: thrown by the call itself, or handed to the callback later.
    // Both end in failed().
    try {
        const auto mime = kind == Export::Picture ? "image/png" : "image/webp";
        DrawingExporter::Shared().Save(
            kind == Export::Picture ? ExportSteps::Kind::Picture : ExportSteps::Kind::Replay, DrawingExport::Folder(),
            {area_, strokes_, {}},
            [id, mime, tell, failed](const std::filesystem::path& file, const std::exception_ptr& failure) {
                if (failure) {
                    try {
                        // An exception pointer gives no access to its text, so it is thrown again
                        // here to read what() from it.
                        std::rethrow_exception(failure);
                    } catch (const std::exception& err) {
                        failed(err.what());
                    }
                    return;
                }
                engine::PlatformLog::Write("[Drawings] Saved drawing " + std::to_string(id) + " to " + file.string());
                // The handover gets the same tell, so its messages take the same way to the
                // screen.
                services::FileHandover::Offer(file, mime, tell);
            });
    } catch (const engine::Error& err) {
        failed(err.what());
    }
}

void GalleryScript::CardOnTap(GameObject* go) {
    ui::PlayTapSound();
    // Stops at the shorter list, as the last page may fill only some cards. The third card on page
    // 1 has i = 2 and opens position 6 + 2 = 8.
    for (size_t i = 0; i < m_Cards.size() && i < shown_.size(); ++i)
        if (m_Cards[i].get() == go) OpenDrawing(page_ * CARDS + static_cast<int>(i));
}

void GalleryScript::BackButtonOnTap(GameObject*) {
    ui::PlayTapSound();
    SceneManager::ChangeScene(m_HomeScene, true);
}

void GalleryScript::PrevButtonOnTap(GameObject*) {
    ui::PlayTapSound();
    ShowPage(page_ - 1);
}

void GalleryScript::NextButtonOnTap(GameObject*) {
    ui::PlayTapSound();
    ShowPage(page_ + 1);
}

void GalleryScript::CloseButtonOnTap(GameObject*) {
    ui::PlayTapSound();
    CloseDrawing();
}

void GalleryScript::DrawOnButtonOnTap(GameObject*) {
    ui::PlayTapSound();
    DrawOn();
}

// No tap sound here, unlike the other handlers: AskToSave() plays it.
void GalleryScript::SavePictureButtonOnTap(GameObject*) { AskToSave(Export::Picture); }
void GalleryScript::SaveReplayButtonOnTap(GameObject*) { AskToSave(Export::Replay); }
