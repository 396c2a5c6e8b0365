// The gallery scene: kept drawings newest first, a page at a time; the viewer replays at the
// playback pace, draws on a drawing, and deletes only after a two-second hold and a yes.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/DrawingExport.h"
#include "board/DrawingExporter.h"
#include "board/GalleryScript.h"
#include "db/DrawingStore.h"
#include "platform/services/Dialogs.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/services/ImageDecoder.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Notice.h"
#include "platform/ui/ProgressMark.h"
#include "scenes/GalleryScene.h"

class Gallery : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        scenes::RegisterGalleryScene();
        // No interstitial over the wipes that fill the gallery.
        services::HouseAdsSdk::LoadsSucceed(false);
    }

    void TearDown() override {
        DrawingExporter::Finish();  // no save of this test lands in the next
        services::HouseAdsSdk::LoadsSucceed(true);
        BoardFixture::TearDown();
    }

    // `n` drawings kept by wipes, drawing k (from 0) of k + 1 strokes of 3 points.
    void KeepDrawings(int n) {
        for (int k = 0; k < n; ++k) {
            for (int s = 0; s <= k; ++s) Stroke(3, 200.0f - 30.0f * static_cast<float>(s));
            Tap("ReplayButton");
            RunUntil([&] { return !Canvas().wiping(); }, 3, "the duster's end");
        }
    }

    GalleryScript& OpenGallery() {
        engine->LoadSceneNow(scenes::GalleryScene::NAME);
        Frames(1);
        return Part<GalleryScript>(Object("Gallery"));
    }

    int VisiblePoints() const {
        int n = 0;
        for (const auto& o : Object("ViewerStrokes")->children())
            if (!o->IsDestroyed()) n += Part<engine::LineRenderer>(o.get()).positionCount();
        return n;
    }

    void HoldDelete(double seconds) {
        auto bounds = Part<ui::BoxCollider>(Object("DeleteButton")).ScreenBounds();
        const engine::Vec2 at{bounds->left + bounds->width / 2, bounds->top + bounds->height / 2};
        Down(at);
        RunTo(engine->time() + seconds);
        Up(at);
    }
};

TEST_F(Gallery, ShowsTheNewestFirstAPageAtATimeWithOnlyThatPagesPictures) {
    KeepDrawings(7);
    auto& gallery = OpenGallery();
    EXPECT_EQ(gallery.pages(), 2);
    EXPECT_EQ(gallery.thumbnailsLoaded(), 6);
    EXPECT_FALSE(Active("PrevButton"));
    EXPECT_TRUE(Active("NextButton"));

    // The newest (seven strokes) is the first card.
    Tap("Card1");
    ASSERT_TRUE(gallery.openDrawing().has_value());
    EXPECT_EQ(gallery.openStrokes().size(), 7u);
    Tap("CloseButton");
    EXPECT_TRUE(Active("Card6"));

    Tap("NextButton");
    EXPECT_EQ(gallery.page(), 1);
    EXPECT_EQ(gallery.thumbnailsLoaded(), 1);
    EXPECT_FALSE(Active("Card2"));
    EXPECT_TRUE(Active("PrevButton"));
    Tap("Card1");
    EXPECT_EQ(gallery.openStrokes().size(), 1u);  // the oldest
}

TEST_F(Gallery, AnEmptyGallerySaysHowDrawingsGetThere) {
    auto& gallery = OpenGallery();
    EXPECT_EQ(gallery.pages(), 1);
    EXPECT_EQ(gallery.thumbnailsLoaded(), 0);
    const auto* empty = gallery.lbl_Empty.get();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(Object("Grid")->activeInHierarchy() && empty->enabled() && empty->gameObject() &&
                empty->gameObject()->activeSelf());
    EXPECT_THROW(gallery.OpenDrawing(0), engine::IndexOutOfRangeError);
}

