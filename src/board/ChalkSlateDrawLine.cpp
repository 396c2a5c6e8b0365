#include "board/ChalkSlateDrawLine.h"

#include <algorithm>
#include <filesystem>

#include "board/LineRendererSortLayerScript.h"
#include "board/SlateSnapshot.h"
#include "board/SlateSnapshotKeeper.h"
#include "db/DrawingStore.h"
#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Text.h"
#include "platform/engine/WorkQueue.h"
#include "platform/render/SceneRenderer.h"
#include "platform/services/Dialogs.h"
#include "platform/ui/Notice.h"
#include "platform/ui/TapListener.h"
#include "platform/ui/TextureWidget.h"
#include "prefs/Settings.h"

namespace {
// What the parent reads when the drawings cannot be saved.
constexpr const char* kDeviceFull =
    engine::TrNoop("The device is full. New drawings stay on the slate and are saved when there is room.");
constexpr const char* kCannotSaveHere =
    engine::TrNoop("Drawings cannot be saved on this device. New ones stay only until the app closes.");
// Palette and buttons live in bands this wide at the left and right edge of the slate.
constexpr float kSideBand = 95.0f;
}  // namespace

void ChalkSlateDrawLine::Start() {
    engine::Handle<ChalkSlateDrawLine> self(this);
    playback_.Listen();
    ui::OnTap(m_UndoButton, "m_UndoButton", this,
              [](ChalkSlateDrawLine& c, engine::GameObject* go) { c.input_.UndoButtonOnTap(go); });
    palette_.Listen();

    InitDrawLine();
    if (bKeepDrawings && !AwaitSnapshot()) RestoreDrawing();
    // On the strokes' holder: it goes before its strokes.
    if (auto* holder = m_Parent.get(); holder && bKeepDrawings)
        holder->AddComponent<SlateSnapshotKeeper>()->keep = [self](bool wait) {
            if (auto* s = self.get()) s->KeepSnapshot(wait);
        };
    FitDrawing();
    palette_.TintCustomCrayon();
    if (auto* picker = chooseColorScript.get())
        picker->_CallBack = [self](bool b) {
            if (auto* s = self.get()) s->palette_.UpdateChooseColorButton(b);
        };
}

void ChalkSlateDrawLine::InitDrawLine() {
    lineRendererList.clear();
    input_.Reset();
    palette_.Defaults();
}

void ChalkSlateDrawLine::ReplayButtonOnTap(engine::GameObject* go) { playback_.ReplayButtonOnTap(go); }

DrawingArea ChalkSlateDrawLine::ScreenArea() const {
    const auto* panel = m_UIPanel.get();
    if (!panel) throw engine::ArgumentNullError("m_UIPanel");
    return {std::max(1.0f, panel->width() - 2 * kSideBand), std::max(1.0f, panel->height())};
}

void ChalkSlateDrawLine::FitDrawing() {
    if (areaFixed_ && recordings.empty() && lineRendererList.empty() && !isMousePressed && !keptPending_)
        areaFixed_ = false;
    auto* camera = MyCamera.get();
    const auto* panel = m_UIPanel.get();
    if (camera && panel) {
        drawingArea().ShowFitted(*camera, panel->height(), ScreenArea());
        view_ = SlateSnapshot::ViewOf(*camera);
    }
}

engine::LineRenderer* ChalkSlateDrawLine::CreateStrokeObject(float width, engine::Color color) {
    auto* stroke = engine::Engine::Get().Create("Stroke", m_Parent.get());
    stroke->localPosition({0, 0, 0});
    auto* renderer = stroke->AddComponent<engine::LineRenderer>();
    stroke->AddComponent<LineRendererSortLayerScript>()->iSortingOrder = 10;
    renderer->material(_material);
    renderer->positionCount(0);
    renderer->startWidth(width);
    renderer->endWidth(width);
    renderer->startColor(color);
    renderer->endColor(color);
    renderer->useWorldSpace(false);
    line = renderer;
    lineRendererList.emplace_back(stroke);
    return renderer;
}

