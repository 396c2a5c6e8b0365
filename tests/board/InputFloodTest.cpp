// A flood of pointer events through the backend's queue, from quick dabs to long scribbles:
// every point lands in its stroke, and a tap right after the flood is taken in its release's frame.
#include <cmath>
#include <vector>

#include "SlateFixture.h"

namespace {

using Type = engine::InputEvent::Type;

class InputFlood : public SlateFixture {};

}  // namespace

TEST_F(InputFlood, EveryPointIsKeptAndATapRightAfterItLandsInTheNextFrame) {
    // Strokes of mixed lengths (down, moves, up), pushed at 100,000 events per 10 s at 60 Hz.
    const int lengths[] = {90, 400, 1500, 150, 3000, 600};
    // It ends in a run of quick dabs, each a little over one frame's events (a pointer starts
    // at most one stroke a frame, so a dab a frame is the most the queue can keep up with).
    constexpr int kDabs = 16, kDab = 200;
    std::vector<std::vector<engine::InputEvent>> strokes;
    for (int s = 0, total = 0, dabs = 0; dabs < kDabs; ++s) {
        const int length = total < 20000 ? lengths[s % 6] : (++dabs, kDab);
        std::vector<engine::InputEvent> stroke;
        for (int i = 0; i < length; ++i) {
            const float t = static_cast<float>(i);
            const engine::Vec2 at = Screen(-300 + std::fmod(t * 0.37f + static_cast<float>(s) * 7.0f, 600.0f),
                                           150 * std::sin(t * 0.05f + static_cast<float>(s)));
            const Type type = i == 0 ? Type::PointerDown : i + 1 == length ? Type::PointerUp : Type::PointerMove;
            stroke.push_back({type, 0, at.x, at.y});
        }
        total += static_cast<int>(stroke.size());
        strokes.push_back(std::move(stroke));
    }
    std::vector<engine::InputEvent> events;
    for (const auto& s : strokes) events.insert(events.end(), s.begin(), s.end());
    constexpr size_t kPerFrame = 167;
    for (size_t sent = 0; sent < events.size();) {
        for (size_t k = 0; k < kPerFrame && sent < events.size(); ++k) backend->Push(events[sent++]);
        Frames(1);
    }

    const auto bounds = Part<ui::BoxCollider>(Object("BlueColorButton")).ScreenBounds();
    ASSERT_TRUE(bounds.has_value());
    const engine::Vec2 at{bounds->left + bounds->width / 2, bounds->top + bounds->height / 2};
    const engine::Color before = Canvas().colour();
    backend->Push({Type::PointerDown, 0, at.x, at.y});
    Frames(1);
    EXPECT_EQ(Canvas().colour(), before) << "a press alone is no tap";
    backend->Push({Type::PointerUp, 0, at.x, at.y});
    Frames(1);
    EXPECT_NE(Canvas().colour(), before) << "the tap waited behind the flood";
    EXPECT_FALSE(engine->input().hasPending());

    // Every event was a distinct point of its stroke, in order.
    const auto& kept = Canvas().strokePoints();
    ASSERT_EQ(kept.size(), strokes.size());
    const auto& camera = Ref(Canvas().drawCamera());
    for (size_t s = 0; s < strokes.size(); ++s) {
        ASSERT_EQ(kept[s].size(), strokes[s].size()) << "stroke " << s;
        for (size_t i = 0; i < kept[s].size(); i += 97) {
            engine::Vec3 want = camera.ScreenToWorldPoint({strokes[s][i].x, strokes[s][i].y, 0});
            want.z = 0;
            EXPECT_EQ(kept[s][i], want) << "stroke " << s << ", point " << i;
        }
    }
}