TEST_F(Gallery, ADrawingReplaysStrokeByStrokeAtThePlaybackPace) {
    Stroke(10, 100);
    Stroke(20, 0);
    Stroke(30, -100);
    Tap("ReplayButton");
    RunUntil([&] { return !Canvas().wiping(); }, 3, "the duster's end");
    auto& gallery = OpenGallery();
    gallery.OpenDrawing(0);
    EXPECT_FALSE(gallery.openDrawing()) << "opened before the store answered";
    Frames(1);  // the answer, and the replay's start
    const double t0 = engine->time();
    EXPECT_TRUE(gallery.replaying());
    // Each point is due 0.015 s after the last, each stroke 0.2 s after the one before.
    struct Check {
        double at;
        int points;
    } checks[] = {{0.39, 0}, {0.4 + 0.015 * 5 + 0.001, 5}, {0.4 + 0.15 + 0.2 + 0.015 * 20 + 0.001, 30},
                  {0.2 + 0.6 + 0.9 + 0.001, 60}};
    for (const auto& c : checks) {
        RunTo(t0 + c.at);
        const double late = engine->time() - (t0 + c.at);
        // A frame may land up to one step after the check time: allow the points of one step.
        EXPECT_GE(VisiblePoints(), c.points) << "at " << c.at;
        EXPECT_LE(VisiblePoints(), c.points + static_cast<int>(late / 0.015) + 1) << "at " << c.at;
    }
    Frames(1);
    EXPECT_FALSE(gallery.replaying());
    EXPECT_EQ(Object("ViewerStrokes")->children().size(), 3u);
}

TEST_F(Gallery, AReplayedStrokeSharesTheDrawingsPointsOnceDrawnInFull) {
    Stroke(10, 100);
    Stroke(20, 0);
    Tap("ReplayButton");
    RunUntil([&] { return !Canvas().wiping(); }, 3, "the duster's end");
    auto& gallery = OpenGallery();
    gallery.OpenDrawing(0);
    Frames(1);
    RunUntil([&] { return !gallery.replaying(); }, 3, "the replay's end");
    const auto& strokes = gallery.openStrokes();
    const auto& shown = Object("ViewerStrokes")->children();
    ASSERT_EQ(shown.size(), strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i)
        EXPECT_EQ(Part<engine::LineRenderer>(shown[i].get()).positions().data(), strokes[i].points.data()) << i;
}

TEST_F(Gallery, DrawingOnADrawingContinuesACopyAndKeepsTheSlatesOwnFirst) {
    Launch(1024, 768);  // kept on an area of another shape than the slate's now
    KeepDrawings(2);    // 1 stroke, then 2 strokes (the newest)
    Launch();
    Stroke(5, -200);  // the slate's drawing now
    const std::vector<std::vector<engine::Vec3>> slate = Canvas().strokePoints();
    auto& gallery = OpenGallery();
    Tap("Card2");  // the older, of one stroke
    const auto chosen = gallery.openStrokes();
    ASSERT_EQ(chosen.size(), 1u);
    const DrawingArea chosenArea = gallery.openArea();
    Tap("DrawOnButton");
    RunUntil([&] { return engine->sceneName() == scenes::SlateScene::NAME; }, 1, "the slate");
    Frames(1);

    auto& canvas = Canvas();
    ASSERT_EQ(canvas.strokePoints().size(), 1u);
    EXPECT_EQ(canvas.strokePoints()[0], chosen[0].points);
    EXPECT_EQ(canvas.strokeObjects().size(), 1u);
    ASSERT_NE(chosenArea.width, canvas.ScreenArea().width);
    EXPECT_EQ(canvas.drawingArea().width, chosenArea.width);
    EXPECT_EQ(canvas.drawingArea().height, chosenArea.height);
    // The slate's own went in, and the chosen one is still there as it was.
    auto& store = DrawingStore::Shared();
    const auto kept = store.Gallery(0, 10);
    ASSERT_EQ(kept.size(), 3u);
    const auto newest = store.Strokes(kept[0].id);
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest[0].points, slate[0]);
    const auto original = store.Strokes(kept[2].id);
    ASSERT_EQ(original.size(), 1u);
    EXPECT_EQ(original[0].points, chosen[0].points);

    // What is drawn now goes on the copy, kept as a drawing of its own; the original is untouched.
    Stroke(4, 150);
    Tap("ReplayButton");
    RunUntil([&] { return !Canvas().wiping(); }, 3, "the duster's end");
    ASSERT_EQ(store.GalleryCount(), 4);
    const auto continued = store.Strokes(store.Gallery(0, 1)[0].id);
    ASSERT_EQ(continued.size(), 2u);
    EXPECT_EQ(continued[0].points, chosen[0].points);
    EXPECT_EQ(store.Strokes(kept[2].id).size(), 1u);
    EXPECT_EQ(store.Area(store.Gallery(0, 1)[0].id).width, chosenArea.width);
}

