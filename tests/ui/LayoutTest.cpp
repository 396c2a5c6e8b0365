// The layout containers and the screen's frame: how items are placed for a given room.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/ui/ColumnLayout.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/RowLayout.h"
#include "platform/ui/ScreenLayout.h"

namespace {

class Layouts : public ::testing::Test {
protected:
    headless::HeadlessBackend* backend = nullptr;
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        auto b = std::make_unique<headless::HeadlessBackend>(1280, 720);
        backend = b.get();
        engine = std::make_unique<engine::Engine>(std::move(b));
    }

    // A container of `T` with `sizes.size()` items.
    template <class T>
    T* Container(const std::vector<engine::Vec2>& sizes, float minimum = 110) {
        auto* o = engine->Create("Container");
        auto* layout = o->AddComponent<T>();
        layout->gap = 20;
        for (size_t i = 0; i < sizes.size(); ++i) {
            auto* item = engine->Create("Item" + std::to_string(i + 1), o)->AddComponent<ui::LayoutItem>();
            item->size = sizes[i];
            item->minimum = minimum;
        }
        return layout;
    }
    static ui::Rect Box(const engine::GameObject* o, engine::Vec2 size) {
        const auto m = o->LocalToWorld();
        return {m.offset.x - size.x * m.scale.x / 2, m.offset.y - size.y * m.scale.y / 2,
                m.offset.x + size.x * m.scale.x / 2, m.offset.y + size.y * m.scale.y / 2};
    }
    static bool Inside(const ui::Rect& in, const ui::Rect& r) {
        const float e = 0.01f;
        return r.left >= in.left - e && r.right <= in.right + e && r.bottom >= in.bottom - e && r.top <= in.top + e;
    }
    static bool Apart(const ui::Rect& a, const ui::Rect& b) {
        return a.right <= b.left + 0.01f || b.right <= a.left + 0.01f || a.top <= b.bottom + 0.01f ||
               b.top <= a.bottom + 0.01f;
    }
};

// Three cards of 300: a row while it fits (shrinking a little first), two by two or a column
// when that shows them larger, never below their minimum; always inside the room and apart.
TEST_F(Layouts, AFlowShrinksThenWrapsToTwoByTwoOrAColumn) {
    struct Case {
        ui::Rect room;
        int columns;
        float scale;
    };
    const std::vector<Case> cases = {
        {{-640, -300, 640, 300}, 3, 1},                               // landscape, room to spare
        {{-460, -300, 460, 300}, 3, (920 - 40) / 900.0f},             // 4:3: the row shrinks
        {{-300, -350, 300, 350}, 2, (600 - 20) / 600.0f},             // an upright tablet: 2 and 1
        {{-300, -500, 300, 500}, 1, 1},                               // a tall phone: a column
        {{-150, -100, 150, 100}, 0, 110 / 300.0f},                    // no room: the least size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room.width()) + "x" + std::to_string(c.room.height()));
        auto* flow = Container<ui::FlowLayout>({{300, 300}, {300, 300}, {300, 300}});
        EXPECT_NEAR(flow->Arrange(c.room), c.scale, 1e-4f);
        if (c.columns > 0) {
            EXPECT_EQ(flow->columns(), c.columns);
        }
        const auto& items = flow->gameObject()->children();
        for (size_t i = 0; i < items.size(); ++i) {
            const auto box = Box(items[i].get(), {300, 300});
            if (c.columns > 0) {
                EXPECT_TRUE(Inside(c.room, box)) << i;
            }
            for (size_t j = 0; j < i; ++j) EXPECT_TRUE(Apart(box, Box(items[j].get(), {300, 300}))) << i << " " << j;
        }
        // The last row's lone card stands in the middle.
        if (c.columns == 2) {
            EXPECT_NEAR(items[2]->localPosition().x, 0, 1e-3f);
        }
        engine->Destroy(flow->gameObject());
    }
}

