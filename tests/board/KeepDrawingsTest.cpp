// The slate's drawing is kept in Drawings.db: restored at start-up, kept in the gallery by the
// duster, and safe from a damaged file, a full disk and a second program.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "platform/engine/FileLock.h"
#include "platform/engine/PlatformLog.h"
#include "platform/services/Dialogs.h"
#include "platform/ui/Notice.h"
#include "shell/QuitQuestion.h"

namespace {
struct Recorded {
    std::vector<std::vector<engine::Vec3>> points;
    std::vector<engine::Color> colors;
    std::vector<float> widths;
    friend bool operator==(const Recorded&, const Recorded&) = default;
};

Recorded Of(const ChalkSlateDrawLine& c) { return {c.strokePoints(), c.strokeColours(), c.strokeWidths()}; }

int LogLinesWith(const std::string& text) {
    int n = 0;
    for (const auto& line : engine::PlatformLog::Lines()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}  // namespace

class KeepDrawings : public BoardFixture {
protected:
    // Three strokes in three colours and widths; the last is undone and a fourth drawn.
    Recorded DrawSome() {
        Stroke(5, 100);
        Tap("RedColorButton");
        Tap("Size5_Button");
        Stroke(12, 0);
        Stroke(3, -50);
        Tap("UndoButton");
        Tap("BlueColorButton");
        Stroke(7, -100);
        return Of(Canvas());
    }

    void Relaunch() {
        engine.reset();
        DrawingStore::CloseShared();
        Launch();
    }

    std::filesystem::path File() const { return dir / DrawingStore::FILE_NAME; }
};

TEST_F(KeepDrawings, TheSlateComesBackDrawnAtOnceAndUndoAndPlaybackWorkOnIt) {
    const Recorded before = DrawSome();
    ASSERT_EQ(before.points.size(), 3u);
    Relaunch();

    auto& canvas = Canvas();
    EXPECT_EQ(Of(canvas), before);
    // Drawn at once: on the first frame every stroke object holds all of its points.
    ASSERT_EQ(canvas.strokeObjects().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& line = Line(canvas.strokeObjects()[i]);
        EXPECT_EQ(line.positionCount(), static_cast<int>(before.points[i].size()));
        EXPECT_EQ(line.startColor(), before.colors[i]);
        EXPECT_EQ(line.startWidth(), before.widths[i]);
        EXPECT_EQ(line.GetPosition(line.positionCount() - 1), before.points[i].back());
    }
    EXPECT_FALSE(canvas.playing());
    Frames(1);
    EXPECT_TRUE(Active("PlayButton"));

    Tap("PlayButton");
    EXPECT_TRUE(canvas.playing());
    RunUntil([&] { return !canvas.playing(); }, 5, "the end of the playback");
    EXPECT_EQ(canvas.strokeObjects().size(), 3u);
    EXPECT_EQ(Of(canvas), before);

    // An undo of a restored stroke is kept too.
    Tap("UndoButton");
    Relaunch();
    Recorded less = before;
    less.points.pop_back();
    less.colors.pop_back();
    less.widths.pop_back();
    EXPECT_EQ(Of(Canvas()), less);
    EXPECT_EQ(Canvas().strokeObjects().size(), 2u);
}

// The kept drawing comes from the store a little after the slate starts (on the headless
// backend, before the first frame renders): a stroke begun on that first frame goes on after
// the kept strokes, on the slate, for undo and in the next run.
TEST_F(KeepDrawings, AStrokeBegunBeforeTheKeptDrawingCameGoesOnAfterIt) {
    const Recorded kept = DrawSome();
    engine.reset();
    DrawingStore::CloseShared();
    auto b = std::make_unique<headless::HeadlessBackend>(1280, 720);
    backend = b.get();
    engine = std::make_unique<engine::Engine>(std::move(b));
    engine->LoadSceneNow(scenes::SlateScene::NAME);
    backend->Push({engine::InputEvent::Type::PointerDown, 0, Screen(-300, -200).x, Screen(-300, -200).y});
    Frames(1);  // starts the slate and the stroke; the answer comes at its end
    auto& canvas = Canvas();
    EXPECT_TRUE(canvas.isMousePressed);
    ASSERT_EQ(canvas.lineRendererList.size(), 4u);
    for (int i = 1; i < 6; ++i) Move(Screen(-300 + 4.0f * static_cast<float>(i), -200));
    Up(Screen(-280, -200));

    Recorded all = Of(canvas);
    ASSERT_EQ(all.points.size(), 4u);
    EXPECT_EQ(Recorded({{all.points.begin(), all.points.begin() + 3},
                        {all.colors.begin(), all.colors.begin() + 3},
                        {all.widths.begin(), all.widths.begin() + 3}}),
              kept);
    EXPECT_EQ(all.points[3].size(), 6u);
    // The objects in the same order: the kept ones show their points, the new one its own.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Line(canvas.lineRendererList[i]).positionCount(), static_cast<int>(all.points[i].size())) << i;

    Tap("UndoButton");
    EXPECT_EQ(Of(canvas), kept);
    ASSERT_EQ(canvas.lineRendererList.size(), 3u);
    EXPECT_EQ(Line(canvas.lineRendererList[2]).positionCount(), static_cast<int>(kept.points[2].size()));
    Relaunch();
    EXPECT_EQ(Of(Canvas()), kept);
}

TEST_F(KeepDrawings, AWipeKeepsTheDrawingInTheGalleryAndStrokesDrawnUnderTheDusterStayOnTheSlate) {
    const Recorded wiped = DrawSome();
    Tap("ReplayButton");
    // Drawn while the duster passes: destroyed with the others, still recorded.
    Stroke(4, 150);
    const Recorded after = Of(Canvas());
    ASSERT_EQ(after.points.size(), 1u);
    RunUntil([&] { return !Canvas().wiping(); }, 3, "the duster's end");

    auto& store = DrawingStore::Shared();
    ASSERT_EQ(store.GalleryCount(), 1);
    const auto kept = store.Gallery(0, 10);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].strokes, 3);
    EXPECT_EQ(kept[0].points, 5 + 12 + 7);
    const auto strokes = store.Strokes(kept[0].id);
    ASSERT_EQ(strokes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(strokes[i].points, wiped.points[i]);
        EXPECT_EQ(strokes[i].color, wiped.colors[i]);
    }
    const auto thumb = store.Thumbnail(kept[0].id);
    ASSERT_FALSE(thumb.empty());
    EXPECT_EQ(thumb[1], 'P');  // a PNG

