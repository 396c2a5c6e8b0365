#include "board/DrawingArea.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ClampToInt.h"
#include "platform/render/ArtBook.h"

float DrawingArea::FitInto(const DrawingArea& into) const {
    if (width <= 0 || height <= 0) return 1.0f;
    return std::max(0.0f, std::min(into.width / width, into.height / height));
}

engine::Camera::Clip DrawingArea::Bounds() const {
    const float x = width / 2 / UNIT, y = height / 2 / UNIT;
    return {-x, -y, x, y};
}

int DrawingArea::PixelWidth() const { return std::max(1, engine::RoundToInt(width)); }
int DrawingArea::PixelHeight() const { return std::max(1, engine::RoundToInt(height)); }

float DrawingArea::ShowFitted(engine::Camera& camera, float viewHeight, const DrawingArea& into) const {
    const float s = FitInto(into);
    if (s <= 0 || viewHeight <= 0) return s;
    // A drawing unit is UNIT UI units of its own area, s times that in this view.
    camera.orthographicSize(viewHeight / 2 / (UNIT * s));
    // The board's picture is stretched over the view: its frame is a share of the height.
    const float inner = (viewHeight / 2 - render::ArtBook::SLATE_FRAME * viewHeight / 720.0f) / (UNIT * s);
    auto clip = Bounds();
    clip.bottom = std::max(clip.bottom, -inner);
    clip.top = std::min(clip.top, inner);
    camera.clip(clip);
    return s;
}
