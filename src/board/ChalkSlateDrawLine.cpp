#include "board/ChalkSlateDrawLine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "board/DrawingPainter.h"
#include "board/LineRendererSortLayerScript.h"
#include "board/SlateSnapshot.h"
#include "board/SlateSnapshotKeeper.h"
#include "db/DrawingStore.h"
#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlatformLog.h"
#include "platform/render/SceneRenderer.h"
#include "platform/services/Dialogs.h"
#include "platform/ui/Label.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Nudge.h"
#include "platform/ui/TapListener.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widget.h"
#include "prefs/Settings.h"
#include "shell/InterstitialSchedule.h"

using engine::GameObject;
using engine::Vec3;

namespace {
// What the parent reads when the drawings cannot be saved.
constexpr const char* kDeviceFull =
    "The device is full. New drawings stay on the slate and are saved when there is room.";
constexpr const char* kCannotSaveHere =
    "Drawings cannot be saved on this device. New ones stay only until the app closes.";
// Palette and buttons live in bands this wide at the left and right edge of the slate.
constexpr float kSideBand = 95.0f;
constexpr Vec3 kUnmarked{1.0f, 1.0f, 1.0f};
constexpr Vec3 kMarked{1.15f, 1.35f, 1.25f};
constexpr Vec3 kMarkedCustom{1.2f, 1.2f, 1.25f};
constexpr float kPausedAlpha = 0.4f;
constexpr float kShakeUnits = 12.0f;  // UI units
constexpr float kLoopPulse = 0.2f;
}  // namespace

void ChalkSlateDrawLine::Start() {
    engine::Handle<ChalkSlateDrawLine> self(this);
    ui::OnTap(m_PlayButton, "m_PlayButton", this, &ChalkSlateDrawLine::PlayButtonOnTap);
    ui::OnTap(m_PlayInLoopButton, "m_PlayInLoopButton", this, &ChalkSlateDrawLine::PlayInLoopButtonOnTap);
    ui::OnTap(m_ReplayButton, "m_ReplayButton", this, &ChalkSlateDrawLine::ReplayButtonOnTap);
    ui::OnTap(m_UndoButton, "m_UndoButton", this, &ChalkSlateDrawLine::UndoButtonOnTap);
    ui::OnTap(m_EditButton, "m_EditButton", this, &ChalkSlateDrawLine::EditButtonOnTap);
    ui::OnTap(m_ChooseColorButton, "m_ChooseColorButton", this, &ChalkSlateDrawLine::ChooseColorButtonOnTap);
    ui::OnTap(m_RedColorButton, "m_RedColorButton", this, &ChalkSlateDrawLine::RedColorButtonOnTap);
    ui::OnTap(m_YellowColorButton, "m_YellowColorButton", this, &ChalkSlateDrawLine::YellowColorButtonOnTap);
    ui::OnTap(m_BlueColorButton, "m_BlueColorButton", this, &ChalkSlateDrawLine::BlueColorButtonOnTap);
    ui::OnTap(m_PurpleColorButton, "m_PurpleColorButton", this, &ChalkSlateDrawLine::PurpleColorButtonOnTap);
    ui::OnTap(m_OrangeColorButton, "m_OrangeColorButton", this, &ChalkSlateDrawLine::OrangeColorButtonOnTap);
    ui::OnTap(m_GreenColorButton, "m_GreenColorButton", this, &ChalkSlateDrawLine::GreenColorButtonOnTap);
    ui::OnTap(m_Size1_Button, "m_Size1_Button", this, &ChalkSlateDrawLine::Size1x_ButtonOnTap);
    ui::OnTap(m_Size2_Button, "m_Size2_Button", this, &ChalkSlateDrawLine::Size2x_ButtonOnTap);
    ui::OnTap(m_Size3_Button, "m_Size3_Button", this, &ChalkSlateDrawLine::Size3x_ButtonOnTap);
    ui::OnTap(m_Size4_Button, "m_Size4_Button", this, &ChalkSlateDrawLine::Size4x_ButtonOnTap);
    ui::OnTap(m_Size5_Button, "m_Size5_Button", this, &ChalkSlateDrawLine::Size5x_ButtonOnTap);
    ui::OnTap(m_Size6_Button, "m_Size6_Button", this, &ChalkSlateDrawLine::Size6x_ButtonOnTap);

    InitDrawLine();
    if (bKeepDrawings && !AwaitSnapshot()) RestoreDrawing();
    // On the strokes' holder: it goes before its strokes.
    if (auto* holder = m_Parent.get(); holder && bKeepDrawings)
        holder->AddComponent<SlateSnapshotKeeper>()->keep = [self](bool wait) {
            if (auto* s = self.get()) s->KeepSnapshot(wait);
        };
    FitDrawing();
    TintCustomCrayon();
    if (auto* picker = chooseColorScript.get())
        picker->_CallBack = [self](bool b) {
            if (auto* s = self.get()) s->UpdateChooseColorButton(b);
        };
}

