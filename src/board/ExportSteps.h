#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "board/DrawingExport.h"
#include "board/DrawingPainter.h"
#include "platform/render/Offscreen.h"
#include "platform/services/ImageEncoder.h"

// One export of a drawing made a slice at a time, so that it can run beside the frames (on a
// worker, or a slice a frame where there are no threads): the picture's strokes a batch a
// step, the replay a frame a step. Reads only what it was given; nothing of the scene.
class ExportSteps {
public:
    enum class Kind { Picture, Replay };
    // A picture step paints about this many points (a few milliseconds: a browser frame's slice).
    static constexpr size_t POINTS_A_STEP = 10000;

    // `encode`: finish with the file's bytes (PNG or WebP); a picture without it stops at its
    // pixels (picture()).
    ExportSteps(Kind kind, DrawingExport::Drawing drawing, bool encode = true);

    // Does the next slice; true once everything is done (and on every later call).
    bool Step();
    bool done() const { return stage_ == Stage::Done; }
    // How far it is, 0 to 1.
    double progress() const;

    const render::Image& picture() const { return picture_; }
    std::vector<uint8_t>& bytes() { return bytes_; }
    int frames() const { return framesAdded_; }

private:
    enum class Stage { Start, Paint, Finish, Done };
    void StartReplay();
    void AddReplayFrame();

    Kind kind_;
    bool encode_;
    DrawingExport::Drawing drawing_;
    Stage stage_ = Stage::Start;
    render::Image background_, picture_;
    std::optional<DrawingPainter> painter_;
    std::vector<uint8_t> bytes_;
    size_t stroke_ = 0, point_ = 0;  // the next point to paint
    size_t pointsPainted_ = 0, pointsTotal_ = 0;
    // The replay.
    std::unique_ptr<services::ImageEncoder::Animation> animation_;
    double total_ = 0, strokeStart_ = 0;
    int frames_ = 1, frameMs_ = 0, framesAdded_ = 0;
};