// Items of their own sizes in a line, centred on the area, in order; the line shrinks as one.
TEST_F(Layouts, RowsAndColumnsKeepOrderAndShrinkAsOne) {
    auto* row = Container<ui::RowLayout>({{150, 150}, {236, 140}, {190, 190}}, 80);
    EXPECT_NEAR(row->Arrange({100, 0, 500, 400}), 400 / 616.0f, 1e-4f);
    const auto& r = row->gameObject()->children();
    EXPECT_LT(r[0]->position().x, r[1]->position().x);
    EXPECT_LT(r[1]->position().x, r[2]->position().x);
    EXPECT_NEAR(row->used().left, 100, 0.01f);
    EXPECT_NEAR(row->used().right, 500, 0.01f);
    EXPECT_NEAR(row->used().centre().y, 200, 0.01f);

    auto* column = Container<ui::ColumnLayout>({{150, 150}, {140, 140}});
    EXPECT_EQ(column->Arrange({-100, -400, 100, 400}), 1.0f);
    const auto& c = column->gameObject()->children();
    EXPECT_GT(c[0]->position().y, c[1]->position().y) << "top to bottom";
    EXPECT_NEAR(c[0]->position().y - c[1]->position().y, 150 / 2.0f + 20 + 140 / 2.0f, 0.01f);
}

// The frame a scene is told: the one view rule, the platform's insets taken off in UI units,
// and the advert's strip along the top of what is left, below a notch.
TEST_F(Layouts, TheScreenFrameTakesTheInsetsAndTheBannerStrip) {
    const auto landscape = ui::ScreenLayout::FrameFor(1280, 720, {}, 60, 340);
    EXPECT_EQ(landscape.screen, (ui::Rect{-640, -360, 640, 360}));
    EXPECT_EQ(landscape.content, (ui::Rect{-640, -360, 640, 300}));
    EXPECT_EQ(landscape.banner, (ui::Rect{-170, 300, 170, 360}));

    // An upright phone: 600 units across, 1298 high; 2 px per unit and a little less.
    const auto phone = ui::ScreenLayout::FrameFor(390, 844, {10, 39, 0, 26}, 60);
    const float units = 600.0f / 390.0f;
    EXPECT_NEAR(phone.view.width, 600, 1e-3f);
    EXPECT_NEAR(phone.safe.left, -300 + 10 * units, 1e-3f);
    EXPECT_NEAR(phone.safe.top, phone.view.height / 2 - 39 * units, 1e-3f);
    EXPECT_NEAR(phone.safe.bottom, -phone.view.height / 2 + 26 * units, 1e-3f);
    EXPECT_NEAR(phone.banner.top, phone.safe.top, 1e-3f) << "the banner below the notch";
    EXPECT_NEAR(phone.content.top, phone.safe.top - 60, 1e-3f);
    EXPECT_EQ(phone.banner.left, -300) << "the whole width when no width is given";

    EXPECT_THROW(ui::ScreenLayout::FrameFor(0, 720, {}, 0), engine::ArgumentError);
}

// Laid out at the start and again when the screen or its insets change, and only then; the
// camera shows the rule's view.
TEST_F(Layouts, AScreenLayoutFollowsTheScreenAndItsInsets) {
    auto* o = engine->Create("UICamera");
    auto* camera = o->AddComponent<engine::Camera>();
    auto* layout = o->AddComponent<ui::ScreenLayout>();
    layout->camera = camera;
    std::vector<ui::Rect> seen;
    layout->onLayout = [&](const ui::ScreenLayout::Frame& f) { seen.push_back(f.safe); };
    engine->RunFrame();
    engine->RunFrame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(camera->orthographicSize(), 360);
    backend->SetSize(540, 960);
    engine->RunFrame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(camera->orthographicSize() * 2, 600.0f * 960 / 540, 1e-3f);
    engine->safeAreaInsets({0, 48, 0, 0});
    engine->RunFrame();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen.back().top, 600.0f * 960 / 540 / 2 - 48 * 600.0f / 540, 1e-3f);
}

}  // namespace