void ChalkSlateDrawLine::InitDrawLine() {
    lineRendererList.clear();
    isMousePressed = false;
    pointsList = {};
    pointSet_.Clear();
    DefaultColor();
    DefaultSize();
}

Vec3 ChalkSlateDrawLine::ScreenToCanvasLocal(Vec3 mousePosition) const {
    auto* cam = engine::Camera::ForLayer(gameObject()->layer());
    if (!cam)
        throw engine::InvalidOperationError("no camera renders layer " + std::to_string(gameObject()->layer()) +
                                            " of '" + gameObject()->name() + "'");
    const Vec3 world = cam->ScreenToWorldPoint({mousePosition.x, mousePosition.y, 0});
    return gameObject()->WorldToLocal().Apply(world);
}

bool ChalkSlateDrawLine::IsOutOfBound(Vec3 mousePosition) const {
    const auto* panel = m_UIPanel.get();
    if (!panel) throw engine::ArgumentNullError("m_UIPanel");
    const Vec3 p = ScreenToCanvasLocal(mousePosition);
    if (std::abs(p.x) > panel->width() / 2 - kSideBand || std::abs(p.y) > panel->height() / 2) return true;
    // A drawing of another shape leaves part of the slate beside it: no stroke starts there.
    const DrawingArea area = drawingArea();
    const float s = fitScale();
    return std::abs(p.x) > area.width * s / 2 || std::abs(p.y) > area.height * s / 2;
}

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

