// A start with a kept drawing shows the stroke layer's snapshot on its first frame, exactly as
// the strokes would show, and only when it was made for these strokes on this screen.
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "BoardFixture.h"
#include "board/SlateSnapshot.h"
#include "platform/render/Offscreen.h"
#include "shell/AdsController.h"

class SlateSnapshotTest : public BoardFixture {
protected:
    std::unique_ptr<render::Offscreen> shots = std::make_unique<render::Offscreen>();

    void TearDown() override {
        engine.reset();
        SlateSnapshot::WaitForWrites();
        BoardFixture::TearDown();
    }

    // The screen below the banner advert's strip: the advert comes when its start-up is done,
    // on another thread, whichever frame that is.
    std::vector<uint8_t> Shot() {
        const auto& image = shots->Capture(*engine);
        const auto strip = static_cast<size_t>(std::ceil(AdsController::BANNER_STRIP * image.height / 720.0f));
        return {image.rgba.begin() + static_cast<std::ptrdiff_t>(strip * image.width * 4), image.rgba.end()};
    }
    // The program ends (leaving the slate keeps its snapshot) and starts again; its first frame has run.
    void Restart(int width = 1280, int height = 720) {
        engine.reset();
        SlateSnapshot::WaitForWrites();
        DrawingStore::CloseShared();
        shots = std::make_unique<render::Offscreen>();
        Launch(width, height);
    }
    bool FromSnapshot() const { return engine->Find("KeptDrawingSnapshot") != nullptr; }
    size_t StrokesPlaced() const { return Canvas().lineRendererList.size(); }

    void DrawSome() {
        Stroke(30, 100);
        Tap("RedColorButton");
        Tap("Size6_Button");
        Stroke(40, 0);
        Tap("GreenColorButton");
        Tap("Size2_Button");
        Stroke(25, -120);
    }
    // A snapshot of this drawing at 1280x720 is in the data folder, and the last run used it.
    void Kept() {
        Frames(1);
        Shot();
        Restart();
        ASSERT_TRUE(FromSnapshot());
        Frames(1);
        Shot();
    }
};

TEST_F(SlateSnapshotTest, TheFirstFrameFromTheSnapshotIsTheFirstFrameFromTheStrokes) {
    const auto empty = Shot();
    DrawSome();
    Frames(1);
    Shot();
    EXPECT_FALSE(std::filesystem::exists(SlateSnapshot::File()));
    engine->SetPaused(true);  // to the background: kept before the call returns
    ASSERT_TRUE(std::filesystem::exists(SlateSnapshot::File()));
    Restart();
    EXPECT_TRUE(FromSnapshot());
    EXPECT_EQ(StrokesPlaced(), 0u);  // the points are not read yet
    EXPECT_EQ(Canvas().recordings.size(), 0u);
    EXPECT_TRUE(Active("PlayButton"));
    const auto fromSnapshot = Shot();

    Frames(1);  // the strokes are read and placed, and the snapshot goes in the same frame
    EXPECT_FALSE(FromSnapshot());
    EXPECT_EQ(StrokesPlaced(), 3u);
    EXPECT_EQ(Canvas().recordings.size(), 3u);
    const auto rebuilt = Shot();

    std::filesystem::remove(SlateSnapshot::File());
    Restart();
    ASSERT_FALSE(FromSnapshot());
    EXPECT_EQ(StrokesPlaced(), 3u);
    const auto normal = Shot();
    EXPECT_NE(normal, empty);
    EXPECT_TRUE(fromSnapshot == normal) << "the snapshot's first frame differs from the strokes' first frame";
    EXPECT_TRUE(rebuilt == normal) << "the strokes rebuilt behind the snapshot show another picture";

    // Undo works on the strokes read behind the snapshot.
    Kept();
    Tap("UndoButton");
    EXPECT_EQ(Canvas().recordings.size(), 2u);
}

// A press and its release in the frame that would ask for the strokes: the tap comes before
// the ask, so it has to read them itself.
TEST_F(SlateSnapshotTest, ATapBeforeTheStrokesAreReadActsOnThem) {
    DrawSome();
    const struct {
        const char* button;
        std::function<void()> check;
    } cases[] = {
        {"UndoButton",
         [this] {
             EXPECT_EQ(Canvas().recordings.size(), 2u);
             EXPECT_EQ(StrokesPlaced(), 2u);
         }},
        {"PlayButton",
         [this] {
             EXPECT_TRUE(Canvas().playing());
             EXPECT_EQ(Canvas().recordings.size(), 3u);
             // The pass redraws what was read: the kept three are back once it ends.
             Frames(600);
             EXPECT_FALSE(Canvas().playing());
             EXPECT_EQ(StrokesPlaced(), 3u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Kept();
        Restart();
        ASSERT_TRUE(FromSnapshot());
        const auto bounds = Part<ui::BoxCollider>(Object(c.button)).ScreenBounds();
        ASSERT_TRUE(bounds.has_value());
        const engine::Vec2 at{bounds->left + bounds->width / 2, bounds->top + bounds->height / 2};
        backend->Push({engine::InputEvent::Type::PointerDown, 0, at.x, at.y});
        backend->Push({engine::InputEvent::Type::PointerUp, 0, at.x, at.y});
        Frames(1);
        EXPECT_FALSE(FromSnapshot());
        c.check();
        // Back to three strokes for the next case.
        if (Canvas().recordings.size() == 2) Stroke(25, -120);
    }
}

TEST_F(SlateSnapshotTest, NotUsedForAnotherScreenOtherStrokesOrATornFile) {
    DrawSome();
    const struct {
        const char* what;
        std::function<void(SlateSnapshotTest&)> change;
        int width, height;
        size_t strokes;
    } cases[] = {
        {"another screen size", [](SlateSnapshotTest&) {}, 1024, 768, 3},
        {"a stroke undone elsewhere", [](SlateSnapshotTest&) { DrawingStore::Shared().Undo(); }, 1280, 720, 2},
        {"a stroke added elsewhere",
         [](SlateSnapshotTest&) {
             StoredStroke s;
             s.points = std::vector<engine::Vec3>{{0, 0, 0}, {0.1f, 0.1f, 0}};
             s.width = 0.02f;
             DrawingStore::Shared().AddStroke(std::move(s), {});
         },
         1280, 720, 4},
        {"a torn file",
         [](SlateSnapshotTest&) {
             const auto size = std::filesystem::file_size(SlateSnapshot::File());
             std::filesystem::resize_file(SlateSnapshot::File(), size - 100);
         },
         1280, 720, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Kept();
        if (HasFatalFailure()) return;
        engine.reset();
        SlateSnapshot::WaitForWrites();
        c.change(*this);
        DrawingStore::Shared().Flush();
        DrawingStore::CloseShared();
        shots = std::make_unique<render::Offscreen>();
        Launch(c.width, c.height);
        EXPECT_FALSE(FromSnapshot());
        EXPECT_EQ(StrokesPlaced(), c.strokes);  // on the first frame, as without a snapshot
        // Back to the drawing of three strokes at 1280x720 for the next case.
        if (c.strokes == 2) Stroke(25, -120);
        if (c.width != 1280) Restart();
    }
}
