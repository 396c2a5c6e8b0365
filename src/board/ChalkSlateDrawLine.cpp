#include "board/ChalkSlateDrawLine.h"

#include <algorithm>

#include "board/LineRendererSortLayerScript.h"
#include "db/DrawingStore.h"
#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "platform/services/Dialogs.h"
#include "platform/ui/Notice.h"
#include "platform/ui/TapListener.h"
#include "prefs/Settings.h"

namespace {
// What the parent reads when the drawings cannot be saved.
constexpr const char* kDeviceFull =
    "The device is full. New drawings stay on the slate and are saved when there is room.";
constexpr const char* kCannotSaveHere =
    "Drawings cannot be saved on this device. New ones stay only until the app closes.";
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
    if (bKeepDrawings) RestoreDrawing();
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
    if (areaFixed_ && recordings.empty() && lineRendererList.empty() && !isMousePressed) areaFixed_ = false;
    auto* camera = MyCamera.get();
    const auto* panel = m_UIPanel.get();
    if (camera && panel) drawingArea().ShowFitted(*camera, panel->height(), ScreenArea());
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
    if (kept.strokes.empty()) return;
    // Strokes drawn before the answer came go on after the kept ones (the store has them so).
    const auto drawnSince = static_cast<std::ptrdiff_t>(recordings.size());
    recordings.insert(recordings.begin(), std::make_move_iterator(kept.strokes.begin()),
                      std::make_move_iterator(kept.strokes.end()));
    area_ = DrawingArea::Of(kept.area);
    areaFixed_ = true;
    if (started_) ShowKeptDrawing(recordings.size() - static_cast<size_t>(drawnSince));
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
        services::Dialogs::Ask("The slate is open elsewhere",
                               "Tallyhop Slate is already open with these drawings. What is drawn here is not kept.",
                               {"OK"}, [](int) {}, gameObject()->layer());
    started_ = true;
    if (loaded_)
        ShowKeptDrawing(recordings.size());
    else
        LoadKeptDrawing();
}

bool ChalkSlateDrawLine::PickerShown() const {
    const auto* picker = chooseColorScript.get();
    const auto* object = picker ? picker->gameObject() : nullptr;
    return object && object->activeInHierarchy();
}

void ChalkSlateDrawLine::Update() {
    FitDrawing();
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
        ui::Notice::Show(text);
    } catch (const engine::InvalidOperationError& e) {
        engine::PlatformLog::Write(std::string("cannot show the notice '") + text + "': " + e.what());
    }
}

void ChalkSlateDrawLine::PlaySoundClipFromResource(const std::string& pathWithName) {
    engine::Audio::PlayClipAtPoint(engine::AudioClip::Load(pathWithName), {0, 0, 0});
}