void ChalkSlateDrawLine::LoadKeptDrawing() {
    if (!bKeepDrawings || asked_ || loaded_) return;
    asked_ = true;
    engine::Handle<ChalkSlateDrawLine> self(this);
    DrawingStore::Shared().ReadSlate([self](DrawingStore::Content kept) {
        if (auto* s = self.get()) s->TakeKeptDrawing(std::move(kept));
    });
}

void ChalkSlateDrawLine::TakeKeptDrawing(DrawingStore::Content kept) {
    if (!bKeepDrawings || loaded_) return;
    loaded_ = true;
    keptPending_ = false;
    // Gone this frame, not at its end: the layer it stands for is filled in this frame.
    if (auto* standIn = standIn_.get()) {
        standIn->SetActive(false);
        engine::Engine::Get().Destroy(standIn);
    }
    if (kept.strokes.empty()) return;
    // Strokes drawn before the answer came go on after the kept ones (the store has them so).
    const auto drawnSince = static_cast<std::ptrdiff_t>(recordings.size());
    recordings.insert(recordings.begin(), std::make_move_iterator(kept.strokes.begin()),
                      std::make_move_iterator(kept.strokes.end()));
    area_ = DrawingArea::Of(kept.area);
    areaFixed_ = true;
    if (!started_) return;
    ShowKeptDrawing(recordings.size() - static_cast<size_t>(drawnSince));
    // The answer may land after this frame's update (a headless run's is just before the
    // picture): Play shows with the strokes, not a frame later.
    if (!PickerShown() && !Settings::get().isPauseScreenOpen) playback_.UpdatePlayButton();
}

void ChalkSlateDrawLine::ShowKeptDrawing(size_t count) {
    const auto drawing = line;  // a stroke may be under the finger
    const auto before = static_cast<std::ptrdiff_t>(lineRendererList.size());
    for (size_t i = 0; i < count; ++i)
        CreateStrokeObject(recordings[i].width, recordings[i].color)->SharePositions(recordings[i].points);
    std::rotate(lineRendererList.begin(), lineRendererList.begin() + before, lineRendererList.end());
    if (before) line = drawing;
    FitDrawing();
}

void ChalkSlateDrawLine::RestoreDrawing() {
    if (DrawingStore::Shared().heldElsewhere())
        services::Dialogs::Ask(
            engine::Text::Tr("The slate is open elsewhere"),
            engine::Text::Tr("Tallyhop Slate is already open with these drawings. What is drawn here is not kept."),
            {engine::Text::Tr("OK")}, [](int) {}, gameObject()->layer());
    started_ = true;
    if (loaded_)
        ShowKeptDrawing(recordings.size());
    else
        LoadKeptDrawing();
}

bool ChalkSlateDrawLine::AwaitSnapshot() {
    auto& store = DrawingStore::Shared();
    std::error_code ec;
    if (loaded_ || asked_ || store.heldElsewhere() || !std::filesystem::exists(SlateSnapshot::File(), ec)) return false;
    // Two blocking reads, each one indexed lookup without points: the queue is empty at start.
    storeKey_ = store.SlateKey();
    if (storeKey_.empty()) return false;
    area_ = DrawingArea::Of(store.SlateArea());
    areaFixed_ = true;
    keptPending_ = true;
    started_ = true;
    return true;
}

void ChalkSlateDrawLine::StandInForKeptDrawing() {
    // The strokes are asked for a frame later: a headless run settles the store's reads before
    // it renders, so a read asked in the first frame would hold up the first picture.
    if (!snapshotTried_) {
        snapshotTried_ = true;
        if (ShowSnapshot()) return;
    }
    LoadKeptDrawing();
}

void ChalkSlateDrawLine::ReadKeptDrawingFirst() {
    if (!keptPending_) return;
    LoadKeptDrawing();
    // Rare (a tap before the answer): the queue's work is waited for here, so the tap sees the strokes.
    engine::WorkQueue::Settle();
}

