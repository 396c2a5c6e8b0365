// The notice over the slate: it shows, it does not take the touch that draws under it, a new
// one takes the old one's place, and it goes by itself.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/ChalkSlateDrawLine.h"
#include "platform/ui/Label.h"
#include "platform/ui/Notice.h"

class NoticeTest : public BoardFixture {};

TEST_F(NoticeTest, ShowsDrawsThroughIsReplacedAndGoes) {
    ui::Notice::Show("The slate cannot keep drawings here.");
    Frames(1);
    auto* shown = ui::Notice::Current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->gameObject()->GetComponentInChildren<ui::Label>()->text(), "The slate cannot keep drawings here.");

    // A stroke across the notice's own place near the bottom still draws.
    const auto before = Canvas().strokeObjects().size();
    Stroke(20, -260);
    Frames(1);
    EXPECT_EQ(Canvas().strokeObjects().size(), before + 1) << "the notice took the touch";

    const double shownAt = engine->time();
    ui::Notice::Show("Storage is full.");
    Frames(1);
    int notices = 0;
    engine->ForEachObject([&](engine::GameObject* o) {
        notices += o->name() == ui::Notice::OBJECT_NAME && !o->IsDestroyRequested() && !o->IsDestroyed();
    });
    EXPECT_EQ(notices, 1);
    ASSERT_NE(ui::Notice::Current(), nullptr);
    EXPECT_EQ(ui::Notice::Current()->text(), "Storage is full.");

    RunUntil([&] { return ui::Notice::Current() == nullptr; }, ui::Notice::SECONDS + 1, "the notice to go");
    EXPECT_GE(engine->time() - shownAt, ui::Notice::SECONDS - 0.05);
}
