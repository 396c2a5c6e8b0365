// Strokes read from a file may hold any float: huge, infinite or not a number. The painter
// paints what can be painted and never turns such a value into an int unchecked.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "board/DrawingExport.h"
#include "board/DrawingPainter.h"

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr engine::Color kRed{1, 0, 0, 1};

StoredStroke Stroke(std::initializer_list<engine::Vec3> points, float width = 0.05f, engine::Color color = kRed) {
    StoredStroke s;
    s.points = engine::PointList(points);
    s.width = width;
    s.color = color;
    return s;
}

std::vector<uint8_t> Thumb(const std::vector<StoredStroke>& strokes, DrawingArea area = {}) {
    return DrawingPainter::Thumbnail(strokes, area, 120, 80).rgba;
}

// Pixels that differ, or -1 for pictures of different sizes.
int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 4) n += !std::equal(a.begin() + i, a.begin() + i + 4, b.begin() + i);
    return n;
}
}  // namespace

TEST(DrawingPainter, HugeInfiniteOrNaNValuesPaintAsTheirNearestSaneTwin) {
    struct Case {
        const char* what;
        StoredStroke odd, twin;  // the twin paints the same pixels with sane values
    };
    const Case cases[] = {
        {"a point far beyond the right edge", Stroke({{0, 0, 0}, {1e30f, 0, 0}}), Stroke({{0, 0, 0}, {10, 0, 0}})},
        {"a point far beyond the left edge", Stroke({{0, 0, 0}, {-1e30f, 0, 0}}), Stroke({{0, 0, 0}, {-10, 0, 0}})},
        {"a point far above", Stroke({{0.3f, 0, 0}, {0.3f, 3e38f, 0}}), Stroke({{0.3f, 0, 0}, {0.3f, 10, 0}})},
        {"a NaN point in the middle", Stroke({{0, 0, 0}, {kNaN, kNaN, 0}, {0.5f, 0.5f, 0}}),
         Stroke({{0, 0, 0}, {0.5f, 0.5f, 0}})},
        {"an infinite point at the end", Stroke({{0, 0, 0}, {0.4f, 0, 0}, {kInf, 0, 0}}),
         Stroke({{0, 0, 0}, {0.4f, 0, 0}})},
        {"a NaN point first", Stroke({{kNaN, 0, 0}, {-0.5f, 0.2f, 0}, {0.5f, 0.2f, 0}}),
         Stroke({{-0.5f, 0.2f, 0}, {-0.5f, 0.2f, 0}, {0.5f, 0.2f, 0}})},
        {"a width of 1e30", Stroke({{0, 0, 0}, {0.1f, 0, 0}}, 1e30f), Stroke({{0, 0, 0}, {0.1f, 0, 0}}, 100)},
        {"a NaN width", Stroke({{0, 0, 0}, {0.5f, 0, 0}}, kNaN), Stroke({{0, 0, 0}, {0.5f, 0, 0}}, 0)},
        {"NaN and huge colour channels", Stroke({{0, 0, 0}, {0.5f, 0, 0}}, 0.05f, {kNaN, 1e30f, -kInf, 1}),
         Stroke({{0, 0, 0}, {0.5f, 0, 0}}, 0.05f, {0, 1, 0, 1})},
    };
    const auto blank = Thumb({});
    for (const auto& c : cases) {
        const auto twin = Thumb({c.twin});
        ASSERT_GT(Differing(twin, blank), 0) << c.what << ": the twin paints something";
        EXPECT_EQ(Differing(Thumb({c.odd}), twin), 0) << c.what;
    }
    // A line to a far point crosses the whole picture: its pixels reach the area's edge.
    const auto far = DrawingPainter::Thumbnail({Stroke({{0, 0, 0}, {1e30f, 0, 0}})}, {}, 120, 80);
    const auto at = [&](int x, int y) { return far.rgba[(static_cast<size_t>(y) * 120 + x) * 4]; };
    EXPECT_EQ(at(118, 40), 255);
    EXPECT_NE(at(118, 10), 255);
}

TEST(DrawingPainter, StrokesOrAreasWithNothingPaintableLeaveTheBoardBare) {
    const auto blank = Thumb({});
    const StoredStroke normal = Stroke({{0, 0, 0}, {0.5f, 0, 0}});
    EXPECT_EQ(Differing(Thumb({Stroke({{kNaN, kNaN, 0}, {kInf, -kInf, 0}})}), blank), 0);
    for (const DrawingArea area :
         {DrawingArea{kNaN, 720}, DrawingArea{1090, kNaN}, DrawingArea{kInf, kInf}, DrawingArea{-1e30f, 720}}) {
        SCOPED_TRACE(std::to_string(area.width) + "x" + std::to_string(area.height));
        EXPECT_EQ(DrawingPainter::Thumbnail({normal}, area, 120, 80).rgba.size(), 120u * 80 * 4);
        const auto view = DrawingPainter::Fit(area, 120, 80);
        for (const int x : {view.area.x0, view.area.x1}) EXPECT_TRUE(x >= 0 && x <= 120) << x;
        for (const int y : {view.area.y0, view.area.y1}) EXPECT_TRUE(y >= 0 && y <= 80) << y;
    }
    // An export's size from a stored area: never beyond an int, never below a pixel.
    EXPECT_EQ((DrawingArea{kNaN, 1e30f}.PixelWidth()), 1);
    EXPECT_EQ((DrawingArea{kNaN, 1e30f}.PixelHeight()), std::numeric_limits<int>::max());
}