bool ChalkSlateDrawLine::ShowSnapshot() {
    auto* camera = MyCamera.get();
    const auto* panel = m_UIPanel.get();
    if (!camera || !panel) return false;
    auto* board = panel->gameObject();
    const auto* uiCamera = engine::Camera::ForLayer(board->layer());
    if (!uiCamera || uiCamera->PixelsPerUnit() <= 0) return false;
    const std::string key = SlateSnapshot::KeyOf(storeKey_, SlateSnapshot::ViewOf(*camera));
    auto picture = SlateSnapshot::Find(key);
    if (!picture) return false;
    // The screen's size, centred on the UI camera, where the strokes' layer would be drawn.
    auto& e = engine::Engine::Get();
    auto* object = e.Create("KeptDrawingSnapshot", board->parent());
    object->layer(board->layer());
    object->localPosition(object->parent() ? object->parent()->WorldToLocal().Apply(uiCamera->gameObject()->position())
                                           : uiCamera->gameObject()->position());
    auto* widget = object->AddComponent<ui::TextureWidget>();
    widget->width(static_cast<float>(e.screenWidth()) / uiCamera->PixelsPerUnit());
    widget->height(static_cast<float>(e.screenHeight()) / uiCamera->PixelsPerUnit());
    widget->depth(render::SceneRenderer::SortingLayerDepth("foreground"));
    widget->mainTexture(std::move(picture));
    standIn_ = object;
    snapshotKey_ = key;
    return true;
}

void ChalkSlateDrawLine::KeepSnapshot(bool wait) {
    // Only a drawing at rest and all kept: then what the store's key names is what the layer shows.
    if (!bKeepDrawings || !loaded_ || isMousePressed || isRecordingPlayBack || isWiping || recordings.empty() ||
        lineRendererList.size() != recordings.size())
        return;
    // By now the camera may be gone (the slate's objects go in the order they were made): its
    // view is the one last fitted.
    auto* holder = m_Parent.get();
    auto* store = DrawingStore::SharedIfOpen();
    if (!holder || !store || !store->available()) return;
    const std::string key = SlateSnapshot::KeyOf(store->SlateKey(), view_);
    if (key.empty() || key == snapshotKey_) return;
    if (SlateSnapshot::Keep(*holder, key, wait)) snapshotKey_ = key;
}

// A missing picker counts as not shown, so drawing works without one.
bool ChalkSlateDrawLine::PickerShown() const {
    const auto* picker = chooseColorScript.get();
    const auto* object = picker ? picker->gameObject() : nullptr;
    return object && object->activeInHierarchy();
}

void ChalkSlateDrawLine::Update() {
    FitDrawing();
    // Before the finger's strokes: one drawn from here on is queued after the read.
    if (keptPending_ && !asked_) StandInForKeptDrawing();
    playback_.UpdatePausedButtons();
    TellSavingTrouble();
    if (PickerShown()) return;
    if (Settings::get().isPauseScreenOpen) return;

    playback_.UpdatePlayButton();
    input_.Update();
}

void ChalkSlateDrawLine::TellSavingTrouble() {
    auto* store = bKeepDrawings ? DrawingStore::SharedIfOpen() : nullptr;
    const auto news = store ? store->TakeNews() : std::nullopt;
    if (!news) return;
    const char* text = *news == DrawingStore::Trouble::ReadOnly ? kCannotSaveHere : kDeviceFull;
    try {
        ui::Notice::Show(engine::Text::Tr(text));
    } catch (const engine::InvalidOperationError& e) {
        engine::PlatformLog::Write(std::string("cannot show the notice '") + text + "': " + e.what());
    }
}

void ChalkSlateDrawLine::PlaySoundClipFromResource(const std::string& pathWithName) {
    engine::Audio::PlayClipAtPoint(engine::AudioClip::Load(pathWithName), {0, 0, 0});
}
