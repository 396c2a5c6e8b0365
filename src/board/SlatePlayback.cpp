#include "board/SlatePlayback.h"

#include <algorithm>
#include <vector>

#include "board/ChalkSlateDrawLine.h"
#include "board/DrawingPainter.h"
#include "db/DrawingStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nudge.h"
#include "platform/ui/TapListener.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widget.h"
#include "shell/InterstitialSchedule.h"

using engine::GameObject;

namespace {
constexpr float kPausedAlpha = 0.4f;
constexpr float kShakeUnits = 12.0f;  // UI units
constexpr float kLoopPulse = 0.2f;
}  // namespace

void SlatePlayback::Listen() {
    ui::OnTap(canvas_.m_PlayButton, "m_PlayButton", &canvas_,
              [](ChalkSlateDrawLine& c, GameObject* go) { c.playback_.PlayButtonOnTap(go); });
    ui::OnTap(canvas_.m_PlayInLoopButton, "m_PlayInLoopButton", &canvas_,
              [](ChalkSlateDrawLine& c, GameObject* go) { c.playback_.PlayInLoopButtonOnTap(go); });
    ui::OnTap(canvas_.m_ReplayButton, "m_ReplayButton", &canvas_, &ChalkSlateDrawLine::ReplayButtonOnTap);
}

void SlatePlayback::UpdatePlayButton() {
    auto* button = canvas_.m_PlayButton.get();
    if (!button) return;
    const bool pressed = canvas_.isMousePressed;
    const bool hidden =
        canvas_.isRecordingPlayBack || (canvas_.recordings.empty() && !pressed && !canvas_.keptPending_);
    button->SetActive(!hidden);
    if (auto* image = canvas_.m_PlayButtonImage.get()) image->spriteName(pressed ? "Recording_Button" : "Play_Button");
    if (auto* label = button->GetComponentInChildren<ui::Label>()) label->text(PlayWord(pressed));
}

engine::Text SlatePlayback::PlayWord(bool recording) {
    // TRANSLATORS: the small plate under the play button while a finger draws: the stroke is recorded.
    if (recording) return engine::Text::Tr("Recording");
    // TRANSLATORS: the small plate under the play button: the drawing is drawn again.
    return engine::Text::Tr("Play");
}

engine::Text SlatePlayback::LoopWord(bool on) {
    // TRANSLATORS: the small plate under the loop button: the drawing is drawn again and again.
    if (on) return engine::Text::Tr("Loop ON");
    // TRANSLATORS: the small plate under the loop button, while no loop runs.
    return engine::Text::Tr("Loop OFF");
}

void SlatePlayback::UpdatePausedButtons() {
    const float alpha = canvas_.isRecordingPlayBack ? kPausedAlpha : 1.0f;
    for (const auto* button : {&canvas_.m_UndoButton, &canvas_.m_ReplayButton})
        if (auto* o = button->get())
            if (auto* w = o->GetComponent<ui::Widget>(); w && w->alpha() != alpha) w->alpha(alpha);
}

void SlatePlayback::NotNow(GameObject* tried) {
    if (tried)
        ui::Nudge::Shake(tried, kShakeUnits);
    else
        ShakeBoard();
    if (auto* loop = canvas_.m_PlayInLoopButton.get()) ui::Nudge::Pulse(loop, kLoopPulse);
}

void SlatePlayback::ShakeBoard() {
    if (auto* screen = canvas_._WriteSceenScript.get())
        if (auto* board = screen->m_BackGround.get()) ui::Nudge::Shake(board->gameObject(), kShakeUnits);
    // The strokes go with the board: the same distance in drawing units at the scale they show.
    if (auto* strokes = canvas_.m_Parent.get())
        ui::Nudge::Shake(strokes, kShakeUnits / (DrawingArea::UNIT * std::max(canvas_.fitScale(), 0.01f)));
}

void SlatePlayback::ShowSideButtons(bool shown) {
    if (auto* screen = canvas_._WriteSceenScript.get())
        if (auto* sound = screen->m_ExitButton.get()) sound->SetActive(shown);
    if (auto* wipe = canvas_.m_ReplayButton.get()) wipe->SetActive(shown);
    if (auto* undo = canvas_.m_UndoButton.get()) undo->SetActive(shown);
}

void SlatePlayback::DestroyStrokeObjects() {
    for (auto& stroke : canvas_.lineRendererList) engine::Engine::Get().Destroy(stroke.get());
    canvas_.lineRendererList.clear();
}

void SlatePlayback::PlayButtonOnTap(GameObject* /*go*/) {
    canvas_.ReadKeptDrawingFirst();
    canvas_.PlaySoundClipFromResource(ui::TAP_SOUND);
    if (canvas_.isRecordingPlayBack) return;
    singlePass_ = true;
    ShowSideButtons(false);
    canvas_.StartCoroutine(PlayLineRenderer());
}

void SlatePlayback::PlayInLoopButtonOnTap(GameObject* /*go*/) {
    canvas_.ReadKeptDrawingFirst();
    canvas_.PlaySoundClipFromResource(ui::TAP_SOUND);
    auto* button = canvas_.m_PlayInLoopButton.get();
    auto* label = button ? button->GetComponentInChildren<ui::Label>() : nullptr;
    if (!canvas_.isRecordingPlayBack) {
        singlePass_ = false;
        canvas_.isPlayInLoop = true;
        if (label) label->text(LoopWord(true));
        canvas_.StartCoroutine(PlayLineRenderer());
    } else if (canvas_.isPlayInLoop) {
        if (label) label->text(LoopWord(false));
        canvas_.isPlayInLoop = false;
    }
}