TEST_F(Gallery, DeletingTakesATwoSecondHoldAndAYes) {
    KeepDrawings(2);
    auto& gallery = OpenGallery();
    Tap("Card1");
    Tap("DeleteButton");
    HoldDelete(1.9);
    EXPECT_FALSE(services::Dialogs::IsOpen());
    EXPECT_EQ(Part<ui::Label>(Object("DeleteButton")).text(), "Hold to delete");

    HoldDelete(2.05);
    ASSERT_TRUE(services::Dialogs::IsOpen());
    ui::AlertDialog::Open()->Choose(1);  // Keep
    Frames(2);
    EXPECT_TRUE(gallery.openDrawing().has_value());
    EXPECT_EQ(DrawingStore::Shared().GalleryCount(), 2);

    const auto doomed = *gallery.openDrawing();
    HoldDelete(2.05);
    ASSERT_TRUE(services::Dialogs::IsOpen());
    ui::AlertDialog::Open()->Choose(0);  // Delete
    Frames(2);
    EXPECT_FALSE(gallery.openDrawing().has_value());
    auto& store = DrawingStore::Shared();
    ASSERT_EQ(store.GalleryCount(), 1);
    EXPECT_NE(store.Gallery(0, 1)[0].id, doomed);
    EXPECT_TRUE(store.Strokes(doomed).empty());
    EXPECT_EQ(gallery.thumbnailsLoaded(), 1);
}

// An adult saves the open drawing from the viewer: a dialog first, then a new file in
// Pictures/Tallyhop Slate named by date and time, never one that exists.
TEST_F(Gallery, SavingAsksFirstAndNeverOverwrites) {
    const auto pictures = dir / "Pictures";
    ASSERT_EQ(setenv("XDG_PICTURES_DIR", pictures.c_str(), 1), 0);
    KeepDrawings(1);
    auto& gallery = OpenGallery();
    Tap("Card1");
    RunUntil([&] { return !gallery.replaying(); }, 3, "the replay's end");
    const auto folder = pictures / DrawingExport::FOLDER_NAME;
    auto files = [&] {
        std::vector<std::filesystem::path> out;
        if (std::filesystem::is_directory(folder))
            for (const auto& f : std::filesystem::directory_iterator(folder)) out.push_back(f.path());
        return out;
    };

    Tap("SavePictureButton");
    ASSERT_TRUE(services::Dialogs::IsOpen());
    ui::AlertDialog::Open()->Choose(1);  // Cancel
    Frames(3);
    EXPECT_TRUE(files().empty());

    for (const char* button : {"SavePictureButton", "SavePictureButton", "SaveReplayButton"}) {
        Tap(button);
        ASSERT_TRUE(services::Dialogs::IsOpen());
        ui::AlertDialog::Open()->Choose(0);  // Save
        DrawingExporter::Shared().Wait();
        Frames(3);
        ASSERT_TRUE(services::Dialogs::IsOpen()) << "no word on the saved file";
        ui::AlertDialog::Open()->Choose(0);
        Frames(2);
    }
    auto saved = files();
    std::sort(saved.begin(), saved.end());
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].extension(), ".png");
    EXPECT_EQ(saved[1].extension(), ".png");  // " (2)" sorts after the plain name
    EXPECT_EQ(saved[2].extension(), ".webp");
    EXPECT_EQ(saved[0].filename().string().rfind("Drawing ", 0), 0u);
    for (const auto& f : saved) EXPECT_GT(std::filesystem::file_size(f), 1000u) << f;
    // The dialog was gone from the picture.
    const auto png = services::ImageDecoder::Decode([&] {
        std::ifstream in(saved[0], std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }());
    ASSERT_TRUE(png);
    const auto centre = &png->rgba[(static_cast<size_t>(png->height / 2) * png->width + png->width / 2) * 4];
    EXPECT_LT(centre[0] + centre[1] + centre[2], 3 * 160) << "a light dialog box over the board";
    unsetenv("XDG_PICTURES_DIR");
}

