/*
 * Turns the slate's strokes into a PNG or an animated WebP. Both savers take the same path:
 * SlateArea picks the part of the screen, Background captures it without the strokes, Picture or
 * Replay paints the strokes over a copy, and the encoder writes the file. The strokes are painted
 * from their recorded points, so the area's view has to match the drawing camera or they would
 * land off their place on the captured board.
 */
#include "board/DrawingExport.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/services/ImageEncoder.h"

namespace {
// Screen height and side strip are both in UI units; SlateArea scales them to pixels by the real
// screen height.
constexpr float kUiHeight = 720.0f;
constexpr float kSideBand = 95.0f;
// The playback's pace: a pause before the pass and before each stroke, one step per point.
constexpr double kLeadIn = 0.2, kPerStroke = 0.2, kPerPoint = 0.015;

render::Offscreen& Shots() {
    static render::Offscreen shots;
    return shots;
}

// Copies row by row at 4 bytes a pixel. The area must lie inside the source picture, as no bounds
// are tested here.
render::Image Crop(const render::Image& from, const DrawingExport::Area& a) {
    render::Image out{a.width, a.height, std::vector<uint8_t>(static_cast<size_t>(a.width) * a.height * 4)};
    for (int y = 0; y < a.height; ++y) {
        const auto* src = &from.rgba[(static_cast<size_t>(a.top + y) * from.width + a.left) * 4];
        std::copy(src, src + static_cast<size_t>(a.width) * 4, &out.rgba[static_cast<size_t>(y) * a.width * 4]);
    }
    return out;
}
}  // namespace

// On a 1280 x 720 screen the band is 95 pixels, the area 1090 wide and the view 360 pixels per
// unit, centred at (545, 360) from the area's own corner. On 1920 x 1080 the band is 142.5 rounded
// to 143, leaving 1634.
DrawingExport::Area DrawingExport::SlateArea(int screenWidth, int screenHeight) {
    const float ppu = static_cast<float>(screenHeight) / kUiHeight;
    const int band = static_cast<int>(std::lround(kSideBand * ppu));
    Area a;
    // On a very narrow screen the bands meet in the middle and the width stays at least 1: a 100 x
    // 720 screen gives left 50 and width 1.
    a.left = std::min(band, screenWidth / 2);
    a.top = 0;
    a.width = std::max(1, screenWidth - 2 * a.left);
    a.height = screenHeight;
    // The drawing camera shows 2 units from the bottom of the screen to the top.
    a.view = {static_cast<float>(screenHeight) / 2, static_cast<float>(screenWidth) / 2 - static_cast<float>(a.left),
              static_cast<float>(screenHeight) / 2};
    return a;
}

render::Image DrawingExport::Background(engine::Engine& engine, engine::GameObject* strokes, const Area& area) {
    // The strokes are painted afresh; adverts over the slate are no part of the drawing.
    std::vector<engine::GameObject*> hidden;
    for (auto* o : {strokes, engine.Find(services::HouseAdsSdk::HOST_NAME)})
        if (o && o->activeSelf()) {
            // Objects that were already off are not remembered, so restoring does not switch them
            // on.
            o->SetActive(false);
            hidden.push_back(o);
        }
    auto restore = [&] {
        for (auto* o : hidden) o->SetActive(true);
    };
    // The hidden objects come back whether or not the capture succeeds. If Crop fails, restore
    // runs a second time, which just sets them active again.
    try {
        const auto& screen = Shots().Capture(engine);
        restore();
        return Crop(screen, area);
    } catch (...) {
        restore();
        throw;
    }
}

render::Image DrawingExport::Picture(const render::Image& background, const std::vector<StoredStroke>& drawing,
                                     const Area& area) {
    render::Canvas canvas(background.width, background.height);
    canvas.rgba() = background.rgba;
    DrawingPainter::PaintAll(canvas, drawing, area.view);
    return {canvas.width(), canvas.height(), std::move(canvas.rgba())};
}

