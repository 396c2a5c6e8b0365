// A whole stroke's points are held once: its record and the line that shows it share them, and
// the line copies them before it is written, never the record.
#include <string>
#include <vector>

#include "BoardFixture.h"

class PointCopies : public BoardFixture {
protected:
    // Each stroke object shows its record's own points, and the record has no growth slack.
    void ExpectOneCopyEach(const std::string& when) {
        auto& canvas = Canvas();
        ASSERT_EQ(canvas.strokeObjects().size(), canvas.strokePoints().size()) << when;
        for (size_t i = 0; i < canvas.strokePoints().size(); ++i) {
            const auto& record = canvas.strokePoints()[i];
            EXPECT_EQ(Line(canvas.strokeObjects()[i]).positions().data(), record.data()) << when << ", stroke " << i;
            EXPECT_EQ(record.vector().capacity(), record.size()) << when << ", stroke " << i;
        }
    }
};

TEST_F(PointCopies, TheSlatesLinesShareTheirRecordsAfterAStrokeAPlaybackAndAStart) {
    Stroke(5, 100);
    Stroke(40, 0);  // grown past a first allocation
    ExpectOneCopyEach("after the strokes");

    Tap("PlayButton");
    RunUntil([&] { return !Canvas().playing(); }, 5, "the playback's end");
    ExpectOneCopyEach("after a playback");

    engine.reset();
    DrawingStore::CloseShared();
    Launch();
    ExpectOneCopyEach("after a start");

    // Written through its line, a stroke's record stays as it was drawn.
    auto& canvas = Canvas();
    const std::vector<engine::Vec3> drawn = canvas.strokePoints()[1].vector();
    auto& line = Line(canvas.strokeObjects()[1]);
    line.SetPosition(0, {9, 9, 0});
    line.positionCount(3);
    EXPECT_EQ(canvas.strokePoints()[1], drawn);
    EXPECT_EQ(line.positionCount(), 3);
    EXPECT_EQ(line.GetPosition(0), (engine::Vec3{9, 9, 0}));
}
