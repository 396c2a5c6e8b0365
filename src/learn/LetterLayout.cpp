#include "learn/LetterLayout.h"

#include <algorithm>
#include <limits>

LetterLayout::Area LetterLayout::ForScreen(float uiWidth) {
    // Below the stars and the top buttons, above the bottom edge.
    return {-uiWidth / 2 + SIDE_COLUMN, uiWidth / 2 - SIDE_COLUMN, -335, 195};
}

std::vector<std::vector<engine::Vec2>> LetterLayout::Place(const std::vector<WriteAlphabet::Stroke>& strokes,
                                                          const Area& area) {
    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
    for (const auto& s : strokes)
        for (const auto& d : s) {
            minX = std::min(minX, d.x);
            maxX = std::max(maxX, d.x);
        }
    std::vector<std::vector<engine::Vec2>> out;
    if (minX > maxX) return out;
    const float width = area.right - area.left;
    float scale = (area.top - area.bottom) / (CAP_HEIGHT - DESCENDER);
    // Every letter of a set at one scale, as on ruled paper; a narrow screen shrinks them all.
    scale = std::min(scale, width / CAP_HEIGHT);
    const float centreX = (area.left + area.right) / 2 - (minX + maxX) / 2 * scale;
    const float baseline = area.bottom - DESCENDER * scale;
    for (const auto& s : strokes) {
        std::vector<engine::Vec2> dots;
        for (const auto& d : s) dots.push_back({centreX + d.x * scale, baseline + d.y * scale});
        out.push_back(std::move(dots));
    }
    return out;
}