// The word on a finished save finds the next save's question open: it comes as a notice, and
// the question stays to be answered.
TEST_F(Gallery, TheWordOnASaveThatFindsAQuestionOpenIsANotice) {
    ASSERT_EQ(setenv("XDG_PICTURES_DIR", (dir / "Pictures").c_str(), 1), 0);
    KeepDrawings(1);
    auto& gallery = OpenGallery();
    Tap("Card1");
    Tap("SavePictureButton");
    ui::AlertDialog::Open()->Choose(0);      // Save
    gallery.SaveReplayButtonOnTap(nullptr);  // asked before the picture's word can come
    DrawingExporter::Shared().Wait();
    Frames(2);
    ASSERT_NE(ui::Notice::Current(), nullptr) << "the word on the picture is lost";
    EXPECT_EQ(ui::Notice::Current()->text().rfind("Saved as ", 0), 0u) << ui::Notice::Current()->text();
    ASSERT_NE(ui::AlertDialog::Open(), nullptr);
    EXPECT_EQ(ui::AlertDialog::Open()->request().title.source, "Save a replay?");
    unsetenv("XDG_PICTURES_DIR");
}

std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Saving a big drawing goes on behind the screens: the parent leaves the gallery and draws on
// the slate while a picture and then a replay are made, a mark says so meanwhile, and both
// files come out byte for byte as when each is made alone, with the last one's word on the
// slate.
TEST_F(Gallery, SavesMadeBesideDrawingMatchSavesMadeAlone) {
    const auto pictures = dir / "Pictures";
    ASSERT_EQ(setenv("XDG_PICTURES_DIR", pictures.c_str(), 1), 0);
    const DrawingArea area{1090, 720};
    {
        auto& store = DrawingStore::Shared();
        for (int s = 0; s < 300; ++s) {
            StoredStroke stroke;
            std::vector<engine::Vec3> points;
            for (int i = 0; i < 1000; ++i) {
                const float t = static_cast<float>(i) / 1000.0f;
                points.push_back({-1.4f + 2.8f * t, 0.9f * std::sin(t * 12.0f + static_cast<float>(s)), 0});
            }
            stroke.points = std::move(points);
            stroke.color = {static_cast<float>(s % 3) / 2.0f, 0.4f, 1.0f - static_cast<float>(s % 2), 1};
            stroke.width = 0.007f * static_cast<float>(1 + s % 6);
            store.AddStroke(stroke, area.stored());
        }
        store.Keep(DrawingPainter::ThumbnailPng);
        store.Flush();
    }
    auto& gallery = OpenGallery();
    Tap("Card1");
    ASSERT_EQ(gallery.openStrokes().size(), 300u);
    const DrawingExport::Drawing drawing{gallery.openArea(), gallery.openStrokes(), {}};
    for (const char* button : {"SavePictureButton", "SaveReplayButton"}) {
        Tap(button);
        ASSERT_TRUE(services::Dialogs::IsOpen());
        ui::AlertDialog::Open()->Choose(0);  // Save
        Frames(1);
    }
    Tap("DrawOnButton");
    RunUntil([&] { return engine->sceneName() == scenes::SlateScene::NAME; }, 2, "the slate");
    Frames(1);
    ASSERT_GT(DrawingExporter::Shared().pending(), 0u) << "both saves were over before the slate opened";
    const auto* mark = ui::ProgressMark::Current();
    ASSERT_NE(mark, nullptr) << "nothing on the slate says that it is saving";
    EXPECT_EQ(mark->text().rfind("Saving ", 0), 0u) << mark->text();
    for (int k = 0; k < 6; ++k) Stroke(40, 150.0f - 50.0f * static_cast<float>(k));
    DrawingExporter::Shared().Wait();
    Frames(3);
    EXPECT_EQ(ui::ProgressMark::Current(), nullptr) << "the mark stays after the saves";
    ASSERT_NE(ui::Notice::Current(), nullptr) << "no word on the saved replay";
    EXPECT_EQ(ui::Notice::Current()->text().rfind("Saved as ", 0), 0u) << ui::Notice::Current()->text();
    EXPECT_FALSE(services::Dialogs::IsOpen()) << "a dialog over the child's slate";

    std::vector<std::filesystem::path> saved;
    for (const auto& f : std::filesystem::directory_iterator(pictures / DrawingExport::FOLDER_NAME))
        saved.push_back(f.path());
    std::sort(saved.begin(), saved.end(), [](const auto& a, const auto& b) { return a.extension() < b.extension(); });
    ASSERT_EQ(saved.size(), 2u);
    ASSERT_EQ(saved[0].extension(), ".png");
    ASSERT_EQ(saved[1].extension(), ".webp");
    const TempFolder alone;
    DrawingExport::SavePng(alone / "alone.png", drawing);
    DrawingExport::SaveReplay(alone / "alone.webp", drawing);
    EXPECT_TRUE(Bytes(saved[0]) == Bytes(alone / "alone.png")) << "the picture differs from one made alone";
    EXPECT_TRUE(Bytes(saved[1]) == Bytes(alone / "alone.webp")) << "the replay differs from one made alone";
    unsetenv("XDG_PICTURES_DIR");
}

