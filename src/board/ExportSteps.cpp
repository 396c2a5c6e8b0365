/*
 * Runs an export as a small state machine: the first Step() prepares the background and the
 * painter, later ones paint, and one last step composes the result and lets the working objects
 * go. Both kinds share one painter and a cursor that only moves forward, so a replay frame paints
 * just the points that became due since the frame before.
 */
#include "board/ExportSteps.h"

#include "platform/engine/ClampToInt.h"

#include <algorithm>
#include <cmath>

namespace {
// The playback's pace: a pause before the pass and before each stroke, one step per point.
constexpr double kLeadIn = 0.2, kPerStroke = 0.2, kPerPoint = 0.015;
}  // namespace

ExportSteps::ExportSteps(Kind kind, DrawingExport::Drawing drawing, bool encode)
    : kind_(kind), encode_(encode), drawing_(std::move(drawing)) {
    // Counts from the member, because the parameter has been moved from by now.
    for (const auto& s : drawing_.strokes) pointsTotal_ += s.points.size();
}

double ExportSteps::progress() const {
    if (stage_ == Stage::Done) return 1;
    // Painting is most of the work; the last tenth is the encoding.
    if (kind_ == Kind::Replay) return 0.9 * framesAdded_ / frames_;
    return pointsTotal_ == 0 ? 0 : 0.9 * static_cast<double>(pointsPainted_) / static_cast<double>(pointsTotal_);
}

bool ExportSteps::Step() {
    switch (stage_) {
        case Stage::Start:
            background_ = DrawingExport::Background(drawing_.area, drawing_.pages);
            painter_.emplace(DrawingExport::Painter(drawing_.area));
            if (kind_ == Kind::Replay) StartReplay();
            stage_ = Stage::Paint;
            return false;
        case Stage::Paint:
            if (kind_ == Kind::Replay) {
                AddReplayFrame();
                if (framesAdded_ == frames_) stage_ = Stage::Finish;
                return false;
            }
            // The limit is tested between strokes and never splits one: with three strokes of 6000
            // points, one step paints two (12000) and the next paints the third.
            for (size_t painted = 0; stroke_ < drawing_.strokes.size() && painted < POINTS_A_STEP; ++stroke_) {
                const auto& s = drawing_.strokes[stroke_];
                painter_->Paint(s, 0, s.points.size());
                painted += s.points.size();
                pointsPainted_ += s.points.size();
            }
            if (stroke_ == drawing_.strokes.size()) stage_ = Stage::Finish;
            return false;
        case Stage::Finish:
            if (kind_ == Kind::Replay) {
                bytes_ = animation_->Finish();
            } else {
                picture_ = painter_->Over(background_);
                if (encode_) bytes_ = services::ImageEncoder::Png(picture_.width, picture_.height, picture_.rgba);
            }
            painter_.reset();
            animation_.reset();
            background_ = {};
            stage_ = Stage::Done;
            return true;
        case Stage::Done:
            return true;
    }
    return true;
}

// Needs background_ to be set already, since the animation takes its size from it.
void ExportSteps::StartReplay() {
    // When each point appears in a playback pass.
    total_ = kLeadIn;
    for (const auto& s : drawing_.strokes) total_ += kPerStroke + kPerPoint * static_cast<double>(s.points.size());
    const double length = std::min(total_, DrawingExport::MAX_REPLAY_SECONDS);
    // At least one frame, so that Finish is reached even for a very short pass.
    frames_ = std::max(1, engine::CeilToInt(length / DrawingExport::FRAME_SECONDS));
    frameMs_ = engine::RoundToInt(length * 1000.0 / frames_);
    strokeStart_ = kLeadIn + kPerStroke;
    animation_ = std::make_unique<services::ImageEncoder::Animation>(background_.width, background_.height);
}

void ExportSteps::AddReplayFrame() {
    const auto& strokes = drawing_.strokes;
    const int f = framesAdded_ + 1;
    // Uses the full total_, not the capped length: a pass twice as long as the cap is shown at
    // double speed, and the last frame still reaches the last point.
    const double t = total_ * f / frames_;
    while (stroke_ < strokes.size()) {
        const auto& s = strokes[stroke_];
        size_t due = point_;
        while (due < s.points.size() && strokeStart_ + kPerPoint * static_cast<double>(due + 1) <= t + 1e-9) ++due;
        if (due > point_) painter_->Paint(s, point_, due);
        pointsPainted_ += due - point_;
        point_ = due;
        if (point_ < s.points.size()) break;
        // A first stroke of 40 points ends at 0.4 + 0.6 = 1.0 s, so the next one starts at 1.2 s.
        strokeStart_ += kPerPoint * static_cast<double>(s.points.size()) + kPerStroke;
        ++stroke_;
        point_ = 0;
    }
    animation_->Add(painter_->Over(background_).rgba, f == frames_ ? DrawingExport::LAST_FRAME_MS : frameMs_);
    framesAdded_ = f;
}