void ChalkSlateDrawLine::CreatAndInitLineRenderer() {
    if (!areaFixed_) {
        area_ = ScreenArea();
        areaFixed_ = true;
    }
    CreateStrokeObject(SizeSelected, ColorSelected);
    pointsList = {};
    pointSet_.Clear();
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

void ChalkSlateDrawLine::LoadKeptDrawing(std::function<void()> then) {
    if (!bKeepDrawings) return;
    if (!loaded_) {
        loaded_ = true;
        auto& store = DrawingStore::Shared();
        for (auto& stroke : store.SlateStrokes()) recordings.push_back(std::move(stroke));
        if (!recordings.empty()) {
            area_ = DrawingArea::Of(store.SlateArea());
            areaFixed_ = true;
        }
    }
    if (then) then();
}

void ChalkSlateDrawLine::RestoreDrawing() {
    if (DrawingStore::Shared().heldElsewhere())
        services::Dialogs::Ask("The slate is open elsewhere",
                               "Tallyhop Slate is already open with these drawings. What is drawn here is not kept.",
                               {"OK"}, [](int) {}, gameObject()->layer());
    LoadKeptDrawing();
    PlaceKeptStrokes();
}

void ChalkSlateDrawLine::PlaceKeptStrokes() {
    for (const auto& stroke : recordings) CreateStrokeObject(stroke.width, stroke.color)->SharePositions(stroke.points);
}

bool ChalkSlateDrawLine::AwaitSnapshot() {
    auto& store = DrawingStore::Shared();
    std::error_code ec;
    if (loaded_ || store.heldElsewhere() || !std::filesystem::exists(SlateSnapshot::File(), ec)) return false;
    storeKey_ = store.SlateKey();
    if (storeKey_.empty()) return false;
    area_ = DrawingArea::Of(store.SlateArea());
    areaFixed_ = true;
    keptPending_ = true;
    return true;
}

void ChalkSlateDrawLine::ShowKeptDrawing() {
    const long long frame = engine::Engine::Get().frameCount();
    if (standInFrame_ == frame) return;  // the snapshot is this frame's picture
    if (standInFrame_ < 0) {
        standInFrame_ = frame;
        if (ShowSnapshot()) return;
    }
    keptPending_ = false;
    engine::Handle<ChalkSlateDrawLine> self(this);
    LoadKeptDrawing([self] {
        auto* s = self.get();
        if (!s) return;
        // Gone this frame, not at its end: the layer it stands for is filled in this frame.
        if (auto* standIn = s->standIn_.get()) {
            standIn->SetActive(false);
            engine::Engine::Get().Destroy(standIn);
        }
        s->PlaceKeptStrokes();
    });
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
    if (!bKeepDrawings || keptPending_ || isMousePressed || isRecordingPlayBack || isWiping || recordings.empty() ||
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

bool ChalkSlateDrawLine::PickerShown() const {
    const auto* picker = chooseColorScript.get();
    const auto* object = picker ? picker->gameObject() : nullptr;
    return object && object->activeInHierarchy();
}

void ChalkSlateDrawLine::Update() {
    FitDrawing();
    if (keptPending_) ShowKeptDrawing();
    UpdatePausedButtons();
    TellSavingTrouble();
    if (PickerShown()) return;
    if (Settings::get().isPauseScreenOpen) return;

    UpdatePlayButton();

    const Vec3 pointer = engine::Input::mousePosition();
    const auto* screen = _WriteSceenScript.get();
    if (screen && screen->isDrawEnable && isRecordingPlayBack && !singlePass_ && engine::Input::GetMouseButtonDown(0) &&
        !IsOutOfBound(pointer))
        NotNow(nullptr);
    if (screen && screen->isDrawEnable && !isRecordingPlayBack) {
        // Every position since the last frame, so a quick stroke keeps its shape.
        std::vector<Vec3> path = engine::Input::mousePath();
        if (path.empty()) path.push_back(pointer);
        const bool down = engine::Input::GetMouseButtonDown(0);
        const bool up = engine::Input::GetMouseButtonUp(0);  // a quick dab goes down and up in one frame
        if (down) {
            // A stroke still open here lost its release while the slate was frozen.
            if (isMousePressed) EndStroke();
            if (!IsOutOfBound(path.front())) {
                isMousePressed = true;
                CreatAndInitLineRenderer();
            }
        } else if (isMousePressed && !up && !engine::Input::GetMouseButton(0)) {
            // Released while the slate was frozen: where it went since is no part of the stroke.
            EndStroke();
        }
        for (const Vec3& at : path) {
            if (!isMousePressed) break;
            if (IsOutOfBound(at)) {
                EndStroke();
                break;
            }
            const auto* camera = MyCamera.get();
            if (!camera) throw engine::ArgumentNullError("MyCamera");
            Vec3 world = camera->ScreenToWorldPoint({at.x, at.y, 0});
            world.z = 0;
            AddPoint(world);
        }
        // Released this frame: the moves before the release are in the stroke.
        if (up && isMousePressed) EndStroke();
    }

    if (auto* dot = m_DotIndicator.get()) {
        dot->SetActive(isMousePressed);
        if (isMousePressed) dot->localPosition(ScreenToCanvasLocal(pointer));
    }
}

void ChalkSlateDrawLine::AddPoint(Vec3 point) {
    mousePos = point;
    if (!pointSet_.Insert(point)) return;
    pointsList.push_back(point);
    if (auto* renderer = line.get()) {
        const int count = static_cast<int>(pointsList.size());
        renderer->positionCount(count);
        renderer->SetPosition(count - 1, point);
    }
}

void ChalkSlateDrawLine::EndStroke() {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // The record lasts as long as the drawing: no growth slack in it.
    pointsList.shrink_to_fit();
    engine::PointList points(std::move(pointsList));
    // From now on the stroke's line shows the record's points, not a copy of its own.
    if (auto* renderer = line.get(); renderer && renderer->positions() == points.vector())
        renderer->SharePositions(points);
    StoredStroke stroke{std::move(points), ColorSelected, SizeSelected, now};
    pointsList = {};
    pointSet_.Clear();
    if (bKeepDrawings) DrawingStore::Shared().AddStroke(stroke, drawingArea().stored());
    recordings.push_back(std::move(stroke));
    isMousePressed = false;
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

void ChalkSlateDrawLine::UpdatePlayButton() {
    auto* button = m_PlayButton.get();
    if (!button) return;
    const bool hidden = isRecordingPlayBack || (recordings.empty() && !isMousePressed && !keptPending_);
    button->SetActive(!hidden);
    if (auto* image = m_PlayButtonImage.get()) image->spriteName(isMousePressed ? "Recording_Button" : "Play_Button");
    if (auto* label = button->GetComponentInChildren<ui::Label>()) label->text(isMousePressed ? "Recording" : "Play");
}

void ChalkSlateDrawLine::UpdatePausedButtons() {
    const float alpha = isRecordingPlayBack ? kPausedAlpha : 1.0f;
    for (const auto* button : {&m_UndoButton, &m_ReplayButton})
        if (auto* o = button->get())
            if (auto* w = o->GetComponent<ui::Widget>(); w && w->alpha() != alpha) w->alpha(alpha);
}

void ChalkSlateDrawLine::NotNow(GameObject* tried) {
    if (tried)
        ui::Nudge::Shake(tried, kShakeUnits);
    else
        ShakeBoard();
    if (auto* loop = m_PlayInLoopButton.get()) ui::Nudge::Pulse(loop, kLoopPulse);
}

void ChalkSlateDrawLine::ShakeBoard() {
    if (auto* screen = _WriteSceenScript.get())
        if (auto* board = screen->m_BackGround.get()) ui::Nudge::Shake(board->gameObject(), kShakeUnits);
    // The strokes go with the board: the same distance in drawing units at the scale they show.
    if (auto* strokes = m_Parent.get())
        ui::Nudge::Shake(strokes, kShakeUnits / (DrawingArea::UNIT * std::max(fitScale(), 0.01f)));
}

void ChalkSlateDrawLine::ShowSideButtons(bool shown) {
    if (auto* screen = _WriteSceenScript.get())
        if (auto* sound = screen->m_ExitButton.get()) sound->SetActive(shown);
    if (auto* wipe = m_ReplayButton.get()) wipe->SetActive(shown);
    if (auto* undo = m_UndoButton.get()) undo->SetActive(shown);
}

void ChalkSlateDrawLine::DestroyStrokeObjects() {
    for (auto& stroke : lineRendererList) engine::Engine::Get().Destroy(stroke.get());
    lineRendererList.clear();
}

void ChalkSlateDrawLine::PlayButtonOnTap(GameObject* /*go*/) {
    if (keptPending_) ShowKeptDrawing();
    PlaySoundClipFromResource(ui::TAP_SOUND);
    if (isRecordingPlayBack) return;
    singlePass_ = true;
    ShowSideButtons(false);
    StartCoroutine(PlayLineRenderer());
}

void ChalkSlateDrawLine::PlayInLoopButtonOnTap(GameObject* /*go*/) {
    if (keptPending_) ShowKeptDrawing();
    PlaySoundClipFromResource(ui::TAP_SOUND);
    auto* button = m_PlayInLoopButton.get();
    auto* label = button ? button->GetComponentInChildren<ui::Label>() : nullptr;
    if (!isRecordingPlayBack) {
        singlePass_ = false;
        isPlayInLoop = true;
        if (label) label->text("Loop ON");
        StartCoroutine(PlayLineRenderer());
    } else if (isPlayInLoop) {
        if (label) label->text("Loop OFF");
        isPlayInLoop = false;
    }
}

engine::Routine ChalkSlateDrawLine::PlayLineRenderer() {
    // Each loop pass follows the last on the same clock, so passes do not drift either.
    do {
        isRecordingPlayBack = true;
        // A stroke still under the finger (play tapped with a second finger) is recorded
        // now: its object goes with the others, and its renderer must not be drawn into later.
        if (isMousePressed) EndStroke();
        DestroyStrokeObjects();
        co_await engine::WaitForSeconds{0.2};

        // Indexed again after every wait: an undo or a wipe may change the recordings meanwhile.
        for (size_t x = 0; x < recordings.size(); ++x) {
            co_await engine::WaitForSeconds{0.2};
            if (x >= recordings.size()) break;
            // The recorded width and colour; the stroke being drawn keeps its point list.
            const engine::Handle<engine::LineRenderer> drawn(CreateStrokeObject(recordings[x].width, recordings[x].color));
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

        isRecordingPlayBack = false;
        // A duster still passing shows them when it is done.
        if (!isWiping) ShowSideButtons(true);
    } while (isPlayInLoop);
}

void ChalkSlateDrawLine::ReplayButtonOnTap(GameObject* /*go*/) {
    if (keptPending_) ShowKeptDrawing();
    PlaySoundClipFromResource(ui::TAP_SOUND);
    if (isRecordingPlayBack) {
        NotNow(m_ReplayButton.get());
        return;
    }
    if (isWiping || lineRendererList.empty()) return;
    ShowSideButtons(false);
    // A stroke under another finger is wiped with the rest, not recorded after its object is gone.
    if (isMousePressed) EndStroke();
    if (bKeepDrawings) DrawingStore::Shared().Keep(DrawingPainter::ThumbnailPng);
    recordings.clear();
    StartCoroutine(PlayDusterAnim());
}

engine::Routine ChalkSlateDrawLine::PlayDusterAnim() {
    auto* duster = m_MovingDuster.get();
    if (!duster) throw engine::ArgumentNullError("m_MovingDuster");
    auto* overlay = m_BlackDusterBg.get();
    const engine::ObjectHandle dusterHandle(duster);
    const engine::ObjectHandle overlayHandle(overlay);
    // Only what was on the slate when the wipe began goes; strokes drawn under the duster stay,
    // seen and recorded.
    const std::vector<engine::ObjectHandle> wiped = lineRendererList;
    isWiping = true;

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
    std::erase_if(lineRendererList, [&wiped](const engine::ObjectHandle& stroke) {
        return std::any_of(wiped.begin(), wiped.end(), [&](const engine::ObjectHandle& w) {
            return w.get() == stroke.get();
        });
    });
    for (const auto& stroke : wiped) engine::Engine::Get().Destroy(stroke.get());
    isWiping = false;
    // A single pass begun under the duster keeps them hidden to its end.
    if (!(isRecordingPlayBack && singlePass_)) ShowSideButtons(true);
}

void ChalkSlateDrawLine::UndoButtonOnTap(GameObject* /*go*/) {
    if (keptPending_) ShowKeptDrawing();
    PlaySoundClipFromResource(ui::TAP_SOUND);
    if (isRecordingPlayBack) {
        NotNow(m_UndoButton.get());
        return;
    }
    if (bKeepDrawings && !recordings.empty()) DrawingStore::Shared().Undo();
    if (!recordings.empty()) recordings.pop_back();
    // The newest object of a stroke still being drawn is not recorded yet and keeps drawing:
    // undo then takes the object of the last recorded stroke, the one before it.
    const size_t inProgress = isMousePressed ? 1 : 0;
    if (lineRendererList.size() > inProgress) {
        auto last = lineRendererList.end() - 1 - static_cast<std::ptrdiff_t>(inProgress);
        engine::Engine::Get().Destroy(last->get());
        lineRendererList.erase(last);
    }
}

engine::Color ChalkSlateDrawLine::CustomColor() const {
    const auto& settings = Settings::get();
    return {settings.iRed() / 255.0f, settings.iGreen() / 255.0f, settings.iBlue() / 255.0f, 1.0f};
}

void ChalkSlateDrawLine::TintCustomCrayon() {
    auto* button = m_ChooseColorButton.get();
    if (!button) return;
    if (auto* sprite = button->GetComponentInChildren<ui::Sprite>()) sprite->color(CustomColor());
}

void ChalkSlateDrawLine::EditButtonOnTap(GameObject* /*go*/) {
    if (keptPending_) ShowKeptDrawing();
    PlaySoundClipFromResource(ui::TAP_SOUND);
    auto* picker = chooseColorScript.get();
    if (auto* object = picker ? picker->gameObject() : nullptr) object->SetActive(true);
}

void ChalkSlateDrawLine::ChooseColorButtonOnTap(GameObject* go) {
    PlaySoundClipFromResource(ui::TAP_SOUND);
    ColorSelected = CustomColor();
    SetCrayonScale(go);
}

void ChalkSlateDrawLine::SelectFixedColor(GameObject* go, engine::Color color) {
    PlaySoundClipFromResource(ui::TAP_SOUND);
    ColorSelected = color;
    SetCrayonScale(go);
}

void ChalkSlateDrawLine::RedColorButtonOnTap(GameObject* go) { SelectFixedColor(go, {1, 0, 0, 1}); }
void ChalkSlateDrawLine::YellowColorButtonOnTap(GameObject* go) { SelectFixedColor(go, {1, 1, 0, 1}); }
void ChalkSlateDrawLine::BlueColorButtonOnTap(GameObject* go) { SelectFixedColor(go, {0, 0, 1, 1}); }
void ChalkSlateDrawLine::PurpleColorButtonOnTap(GameObject* go) { SelectFixedColor(go, {1, 0, 1, 1}); }
void ChalkSlateDrawLine::OrangeColorButtonOnTap(GameObject* go) { SelectFixedColor(go, {1, 0.5f, 0, 1}); }
void ChalkSlateDrawLine::GreenColorButtonOnTap(GameObject* go) { SelectFixedColor(go, {0, 1, 0, 1}); }

void ChalkSlateDrawLine::UpdateChooseColorButton(bool /*b*/) {
    TintCustomCrayon();
    ChooseColorButtonOnTap(m_ChooseColorButton.get());
}

void ChalkSlateDrawLine::DefaultColor() {
    ColorSelected = {1, 1, 0, 1};
    SetCrayonScale(m_YellowColorButton.get());
}

void ChalkSlateDrawLine::DefaultSize() {
    SizeSelected = 2 * fSizeBaseValue;
    SetSizeCrayonScale(m_Size2_Button.get());
}

void ChalkSlateDrawLine::SelectSize(GameObject* go, int multiple) {
    PlaySoundClipFromResource(ui::TAP_SOUND);
    SizeSelected = static_cast<float>(multiple) * fSizeBaseValue;
    SetSizeCrayonScale(go);
}

void ChalkSlateDrawLine::Size1x_ButtonOnTap(GameObject* go) { SelectSize(go, 1); }
void ChalkSlateDrawLine::Size2x_ButtonOnTap(GameObject* go) { SelectSize(go, 2); }
void ChalkSlateDrawLine::Size3x_ButtonOnTap(GameObject* go) { SelectSize(go, 3); }
void ChalkSlateDrawLine::Size4x_ButtonOnTap(GameObject* go) { SelectSize(go, 4); }
void ChalkSlateDrawLine::Size5x_ButtonOnTap(GameObject* go) { SelectSize(go, 5); }
void ChalkSlateDrawLine::Size6x_ButtonOnTap(GameObject* go) { SelectSize(go, 6); }

void ChalkSlateDrawLine::SetCrayonScale(GameObject* go) {
    if (auto* outline = m_ChooseColorOutterLine.get()) outline->SetActive(false);
    for (const auto* crayon : {&m_ChooseColorButton, &m_RedColorButton, &m_YellowColorButton, &m_BlueColorButton,
                               &m_PurpleColorButton, &m_GreenColorButton, &m_OrangeColorButton})
        if (auto* o = crayon->get()) o->localScale(kUnmarked);
    if (!go) return;
    if (go->name() == "ChooseColorButton") {
        if (auto* outline = m_ChooseColorOutterLine.get()) outline->SetActive(true);
        go->localScale(kMarkedCustom);
    } else {
        go->localScale(kMarked);
    }
}

void ChalkSlateDrawLine::SetSizeCrayonScale(GameObject* go) {
    for (const auto* crayon : {&m_Size1_Button, &m_Size2_Button, &m_Size3_Button, &m_Size4_Button, &m_Size5_Button,
                               &m_Size6_Button})
        if (auto* o = crayon->get()) o->localScale(kUnmarked);
    if (go) go->localScale(kMarked);
}

void ChalkSlateDrawLine::PlaySoundClipFromResource(const std::string& pathWithName) {
    engine::Audio::PlayClipAtPoint(engine::AudioClip::Load(pathWithName), {0, 0, 0});
}
