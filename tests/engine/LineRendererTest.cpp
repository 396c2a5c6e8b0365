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
        EXPECT_EQ(l.LookSince(0), 0u) << c.name << ": the first look knows nothing";
        const uint64_t seen = l.version();
        c.edit(l);
        EXPECT_EQ(l.LookSince(seen), c.kept) << c.name;
        EXPECT_EQ(l.LookSince(l.version()), static_cast<size_t>(l.positionCount())) << c.name << ": no edit since";
    }
}

TEST(LineRendererLook, AnotherLookInBetweenLeavesNothingKnown) {
    engine::LineRenderer l;
    Grow(l, 10);
    l.LookSince(0);
    const uint64_t first = l.version();
    Grow(l, 1);
    l.LookSince(first);  // someone else
    EXPECT_EQ(l.LookSince(first), 0u);
}