    // A wipe of an empty slate keeps nothing more.
    Relaunch();
    EXPECT_EQ(Of(Canvas()), after);
    Tap("UndoButton");
    Tap("ReplayButton");
    EXPECT_EQ(DrawingStore::Shared().GalleryCount(), 1);
}

TEST_F(KeepDrawings, ADamagedFileIsMovedAsideUnderAFreshNameAndANewOneStarted) {
    engine.reset();
    DrawingStore::CloseShared();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string garbage = "not a database, round " + std::to_string(round) + std::string(3000, 'x');
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << garbage;
        engine::PlatformLog::Clear();
        Launch();
        EXPECT_TRUE(Canvas().strokePoints().empty());
        EXPECT_EQ(LogLinesWith("is damaged"), 1);
        const auto aside = round == 0 ? dir / "Drawings.db.damaged" : dir / "Drawings.db.damaged.1";
        EXPECT_EQ(ReadAll(aside), garbage);
        // The new file keeps what is drawn now.
        Stroke(6, 0);
        const Recorded drawn = Of(Canvas());
        Relaunch();
        EXPECT_EQ(Of(Canvas()), drawn);
        engine.reset();
        DrawingStore::CloseShared();
    }
    // Nothing else in the folder was touched.
    EXPECT_TRUE(std::filesystem::exists(dir / "Drawings.db.damaged"));
}