// The viewer shows a drawing whole between its bands on any screen, clear of its buttons,
// and follows a resize while open.
TEST_F(Gallery, TheViewerShowsADrawingFittedBetweenItsButtonsOnEveryScreen) {
    Tap("RedColorButton");
    Tap("Size6_Button");
    Down({96, 360});
    for (int x = 150; x <= 1184; x += 50) Move({static_cast<float>(x), 360});
    Move({1184, 360});
    Up({1184, 360});
    Down({640, 40});
    for (int y = 80; y <= 719; y += 40) Move({640, static_cast<float>(y)});
    Up({640, 719});
    Tap("ReplayButton");
    RunUntil([&] { return !Canvas().wiping(); }, 3, "the duster's end");
    auto& gallery = OpenGallery();
    Tap("Card1");
    RunUntil([&] { return !gallery.replaying(); }, 5, "the replay's end");
    EXPECT_EQ(gallery.openArea(), (DrawingArea{1090, 720}));

    for (auto [w, h] : {std::pair{1024, 768}, {768, 1024}, {390, 844}, {2560, 1080}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        backend->SetSize(w, h);
        Frames(2);
        const float viewH = 2 * Part<engine::Camera>(Object("UICamera")).orthographicSize();
        const float ppu = static_cast<float>(h) / viewH, viewW = static_cast<float>(w) / ppu;
        const float s = std::min((viewW - 190) / 1090, viewH / 720);
        const float fw = 1090 * s * ppu, fh = 720 * s * ppu;
        const ui::ScreenRect fitted{(static_cast<float>(w) - fw) / 2, (static_cast<float>(h) - fh) / 2, fw, fh};
        const auto seen = SeeStrokes("ViewerStrokes", fitted, {"CloseButton", "DrawOnButton", "SavePictureButton",
                                                                "SaveReplayButton", "DeleteButton"});
        EXPECT_GT(seen.pixels, 200);
        EXPECT_EQ(seen.outside, 0);
        EXPECT_EQ(seen.underControl, 0);
        EXPECT_GE(static_cast<float>(seen.width), 0.97f * fw);
    }
}
