/*
 * Builds the picture and the replay of a drawing and finds the folder and file name to keep them
 * under. PagesOf captures the visible pages as plain data, and Background layers them over the
 * board with Compose, which stretches and blends one painted canvas at a time. The strokes and the
 * encoding are left to ExportSteps, which Run drives to its end in one blocking call. The save
 * methods write a file only after those steps have finished.
 */
#include "board/DrawingExport.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "board/ExportSteps.h"
#include "menu/GameModeScript.h"
#include "platform/engine/ClampToInt.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/DurableFile.h"
#include "platform/engine/Errors.h"
#include "platform/render/ArtBook.h"
#include "platform/services/ImageEncoder.h"
#include "platform/ui/Sprite.h"

namespace {
constexpr float kSideBand = 95.0f;  // the slate's bands beside the drawing area

// `top` stretched to w x h over `into` at (x, y), sampled between its pixels as the screen
// shows a picture at another size; straight alpha.
void Compose(render::Image& into, const render::Canvas& top, int x, int y, int w, int h) {
    const auto& src = top.rgba();
    const float sx = static_cast<float>(top.width()) / static_cast<float>(w);
    const float sy = static_cast<float>(top.height()) / static_cast<float>(h);
    // Coordinates past an edge repeat the edge pixel, which the four-pixel blend below relies on
    // at the borders.
    auto at = [&](int px, int py, int c) {
        px = std::clamp(px, 0, top.width() - 1);
        py = std::clamp(py, 0, top.height() - 1);
        return static_cast<float>(src[(static_cast<size_t>(py) * top.width() + px) * 4 + c]);
    };
    // Starts at the first row inside the target and stops at its end, so a picture may hang over
    // any side: with y = -10 the rows 0 to 9 are skipped.
    for (int row = std::max(0, -y); row < h && y + row < into.height; ++row) {
        // Maps pixel centres, not corners, so the picture doesn't shift when scaled. Enlarged
        // twice, sy is 0.5 and row 0 gives -0.25: y0 is -1 and ty 0.75, and both neighbours clamp
        // to row 0.
        const float fy = (static_cast<float>(row) + 0.5f) * sy - 0.5f;
        const int y0 = static_cast<int>(std::floor(fy));
        const float ty = fy - static_cast<float>(y0);
        for (int col = std::max(0, -x); col < w && x + col < into.width; ++col) {
            const float fx = (static_cast<float>(col) + 0.5f) * sx - 0.5f;
            const int x0 = static_cast<int>(std::floor(fx));
            const float tx = fx - static_cast<float>(x0);
            float s[4];
            for (int c = 0; c < 4; ++c)
                s[c] = (at(x0, y0, c) * (1 - tx) + at(x0 + 1, y0, c) * tx) * (1 - ty) +
                       (at(x0, y0 + 1, c) * (1 - tx) + at(x0 + 1, y0 + 1, c) * tx) * ty;
            uint8_t* d = &into.rgba[(static_cast<size_t>(y + row) * into.width + (x + col)) * 4];
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            // Source-over for straight alpha: the colours are weighted by their alphas and divided
            // by the resulting one. Half-opaque 200 over opaque 100 gives 150, still opaque.
            const float oa = sa + da * (1 - sa);
            // Both pixels are fully transparent, and the division below would be by zero.
            if (oa <= 0) continue;
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(std::clamp((s[c] * sa + d[c] * da * (1 - sa)) / oa + 0.5f, 0.0f, 255.0f));
            d[3] = static_cast<uint8_t>(oa * 255.0f + 0.5f);
        }
    }
}
}  // namespace

DrawingPainter DrawingExport::Painter(const DrawingArea& area) {
    // The board's picture is stretched to the view's height, its frame with it.
    const float frame = render::ArtBook::SLATE_FRAME * static_cast<float>(area.PixelHeight()) / 720.0f;
    return DrawingPainter(area, area.PixelWidth(), area.PixelHeight(), engine::RoundToInt(frame));
}