engine::Routine SlatePlayback::PlayLineRenderer() {
    auto& c = canvas_;
    const auto& recordings = c.recordings;
    // Each loop pass follows the last on the same clock, so passes do not drift either.
    do {
        c.isRecordingPlayBack = true;
        // A stroke still under the finger (play tapped with a second finger) is recorded
        // now: its object goes with the others, and its renderer must not be drawn into later.
        if (c.isMousePressed) c.input_.EndStroke();
        DestroyStrokeObjects();
        co_await engine::WaitForSeconds{0.2};

        // Indexed again after every wait: an undo or a wipe may change the recordings meanwhile.
        for (size_t x = 0; x < recordings.size(); ++x) {
            co_await engine::WaitForSeconds{0.2};
            if (x >= recordings.size()) break;
            // The recorded width and colour; the stroke being drawn keeps its point list.
            const engine::Handle<engine::LineRenderer> drawn(
                c.CreateStrokeObject(recordings[x].width, recordings[x].color));
            for (size_t i = 1; x < recordings.size() && i <= recordings[x].points.size(); ++i) {
                co_await engine::WaitForSeconds{0.015};
                // A duster started before this pass may have taken the stroke away.
                auto* r = drawn.get();
                if (!r || x >= recordings.size() || i > recordings[x].points.size()) continue;
                r->positionCount(static_cast<int>(i));
                r->SetPosition(static_cast<int>(i) - 1, recordings[x].points[i - 1]);
            }
            // Drawn in full: the line shows the record's points, not a copy.
            if (auto* r = drawn.get(); r && x < recordings.size() && r->positions() == recordings[x].points.vector())
                r->SharePositions(recordings[x].points);
        }
        co_await engine::WaitForSeconds{1.0};

        c.isRecordingPlayBack = false;
        // A duster still passing shows them when it is done.
        if (!c.isWiping) ShowSideButtons(true);
    } while (c.isPlayInLoop);
}

void SlatePlayback::ReplayButtonOnTap(GameObject* /*go*/) {
    canvas_.ReadKeptDrawingFirst();
    canvas_.PlaySoundClipFromResource(ui::TAP_SOUND);
    if (canvas_.isRecordingPlayBack) {
        NotNow(canvas_.m_ReplayButton.get());
        return;
    }
    if (canvas_.isWiping || canvas_.lineRendererList.empty()) return;
    ShowSideButtons(false);
    // A stroke under another finger is wiped with the rest, not recorded after its object is gone.
    if (canvas_.isMousePressed) canvas_.input_.EndStroke();
    if (canvas_.bKeepDrawings) DrawingStore::Shared().Keep(DrawingPainter::ThumbnailPng);
    canvas_.recordings.clear();
    canvas_.StartCoroutine(PlayDusterAnim());
}

engine::Routine SlatePlayback::PlayDusterAnim() {
    auto& c = canvas_;
    auto* duster = c.m_MovingDuster.get();
    if (!duster) throw engine::ArgumentNullError("m_MovingDuster");
    auto* overlay = c.m_BlackDusterBg.get();
    const engine::ObjectHandle dusterHandle(duster);
    const engine::ObjectHandle overlayHandle(overlay);
    // Only what was on the slate when the wipe began goes; strokes drawn under the duster stay,
    // seen and recorded.
    const std::vector<engine::ObjectHandle> wiped = c.lineRendererList;
    c.isWiping = true;

    duster->SetActive(true);
    duster->localPosition({454, 137, 0});
    ui::TweenPosition::Begin(duster, 0.3, {80, -254, 0});
    if (overlay) {
        // The overlay waits hidden between wipes; at alpha 0 showing it changes nothing.
        overlay->SetActive(true);
        if (auto* w = overlay->GetComponent<ui::Widget>()) w->alpha(0);
        ui::TweenAlpha::Begin(overlay, 2.0, 1.0f, ui::Curve::EaseOut);
    }
    co_await engine::WaitForSeconds{0.3};

    if (auto* d = dusterHandle.get()) ui::TweenPosition::Begin(d, 0.3, {0, 150, 0});
    InterstitialSchedule::AdvertStep();
    co_await engine::WaitForSeconds{0.3};

    if (auto* d = dusterHandle.get()) ui::TweenPosition::Begin(d, 0.3, {-427, -270, 0});
    co_await engine::WaitForSeconds{0.3};

    if (auto* d = dusterHandle.get()) ui::TweenPosition::Begin(d, 0.3, {-338, 123, 0});
    co_await engine::WaitForSeconds{0.3};

    if (auto* d = dusterHandle.get()) d->SetActive(false);
    if (auto* o = overlayHandle.get()) {
        // The two-second fade is cut off here.
        if (auto* fade = o->GetComponent<ui::TweenAlpha>()) fade->enabled(false);
        if (auto* w = o->GetComponent<ui::Widget>()) w->alpha(0);
        o->SetActive(false);
    }
    std::erase_if(c.lineRendererList, [&wiped](const engine::ObjectHandle& stroke) {
        return std::any_of(wiped.begin(), wiped.end(),
                           [&](const engine::ObjectHandle& w) { return w.get() == stroke.get(); });
    });
    for (const auto& stroke : wiped) engine::Engine::Get().Destroy(stroke.get());
    c.isWiping = false;
    // A single pass begun under the duster keeps them hidden to its end.
    if (!(c.isRecordingPlayBack && singlePass_)) ShowSideButtons(true);
}