int DrawingExport::Replay(const render::Image& background, const std::vector<StoredStroke>& drawing,
                          const Area& area, std::vector<uint8_t>& webp) {
    // When each point appears in a playback pass.
    double total = kLeadIn;
    for (const auto& s : drawing) total += kPerStroke + kPerPoint * static_cast<double>(s.points.size());
    // One stroke of 100 points lasts 0.2 + 0.2 + 1.5 = 1.9 s and gives 24 frames of 79 ms. A 20 s
    // drawing is held to 5 s: 63 frames of 79 ms, each moving the playback on by about 0.32 s.
    const double length = std::min(total, MAX_REPLAY_SECONDS);
    const int frames = std::max(1, static_cast<int>(std::ceil(length / FRAME_SECONDS)));
    const int frameMs = static_cast<int>(std::lround(length * 1000.0 / frames));

    render::Canvas canvas(background.width, background.height);
    canvas.rgba() = background.rgba;
    services::ImageEncoder::Animation animation(background.width, background.height);
    size_t stroke = 0, point = 0;  // the next point to appear
    double strokeStart = kLeadIn + kPerStroke;
    for (int f = 1; f <= frames; ++f) {
        const double t = total * f / frames;
        // One frame may finish several strokes, so the loop goes on until it meets a point that is
        // not yet due. A stroke without points is passed over.
        while (stroke < drawing.size()) {
            const auto& s = drawing[stroke];
            // The first point of the first stroke is due at 0.2 + 0.2 + 0.015 = 0.415 s. The 1e-9
            // absorbs rounding, so that the last frame, where t equals total, includes the last
            // point.
            size_t due = point;
            while (due < s.points.size() && strokeStart + kPerPoint * static_cast<double>(due + 1) <= t + 1e-9) ++due;
            // The canvas is kept between frames, so only the new points are painted; Paint joins
            // the first of them to the point before it.
            if (due > point) DrawingPainter::Paint(canvas, s, point, due, area.view);
            point = due;
            if (point < s.points.size()) break;
            strokeStart += kPerPoint * static_cast<double>(s.points.size()) + kPerStroke;
            ++stroke;
            point = 0;
        }
        animation.Add(canvas.rgba(), f == frames ? LAST_FRAME_MS : frameMs);
    }
    webp = animation.Finish();
    return animation.frames();
}

void DrawingExport::SavePng(const std::filesystem::path& file, engine::Engine& engine, engine::GameObject* strokes,
                            const std::vector<StoredStroke>& drawing) {
    const Area area = SlateArea(engine.screenWidth(), engine.screenHeight());
    const auto picture = Picture(Background(engine, strokes, area), drawing, area);
    services::ImageEncoder::WriteNew(file, services::ImageEncoder::Png(picture.width, picture.height, picture.rgba));
}

int DrawingExport::SaveReplay(const std::filesystem::path& file, engine::Engine& engine, engine::GameObject* strokes,
                              const std::vector<StoredStroke>& drawing) {
    const Area area = SlateArea(engine.screenWidth(), engine.screenHeight());
    std::vector<uint8_t> webp;
    const int frames = Replay(Background(engine, strokes, area), drawing, area, webp);
    services::ImageEncoder::WriteNew(file, webp);
    return frames;
}

std::filesystem::path DrawingExport::NewFile(const std::string& extension) {
    const auto pictures = engine::DataFolders::Pictures();
    if (pictures.empty()) throw engine::IOError("there is no pictures folder (no XDG_PICTURES_DIR and no home folder)");
    const auto folder = pictures / FOLDER_NAME;
    std::error_code ec;
    // The error code keeps this from throwing; the directory test that follows decides, and
    // accepts a folder that was already there.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder))
        throw engine::IOError("cannot make the pictures folder '" + folder.string() + "'");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    auto file = folder / ("Drawing " + std::string(stamp) + "." + extension);
    // A second drawing in the same second gets " (2)", the next one " (3)".
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = folder / ("Drawing " + std::string(stamp) + " (" + std::to_string(n) + ")." + extension);
    return file;
}
