/*
 * Divides a screen into two control areas, a strip for stars and a writing area, and maps a
 * letter's strokes into such an area. ForScreen works out both arrangements, columns at the sides
 * and rows above and below, and keeps the one that allows the larger letter. FitInto gives the
 * scale and centre for an area, while Place returns the dots themselves. Nothing is stored between
 * calls, and y grows upwards throughout.
 */
#include "learn/LetterLayout.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/engine/Errors.h"

namespace {
// The smaller of the height and width ratios, so that the letter box fits both ways.
float ScaleIn(const LetterLayout::Area& a) {
    return std::min((a.top - a.bottom) / (LetterLayout::CAP_HEIGHT - LetterLayout::DESCENDER),
                    (a.right - a.left) / (LetterLayout::LETTER_BOX.right - LetterLayout::LETTER_BOX.left));
}
// Rectangles that only share an edge count as apart.
bool Apart(const ui::Rect& a, const ui::Rect& b) {
    return a.right <= b.left || b.right <= a.left || a.top <= b.bottom || b.top <= a.bottom;
}
}  // namespace

LetterLayout::Screen LetterLayout::ForScreen(const ui::Rect& room, const ui::Rect& safe, const ui::Rect& banner,
                                             engine::Vec2 firstRow, engine::Vec2 secondRow, float least) {
    Screen sides;
    sides.first = room.Left(SIDE_COLUMN);
    sides.second = room.Right(SIDE_COLUMN);
    // Columns beside the advert may reach up to the edge.
    for (ui::Rect* column : {&sides.first, &sides.second}) {
        const ui::Rect tall{column->left, column->bottom, column->right, safe.top};
        if (Apart(tall, banner)) *column = tall;
    }
    sides.stars = ui::Rect{sides.first.right, room.top - STARS, sides.second.left, room.top};
    // Area lists left, right, bottom, top, unlike ui::Rect with its left, bottom, right, top.
    sides.writing = {sides.first.right + MARGIN, sides.second.left - MARGIN, room.bottom + MARGIN,
                     sides.stars.bottom - MARGIN};

    Screen rows;
    rows.rows = true;
    const auto rowHeight = [&](engine::Vec2 row) {
        // A row too wide for the room shrinks in proportion, but not below `least`: 800 by 100 in
        // a room 600 wide gets 0.75 and a height of 75.
        return row.y * std::max(least, std::min(1.0f, room.width() / row.x));
    };
    rows.first = room.Top(rowHeight(firstRow));
    rows.second = room.Bottom(rowHeight(secondRow));
    rows.stars = ui::Rect{room.left, rows.first.bottom - MARGIN / 2 - STARS, room.right, rows.first.bottom - MARGIN / 2};
    rows.writing = {room.left + MARGIN, room.right - MARGIN, rows.second.top + MARGIN, rows.stars.bottom - MARGIN};

    const auto usable = [](const Area& a) { return a.right > a.left && a.top > a.bottom ? ScaleIn(a) : 0.0f; };
    // Columns win a tie, also when neither arrangement leaves room to write and both count as 0.
    return usable(rows.writing) > usable(sides.writing) ? rows : sides;
}

LetterLayout::Fit LetterLayout::FitInto(const Area& area) {
    // Written as negated comparisons so that NaN edges are refused too.
    if (!(area.right > area.left) || !(area.top > area.bottom))
        throw engine::ArgumentError("no room for a letter in the area from (" + std::to_string(area.left) + ", " +
                                    std::to_string(area.bottom) + ") to (" + std::to_string(area.right) + ", " +
                                    std::to_string(area.top) + ")");
    return {ScaleIn(area), {(area.left + area.right) / 2, (area.bottom + area.top) / 2}};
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
    // Without a single dot the limits keep their starting values, and the result is empty.
    if (minX > maxX) return out;
    const float width = area.right - area.left;
    float scale = (area.top - area.bottom) / (CAP_HEIGHT - DESCENDER);
    // Every letter of a set at one scale, as on ruled paper; a narrow screen shrinks them all.
    scale = std::min(scale, width / CAP_HEIGHT);
    // Centres the letter's own extent: for an area from 0 to 200, dots from 10 to 30 and scale 2,
    // this is 100 - 40 = 60, which puts the dots at 80 to 120.
    const float centreX = (area.left + area.right) / 2 - (minX + maxX) / 2 * scale;
    // Puts y = DESCENDER on the area's bottom edge; when the width limits the scale, the spare
    // height stays at the top.
    const float baseline = area.bottom - DESCENDER * scale;
    for (const auto& s : strokes) {
        std::vector<engine::Vec2> dots;
        dots.reserve(s.size());
        for (const auto& d : s) dots.push_back({centreX + d.x * scale, baseline + d.y * scale});
        out.push_back(std::move(dots));
    }
    return out;
}