std::vector<DrawingExport::Sheet> DrawingExport::PagesOf(const GameModeScript* menu) {
    std::vector<Sheet> out;
    if (!menu) return out;
    auto add = [&out](const engine::ObjectHandle& page) {
        const auto* o = page.get();
        // activeInHierarchy also leaves out a page whose own flag is on but whose parent is
        // hidden.
        if (!o || !o->activeInHierarchy()) return;
        const auto* sprite = o->GetComponent<ui::Sprite>();
        if (!sprite) return;
        // Only the page's own scale counts; scales of its parents are not applied.
        const auto scale = o->localScale();
        out.push_back({sprite->spriteName(), sprite->width() * scale.x, sprite->height() * scale.y});
    };
    // The order is the stacking order: the white page goes in first, so a notebook page shown as
    // well is painted over it.
    add(menu->m_White_Page);
    for (const auto* page : {&menu->m_English_NB, &menu->m_Hindi_NB, &menu->m_Math_NB}) add(*page);
    return out;
}

render::Image DrawingExport::Background(const DrawingArea& area, const std::vector<Sheet>& pages) {
    const int w = area.PixelWidth(), h = area.PixelHeight();
    // For an area 1090 wide the board is laid 1280 wide from x = -95, so its bands fall outside
    // the image and are cropped.
    const int band = static_cast<int>(kSideBand);
    render::Image out{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    // The board spans the bands too: its frame lies at the top and bottom of the area.
    Compose(out, render::ArtBook::Paint("Slate"), -band, 0, w + 2 * band, h);
    for (const auto& page : pages) {
        const int pw = std::max(1, engine::RoundToInt(page.width));
        const int ph = std::max(1, engine::RoundToInt(page.height));
        // Centres the page. One larger than the area gets a negative offset, which Compose crops:
        // 1200 on 1090 starts at -55.
        Compose(out, render::ArtBook::Paint(page.art), (w - pw) / 2, (h - ph) / 2, pw, ph);
    }
    return out;
}

namespace {
// Step does one piece of work and returns true once all is done. The finished steps are returned
// whole, so the caller can take the picture, the bytes or the frame count.
ExportSteps Run(ExportSteps::Kind kind, const DrawingExport::Drawing& drawing, bool encode = true) {
    ExportSteps steps(kind, drawing, encode);
    while (!steps.Step()) {}
    return steps;
}
}  // namespace

render::Image DrawingExport::Picture(const Drawing& drawing) {
    // The pixels are wanted as they are, so encoding is switched off.
    return Run(ExportSteps::Kind::Picture, drawing, false).picture();
}

int DrawingExport::Replay(const Drawing& drawing, std::vector<uint8_t>& webp) {
    auto steps = Run(ExportSteps::Kind::Replay, drawing);
    // Only the bytes are moved out; the frame count is still read from the steps afterwards.
    webp = std::move(steps.bytes());
    return steps.frames();
}

void DrawingExport::SavePng(const std::filesystem::path& file, const Drawing& drawing) {
    // The bytes are complete before WriteNew is entered, so a failure while painting or encoding
    // leaves no file behind.
    services::ImageEncoder::WriteNew(file, Run(ExportSteps::Kind::Picture, drawing).bytes());
}

int DrawingExport::SaveReplay(const std::filesystem::path& file, const Drawing& drawing) {
    auto steps = Run(ExportSteps::Kind::Replay, drawing);
    services::ImageEncoder::WriteNew(file, steps.bytes());
    return steps.frames();
}

std::filesystem::path DrawingExport::Folder() {
    const auto pictures = engine::DataFolders::Pictures();
    if (pictures.empty()) throw engine::IOError("there is no pictures folder (no XDG_PICTURES_DIR and no home folder)");
    auto folder = pictures / FOLDER_NAME;
    // The error code keeps create_directories from throwing; the directory check below decides
    // instead. A folder that already exists passes, a plain file of that name does not.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder))
        throw engine::IOError("cannot make the pictures folder '" + folder.string() + "'");
    return folder;
}

std::filesystem::path DrawingExport::NewFileIn(const std::filesystem::path& folder, const std::string& extension) {
    // What a save killed half way left behind.
    engine::DurableFile::RemoveStaleNew(folder);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    auto file = folder / ("Drawing " + std::string(stamp) + "." + extension);
    // The stamp is only exact to the second, so a second drawing within it becomes "(2)", the next
    // "(3)". Nothing is created here: the name is taken only once the caller writes the file.
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = folder / ("Drawing " + std::string(stamp) + " (" + std::to_string(n) + ")." + extension);
    return file;
}
