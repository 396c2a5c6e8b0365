// What a renderer learns from a line between two looks: how many leading positions it may keep.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/LineRenderer.h"

namespace {

void Grow(engine::LineRenderer& l, int points) {
    for (int k = 0; k < points; ++k) {
        const int n = l.positionCount();
        l.positionCount(n + 1);
        l.SetPosition(n, {static_cast<float>(n), 1, 0});
    }
}

// The line's positions, changed as `change` says, as a list of their own.
engine::PointList Edited(const engine::LineRenderer& l, const std::function<void(std::vector<engine::Vec3>&)>& change) {
    std::vector<engine::Vec3> points = l.positions();
    change(points);
    return engine::PointList(std::move(points));
}

// A follower's look: the version it has now seen.
uint64_t See(const engine::LineRenderer& l) {
    l.KeptSince(l.version());
    return l.version();
}

}  // namespace

TEST(LineRendererLook, SaysHowManyLeadingPositionsAreKeptSinceTheLastLook) {
    const struct {
        std::string name;
        std::function<void(engine::LineRenderer&)> edit;
        size_t kept;
    } cases[] = {
        {"nothing", [](auto&) {}, 10},
        {"a width", [](auto& l) { l.startWidth(3); }, 10},
        {"200 points grown", [](auto& l) { Grow(l, 200); }, 10},
        {"the same value set again", [](auto& l) { l.SetPosition(4, l.GetPosition(4)); }, 10},
        {"a point moved", [](auto& l) { l.SetPosition(4, {9, 9, 0}); }, 4},
        {"a point moved, then growth", [](auto& l) { l.SetPosition(6, {9, 9, 0}); Grow(l, 5); }, 6},
        {"cut to 3", [](auto& l) { l.positionCount(3); }, 3},
        {"cut to 3 and grown back", [](auto& l) { l.positionCount(3); Grow(l, 7); }, 3},
        {"the same points shared", [](auto& l) { l.SharePositions(Edited(l, [](auto&) {})); }, 10},
        {"shared with a point moved",
         [](auto& l) { l.SharePositions(Edited(l, [](auto& p) { p[4] = {9, 9, 0}; })); }, 4},
        {"shared with 5 more", [](auto& l) { l.SharePositions(Edited(l, [](auto& p) { p.resize(15, {7, 7, 0}); })); },
         10},
        {"shared cut to 3", [](auto& l) { l.SharePositions(Edited(l, [](auto& p) { p.resize(3); })); }, 3},
        {"shared, nothing", [](auto& l) { l.SharePositions({}); }, 0},
        {"shared, then a point moved",
         [](auto& l) { l.SharePositions(Edited(l, [](auto&) {})); l.SetPosition(6, {9, 9, 0}); }, 6},
        {"shared, then grown",
         [](auto& l) { l.SharePositions(Edited(l, [](auto&) {})); Grow(l, 2); }, 10},
    };
    for (const auto& c : cases) {
        engine::LineRenderer l;
        Grow(l, 10);
        EXPECT_EQ(l.KeptSince(0), 0u) << c.name << ": the first look knows nothing";
        const uint64_t seen = l.version();
        c.edit(l);
        EXPECT_EQ(l.KeptSince(seen), c.kept) << c.name;
        EXPECT_EQ(l.KeptSince(l.version()), static_cast<size_t>(l.positionCount())) << c.name << ": no edit since";
    }
}

// A window and a screenshot follow the same line, each from the version it saw last.
TEST(LineRendererLook, EachFollowerLearnsWhatChangedSinceItsOwnLook) {
    engine::LineRenderer l;
    Grow(l, 10);
    const uint64_t a = See(l);
    Grow(l, 5);
    const uint64_t b = See(l);
    l.SetPosition(12, {9, 9, 0});
    Grow(l, 3);
    EXPECT_EQ(l.KeptSince(b), 12u);
    EXPECT_EQ(l.KeptSince(a), 10u);
    EXPECT_EQ(l.KeptSince(b), 12u) << "asking again changes nothing";
}

// More looks and edits than the line keeps apart: an old version's answer may keep fewer
// positions than it could, never one that changed; the latest looks stay exact.
TEST(LineRendererLook, AnswersAboutOldVersionsStayCareful) {
    engine::LineRenderer l;
    Grow(l, 20);
    const uint64_t old = See(l);
    l.SetPosition(15, {9, 9, 0});
    for (int k = 0; k < 20; ++k) {
        Grow(l, 5);
        See(l);  // another follower, every frame
    }
    const uint64_t recent = See(l);
    Grow(l, 1);
    EXPECT_LE(l.KeptSince(old), 15u);
    EXPECT_EQ(l.KeptSince(recent), 120u);
    l.SetPosition(3, {9, 9, 0});
    for (int k = 0; k < 20; ++k) {
        Grow(l, 5);
        See(l);
    }
    EXPECT_LE(l.KeptSince(recent), 3u);
}

// A line shows a shared list without a copy; writing the line copies it first, so neither the
// list nor another line showing it sees the edit.
TEST(LineRendererShare, WritingASharedLineLeavesTheListAndItsOtherLinesAlone) {
    const engine::PointList points(std::vector<engine::Vec3>{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
    const struct {
        std::string name;
        std::function<void(engine::LineRenderer&)> write;
        std::vector<engine::Vec3> after;
    } cases[] = {
        {"a point set", [](auto& l) { l.SetPosition(1, {9, 9, 0}); }, {{1, 1, 0}, {9, 9, 0}, {3, 3, 0}}},
        {"the same point set", [](auto& l) { l.SetPosition(1, {2, 2, 0}); }, {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}},
        {"cut", [](auto& l) { l.positionCount(1); }, {{1, 1, 0}}},
        {"grown", [](auto& l) { l.positionCount(4); l.SetPosition(3, {4, 4, 0}); },
         {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}}},
    };
    for (const auto& c : cases) {
        engine::LineRenderer written, other;
        written.SharePositions(points);
        other.SharePositions(points);
        ASSERT_EQ(written.positions().data(), points.data()) << c.name << ": shown, not copied";
        c.write(written);
        EXPECT_EQ(written.positions(), c.after) << c.name;
        EXPECT_NE(written.positions().data(), points.data()) << c.name << ": written on a copy";
        EXPECT_EQ(points, (std::vector<engine::Vec3>{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}})) << c.name;
        EXPECT_EQ(other.positions().data(), points.data()) << c.name;
    }
}
