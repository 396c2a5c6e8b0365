#include "board/StrokeInput.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "board/ChalkSlateDrawLine.h"
#include "db/DrawingStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Input.h"
#include "platform/ui/TapListener.h"

using engine::Vec3;

namespace {
// Palette and buttons live in bands this wide at the left and right edge of the slate.
constexpr float kSideBand = 95.0f;
}  // namespace

void StrokeInput::Reset() {
    canvas_.isMousePressed = false;
    canvas_.pointsList = {};
    pointSet_.Clear();
}

Vec3 StrokeInput::ScreenToCanvasLocal(Vec3 mousePosition) const {
    const auto* self = canvas_.gameObject();
    auto* cam = engine::Camera::ForLayer(self->layer());
    if (!cam)
        throw engine::InvalidOperationError("no camera renders layer " + std::to_string(self->layer()) + " of '" +
                                            self->name() + "'");
    const Vec3 world = cam->ScreenToWorldPoint({mousePosition.x, mousePosition.y, 0});
    return self->WorldToLocal().Apply(world);
}

bool StrokeInput::IsOutOfBound(Vec3 mousePosition) const {
    const auto* panel = canvas_.m_UIPanel.get();
    if (!panel) throw engine::ArgumentNullError("m_UIPanel");
    const Vec3 p = ScreenToCanvasLocal(mousePosition);
    if (std::abs(p.x) > panel->width() / 2 - kSideBand || std::abs(p.y) > panel->height() / 2) return true;
    // A drawing of another shape leaves part of the slate beside it: no stroke starts there.
    const DrawingArea area = canvas_.drawingArea();
    const float s = canvas_.fitScale();
    return std::abs(p.x) > area.width * s / 2 || std::abs(p.y) > area.height * s / 2;
}

void StrokeInput::CreatAndInitLineRenderer() {
    if (!canvas_.areaFixed_) {
        canvas_.area_ = canvas_.ScreenArea();
        canvas_.areaFixed_ = true;
    }
    canvas_.CreateStrokeObject(canvas_.SizeSelected, canvas_.ColorSelected);
    canvas_.pointsList = {};
    pointSet_.Clear();
}

void StrokeInput::Update() {
    const Vec3 pointer = engine::Input::mousePosition();
    const auto* screen = canvas_._WriteSceenScript.get();
    const bool drawEnabled = screen && screen->isDrawEnable;
    if (drawEnabled && canvas_.isRecordingPlayBack && !canvas_.playback_.singlePass() &&
        engine::Input::GetMouseButtonDown(0) && !IsOutOfBound(pointer))
        canvas_.playback_.NotNow(nullptr);
    if (drawEnabled && !canvas_.isRecordingPlayBack) Draw(pointer);

    if (auto* dot = canvas_.m_DotIndicator.get()) {
        dot->SetActive(canvas_.isMousePressed);
        if (canvas_.isMousePressed) dot->localPosition(ScreenToCanvasLocal(pointer));
    }
}

void StrokeInput::Draw(Vec3 pointer) {
    bool& pressed = canvas_.isMousePressed;
    // Every position since the last frame, so a quick stroke keeps its shape.
    std::vector<Vec3> path = engine::Input::mousePath();
    if (path.empty()) path.push_back(pointer);
    const bool down = engine::Input::GetMouseButtonDown(0);
    const bool up = engine::Input::GetMouseButtonUp(0);  // a quick dab goes down and up in one frame
    if (down) {
        // A stroke still open here lost its release while the slate was frozen.
        if (pressed) EndStroke();
        if (!IsOutOfBound(path.front())) {
            pressed = true;
            CreatAndInitLineRenderer();
        }
    } else if (pressed && !up && !engine::Input::GetMouseButton(0)) {
        // Released while the slate was frozen: where it went since is no part of the stroke.
        EndStroke();
    }
    for (const Vec3& at : path) {
        if (!pressed) break;
        if (IsOutOfBound(at)) {
            EndStroke();
            break;
        }
        const auto* camera = canvas_.MyCamera.get();
        if (!camera) throw engine::ArgumentNullError("MyCamera");
        Vec3 world = camera->ScreenToWorldPoint({at.x, at.y, 0});
        world.z = 0;
        AddPoint(world);
    }
    // Released this frame: the moves before the release are in the stroke.
    if (up && pressed) EndStroke();
}

void StrokeInput::AddPoint(Vec3 point) {
    canvas_.mousePos = point;
    if (!pointSet_.Insert(point)) return;
    auto& points = canvas_.pointsList;
    points.push_back(point);
    if (auto* renderer = canvas_.line.get()) {
        const int count = static_cast<int>(points.size());
        renderer->positionCount(count);
        renderer->SetPosition(count - 1, point);
    }
}

void StrokeInput::EndStroke() {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    auto& pointsList = canvas_.pointsList;
    // The record lasts as long as the drawing: no growth slack in it.
    pointsList.shrink_to_fit();
    engine::PointList points(std::move(pointsList));
    // From now on the stroke's line shows the record's points, not a copy of its own.
    if (auto* renderer = canvas_.line.get(); renderer && renderer->positions() == points.vector())
        renderer->SharePositions(points);
    StoredStroke stroke{std::move(points), canvas_.ColorSelected, canvas_.SizeSelected, now};
    pointsList = {};
    pointSet_.Clear();
    if (canvas_.bKeepDrawings) DrawingStore::Shared().AddStroke(stroke, canvas_.drawingArea().stored());
    canvas_.recordings.push_back(std::move(stroke));
    canvas_.isMousePressed = false;
}

void StrokeInput::UndoButtonOnTap(engine::GameObject* /*go*/) {
    canvas_.ReadKeptDrawingFirst();
    canvas_.PlaySoundClipFromResource(ui::TAP_SOUND);
    if (canvas_.isRecordingPlayBack) {
        canvas_.playback_.NotNow(canvas_.m_UndoButton.get());
        return;
    }
    auto& recordings = canvas_.recordings;
    auto& objects = canvas_.lineRendererList;
    if (canvas_.bKeepDrawings && !recordings.empty()) DrawingStore::Shared().Undo();
    if (!recordings.empty()) recordings.pop_back();
    // The newest object of a stroke still being drawn is not recorded yet and keeps drawing:
    // undo then takes the object of the last recorded stroke, the one before it.
    const size_t inProgress = canvas_.isMousePressed ? 1 : 0;
    if (objects.size() > inProgress) {
        auto last = objects.end() - 1 - static_cast<std::ptrdiff_t>(inProgress);
        engine::Engine::Get().Destroy(last->get());
        objects.erase(last);
    }
}
