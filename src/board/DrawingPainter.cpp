#include "board/DrawingPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ClampToInt.h"
#include "platform/services/ImageEncoder.h"

namespace {
// Pixels beyond the picture by more than this are all the same to the filler; kept this close,
// a far point's line keeps its direction across the picture to well under a pixel.
constexpr float kFar = 1 << 24;
float Near(float v) { return std::clamp(v, -kFar, kFar); }
bool Finite(const engine::Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

DrawingPainter::View DrawingPainter::Fit(const DrawingArea& area, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float scale = area.FitInto({w, h});  // pixels a UI unit
    View v;
    v.pixelsPerUnit = scale * DrawingArea::UNIT;
    v.centreX = w / 2;
    v.centreY = h / 2;
    const float halfW = area.width * scale / 2, halfH = area.height * scale / 2;
    // Inside the picture at both ends, whatever the area holds.
    auto edge = [](float x, int size) { return std::clamp(engine::RoundToInt(x), 0, std::max(0, size)); };
    v.area = {edge(v.centreX - halfW, width), edge(v.centreY - halfH, height), edge(v.centreX + halfW, width),
              edge(v.centreY + halfH, height)};
    return v;
}

DrawingPainter::DrawingPainter(const DrawingArea& area, int width, int height, int frame)
    : view_(Fit(area, width, height)) {
    // Red in the low byte: the words are the bytes R G B A of an Image.
    layer_.Resize(width, height, true);
    auto clip = view_.area;
    clip.y0 = std::max(clip.y0, frame);
    clip.y1 = std::min(clip.y1, height - frame);
    layer_.ClipTo(clip);
}

void DrawingPainter::Paint(const StoredStroke& stroke, size_t from, size_t to) {
    to = std::min(to, stroke.points.size());
    if (from >= to) return;
    // As the slate shows it: at least a pixel wide. Any width beyond kFar covers every picture.
    float half = stroke.width * view_.pixelsPerUnit / 2.0f;
    half = half >= 0.5f ? std::min(half, kFar) : 0.5f;  // NaN too
    const SDL_Color color{engine::UnitToByte(stroke.color.r), engine::UnitToByte(stroke.color.g),
                          engine::UnitToByte(stroke.color.b), engine::UnitToByte(stroke.color.a)};
    points_.resize(to);
    const size_t first = from == 0 ? 0 : from - 1;  // a grown line goes on from its old end
    // A point that is not a number stands where the last one that is stood (or the next one,
    // before any); a stroke with none paints nothing.
    engine::Vec3 last{};
    bool any = false;
    for (size_t i = first; i < to && !any; ++i)
        if (Finite(stroke.points[i])) last = stroke.points[i], any = true;
    if (!any) return;
    for (size_t i = first; i < to; ++i) {
        if (Finite(stroke.points[i])) last = stroke.points[i];
        points_[i] = {Near(view_.centreX + last.x * view_.pixelsPerUnit),
                      Near(view_.centreY - last.y * view_.pixelsPerUnit), half, color};
    }
    layer_.Fill(points_, first, to);
}

void DrawingPainter::PaintAll(const std::vector<StoredStroke>& strokes) {
    for (const auto& s : strokes) Paint(s, 0, s.points.size());
}

render::Image DrawingPainter::Over(const render::Image& background) const {
    render::Image out = background;
    const auto& px = layer_.pixels();
    for (size_t i = 0; i < px.size() && i * 4 + 3 < out.rgba.size(); ++i) {
        const uint32_t s = px[i];
        const uint32_t a = s >> 24;
        if (a == 0) continue;
        uint8_t* d = &out.rgba[i * 4];
        if (a == 255) {
            d[0] = static_cast<uint8_t>(s);
            d[1] = static_cast<uint8_t>(s >> 8);
            d[2] = static_cast<uint8_t>(s >> 16);
            d[3] = 255;
            continue;
        }
        const float sa = static_cast<float>(a) / 255.0f, da = static_cast<float>(d[3]) / 255.0f;
        const float oa = sa + da * (1 - sa);
        for (int c = 0; c < 3; ++c) {
            const float sc = static_cast<float>((s >> (8 * c)) & 0xffu), dc = static_cast<float>(d[c]);
            d[c] = static_cast<uint8_t>(std::clamp((sc * sa + dc * da * (1 - sa)) / oa + 0.5f, 0.0f, 255.0f));
        }
        d[3] = static_cast<uint8_t>(oa * 255.0f + 0.5f);
    }
    return out;
}

render::Image DrawingPainter::Thumbnail(const std::vector<StoredStroke>& strokes, const DrawingArea& area, int width,
                                        int height) {
    render::Canvas board(width, height);
    board.Clear(THUMB_BACKGROUND);
    DrawingPainter painter(area, width, height);
    painter.PaintAll(strokes);
    return painter.Over({width, height, std::move(board.rgba())});
}

std::vector<uint8_t> DrawingPainter::ThumbnailPng(const std::vector<StoredStroke>& strokes, const StoredArea& area) {
    const auto image = Thumbnail(strokes, DrawingArea::Of(area), THUMB_WIDTH, THUMB_HEIGHT);
    return services::ImageEncoder::Png(image.width, image.height, image.rgba);
}
