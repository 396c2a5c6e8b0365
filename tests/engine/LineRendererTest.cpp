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