TEST_F(KeepDrawings, AFullDiskKeepsTheStrokesOnTheSlateLogsOnceAndSavingResumes) {
    Stroke(3, 200);
    auto& store = DrawingStore::Shared();
    store.Flush();
    store.LimitGrowthForTesting(true);
    engine::PlatformLog::Clear();
    // Long strokes: each needs pages of its own.
    for (int k = 0; k < 4; ++k) Stroke(400, 150.0f - 60.0f * static_cast<float>(k));
    store.Flush();
    const Recorded drawn = Of(Canvas());
    ASSERT_EQ(drawn.points.size(), 5u);
    EXPECT_EQ(Canvas().strokeObjects().size(), 5u);
    EXPECT_GE(store.pending(), 1u);
    EXPECT_EQ(LogLinesWith("Cannot save"), 1);

    store.LimitGrowthForTesting(false);
    Stroke(2, -250);
    // The retry comes on its own, or at once with the next change.
    store.Flush();
    EXPECT_EQ(store.pending(), 0u);
    EXPECT_EQ(LogLinesWith("works again"), 1);
    const Recorded all = Of(Canvas());
    Relaunch();
    EXPECT_EQ(Of(Canvas()), all);
}

// While the disk is full the parent is told once, in a notice that asks nothing, and the quit
// question first says the last drawings are not saved; "No" goes back to the slate.
TEST_F(KeepDrawings, AFullDiskIsToldOnceAndTheQuitQuestionSaysWhatIsNotSaved) {
    Stroke(3, 200);
    auto& store = DrawingStore::Shared();
    store.Flush();
    store.LimitGrowthForTesting(true);
    // Long strokes until one finds no room; the notice comes with the next frame.
    for (int k = 0; k < 4 && !ui::Notice::Current(); ++k) {
        Stroke(400, 150.0f - 60.0f * static_cast<float>(k));
        store.Flush();
        Frames(1);
    }
    ASSERT_NE(ui::Notice::Current(), nullptr);
    EXPECT_EQ(ui::Notice::Current()->text().rfind("The device is full.", 0), 0u) << ui::Notice::Current()->text();
    RunUntil([] { return ui::Notice::Current() == nullptr; }, ui::Notice::SECONDS + 1, "the notice to go");
    Stroke(400, -200);
    store.Flush();
    Frames(2);
    EXPECT_EQ(ui::Notice::Current(), nullptr) << "told once";

    BackKey();
    ASSERT_EQ(Events("dialog"), 1);
    EXPECT_EQ(engine->events().back()["message"],
              std::string(QuitQuestion::UNSAVED) + " Do you want to quit the game?");
    Tap("DialogNoButton");
    Frames(1);
    EXPECT_FALSE(engine->quitRequested());
    EXPECT_GE(store.pending(), 1u);

    // Room again: the question's own try lands them, and it is the plain question.
    store.LimitGrowthForTesting(false);
    BackKey();
    ASSERT_EQ(Events("dialog"), 2);
    EXPECT_EQ(engine->events().back()["message"], "Do you want to quit the game?");
    EXPECT_EQ(store.pending(), 0u);
}

TEST_F(KeepDrawings, ASecondProgramOnTheFolderKeepsNothingAndSaysSo) {
    Stroke(4, 0);
    DrawingStore::Shared().Flush();
    engine::PlatformLog::Clear();
    {
        DrawingStore second(dir);
        EXPECT_FALSE(second.available());
        second.AddStroke({{{0, 0, 0}, {1, 1, 0}}, {1, 0, 0, 1}, 0.01f, 1}, {});
        EXPECT_TRUE(second.SlateStrokes().empty());
    }
    EXPECT_EQ(LogLinesWith("open in another program"), 1);
    // The first goes on untouched.
    Stroke(5, 100);
    const Recorded drawn = Of(Canvas());
    Relaunch();
    EXPECT_EQ(Of(Canvas()), drawn);

    // A slate started while another holds the folder says so and keeps nothing.
    engine.reset();
    DrawingStore::CloseShared();
    {
        engine::FileLock other(dir / "Drawings.lock");
        ASSERT_TRUE(other.held());
        Launch();
        EXPECT_TRUE(services::Dialogs::IsOpen());
        EXPECT_TRUE(Canvas().strokePoints().empty());
        engine.reset();
        DrawingStore::CloseShared();
    }
    Launch();
    EXPECT_FALSE(services::Dialogs::IsOpen());
    EXPECT_EQ(Of(Canvas()), drawn);
}
