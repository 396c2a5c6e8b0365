// A drawing keeps the area it was made on: restored on a screen of another shape it is shown
// whole, scaled and centred between the bands, its strokes cut to its area and to the board
// inside the frame; new strokes go into its own units. Old files without areas migrate.
#include <sqlite3.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/DrawingExport.h"
#include "platform/render/ArtBook.h"
#include "platform/render/Offscreen.h"
#include "platform/services/ImageDecoder.h"

namespace {
// The slate's controls: nothing of a drawing may show under them.
const std::vector<std::string> kControls = {
    "ExitButton",        "HomeButton",        "EditButton",        "ChooseColorButton", "RedColorButton",
    "YellowColorButton", "BlueColorButton",   "PurpleColorButton", "OrangeColorButton", "GreenColorButton",
    "OpenButton",        "PlayButton",        "PlayInLoopButton",  "ReplayButton",      "UndoButton",
    "Size1_Button",      "Size2_Button",      "Size3_Button",      "Size4_Button",      "Size5_Button",
    "Size6_Button"};

}  // namespace

class DrawingAreaTest : public BoardFixture {
protected:
    // Where a drawing of `area` lies on this screen, fitted between the bands, in pixels.
    ui::ScreenRect Fitted(const DrawingArea& area) const {
        const float viewH = 2 * Part<engine::Camera>(Object("UICamera")).orthographicSize();
        const float w = static_cast<float>(engine->screenWidth()), h = static_cast<float>(engine->screenHeight());
        const float ppu = h / viewH, viewW = w / ppu;
        const float s = std::min((viewW - 190) / area.width, viewH / area.height);
        const float fw = area.width * s * ppu, fh = area.height * s * ppu;
        return {(w - fw) / 2, (h - fh) / 2, fw, fh};
    }

    // The whole drawing is on this screen: inside its fitted area and the board's frame, clear of
    // every control, and as wide as the fitted area (not cropped, not shrunk further).
    void ExpectFitted(const DrawingArea& area, float widthShare) {
        const ui::ScreenRect fitted = Fitted(area);
        const float h = static_cast<float>(engine->screenHeight());
        const float frame = render::ArtBook::SLATE_FRAME * h / 720.0f;
        const float top = std::max(fitted.top, frame), bottom = std::min(fitted.top + fitted.height, h - frame);
        const auto seen = SeeStrokes("Parent", {fitted.left, top, fitted.width, bottom - top}, kControls);
        ASSERT_GT(seen.pixels, 500);
        EXPECT_EQ(seen.outside, 0);
        EXPECT_EQ(seen.underControl, 0);
        EXPECT_GE(static_cast<float>(seen.width), widthShare * fitted.width);
    }
};

// Drawn at 1280x720 from edge to edge of the drawing area, off the bottom and with a dab;
// opened on four other screens.
TEST_F(DrawingAreaTest, ARestoredDrawingIsShownWholeClearOfTheControlsOnEveryScreen) {
    Tap("RedColorButton");
    Tap("Size6_Button");
    auto drag = [&](engine::Vec2 from, engine::Vec2 to) {
        Down(from);
        for (int i = 1; i <= 20; ++i) {
            const float t = static_cast<float>(i) / 20;
            Move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        Up(to);
    };
    drag({96, 360}, {1184, 360});  // band to band
    drag({640, 40}, {640, 719});   // over the top and bottom frame
    drag({300, 45}, {1184, 45});   // half on the top frame
    Down({300, 500});              // a dab
    Up({300, 500});
    const auto recorded = Canvas().strokes();
    EXPECT_EQ(Canvas().drawingArea(), (DrawingArea{1090, 720}));
    {
        SCOPED_TRACE("1280x720");
        ExpectFitted({1090, 720}, 0.98f);
    }

    for (auto [w, h] : {std::pair{1024, 768}, {768, 1024}, {390, 844}, {2560, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Launch(w, h);
        Frames(1);
        // The points a script reads are the drawing's own, whatever the screen.
        ASSERT_EQ(Canvas().strokes().size(), recorded.size());
        for (size_t i = 0; i < recorded.size(); ++i)
            EXPECT_EQ(Canvas().strokes()[i].points.vector(), recorded[i].points.vector());
        EXPECT_EQ(Canvas().drawingArea(), (DrawingArea{1090, 720}));
        ExpectFitted({1090, 720}, 0.98f);
    }
}

// New strokes on a drawing shown smaller go into its own units, and none starts beside it.
TEST_F(DrawingAreaTest, InputOnAFittedDrawingIsMappedBackIntoItsUnits) {
    Stroke(3);
    Launch(768, 1024);
    const ui::ScreenRect fitted = Fitted({1090, 720});
    const float y = fitted.top + fitted.height / 2 + 40, middle = fitted.left + fitted.width / 2;
    Down({fitted.left + 1, y});
    Move({middle, y});
    Up({fitted.left + fitted.width - 1, y});
    ASSERT_EQ(Canvas().strokes().size(), 2u);
    const auto& points = Canvas().strokes().back().points;
    const float edge = 1090.0f / 2 / DrawingArea::UNIT;  // its area's half width, in drawing units
    EXPECT_NEAR(points.vector().front().x, -edge, 0.02f);
    EXPECT_NEAR(points.vector().back().x, edge, 0.02f);

    // Above the drawing, on the slate it does not cover: nothing starts.
    Down({middle, fitted.top - 20});
    EXPECT_FALSE(Canvas().drawing());
    Up({middle, fitted.top - 20});
    EXPECT_EQ(Canvas().strokes().size(), 2u);

    // Undone to nothing, the slate follows the screen again.
    Tap("UndoButton");
    Tap("UndoButton");
    Frames(1);
    EXPECT_EQ(Canvas().drawingArea(), Canvas().ScreenArea());
    Down({384, 512});
    Up({400, 512});
    ASSERT_EQ(Canvas().strokes().size(), 1u);
    DrawingStore::Shared().Flush();
    EXPECT_EQ(DrawingArea::Of(DrawingStore::Shared().SlateArea()), Canvas().ScreenArea());
}

// A file of the first version: no schema version, no areas. It is brought up to date once,
// and its drawing is taken as made on a 1280x720 screen.
TEST_F(DrawingAreaTest, AnOldFileWithoutAreasMigratesAndShowsFitted) {
    ForgetDrawings();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / DrawingStore::FILE_NAME).c_str(), &db), SQLITE_OK);
    const char* old = R"(
CREATE TABLE drawings(id INTEGER PRIMARY KEY, created_ms INTEGER NOT NULL, kept_ms INTEGER, thumbnail BLOB);
CREATE INDEX drawings_by_kept ON drawings(kept_ms, id);
CREATE TABLE strokes(drawing INTEGER NOT NULL, seq INTEGER NOT NULL, drawn_ms INTEGER NOT NULL,
    r REAL NOT NULL, g REAL NOT NULL, b REAL NOT NULL, a REAL NOT NULL, width REAL NOT NULL,
    points BLOB NOT NULL, PRIMARY KEY(drawing, seq)) WITHOUT ROWID;
INSERT INTO drawings(id, created_ms) VALUES (1, 1000);
)";
    ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK);
    // Across the old drawing area at mid height.
    const float xy[] = {-1.5f, 0.0f, 0.0f, 0.1f, 1.5f, 0.0f};
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO strokes VALUES (1, 0, 1000, 1, 0, 0, 1, 0.042, ?1)", -1, &insert,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_blob(insert, 1, xy, sizeof xy, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(db);

    Launch(768, 1024);
    Frames(1);
    EXPECT_EQ(DrawingStore::Shared().Version(), 1);
    ASSERT_EQ(Canvas().strokes().size(), 1u);
    EXPECT_EQ(Canvas().drawingArea(), (DrawingArea{1090, 720}));
    ExpectFitted({1090, 720}, 0.97f);

    // Opened again, nothing more to do: the drawing and its version stay.
    Launch(1280, 720);
    EXPECT_EQ(DrawingStore::Shared().Version(), 1);
    EXPECT_EQ(Canvas().strokes().size(), 1u);
}

// A dab is a round dot of its width on the slate, in the PNG, in the replay's last frame and
// in the gallery's thumbnail.
TEST_F(DrawingAreaTest, ADabIsTheSameRoundDotOnTheSlateAndInEveryPicture) {
    Tap("RedColorButton");
    Tap("Size6_Button");
    Down({400, 300});
    Up({400, 300});
    Frames(1);
    auto red = [](std::array<uint8_t, 4> p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    // On the screen, the drawing area starts 95 pixels in.
    render::Offscreen shots;
    const render::Image screen = shots.Capture(*engine);
    std::vector<std::pair<int, int>> onScreen;
    for (int y = 280; y < 320; ++y)
        for (int x = 380; x < 420; ++x)
            if (red(screen.At(x, y))) onScreen.emplace_back(x - 95, y);
    // 15 pixels across: about 177 pixels of a disc, far more than a square of 4.
    EXPECT_GT(onScreen.size(), 150u);
    EXPECT_LT(onScreen.size(), 200u);

    const DrawingExport::Drawing drawing{Canvas().drawingArea(), Canvas().strokes(), {}};
    const auto picture = DrawingExport::Picture(drawing);
    ASSERT_EQ(picture.width, 1090);
    ASSERT_EQ(picture.height, 720);
    auto dot = [&](const render::Image& image) {
        std::vector<std::pair<int, int>> out;
        for (int y = 280; y < 320; ++y)
            for (int x = 380 - 95; x < 420 - 95; ++x)
                if (red(image.At(x, y))) out.emplace_back(x, y);
        return out;
    };
    EXPECT_EQ(dot(picture), onScreen);

    std::vector<uint8_t> webp;
    DrawingExport::Replay(drawing, webp);
    std::vector<render::Image> frames;
    WebPData data{webp.data(), webp.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(decoder, nullptr);
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* rgba = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) break;
        const int w = static_cast<int>(info.canvas_width), h = static_cast<int>(info.canvas_height);
        frames.push_back({w, h, std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(w) * h * 4)});
    }
    WebPAnimDecoderDelete(decoder);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_TRUE(dot(frames.front()).empty()) << "the replay starts on the page";
    EXPECT_EQ(dot(frames.back()), onScreen);

    Tap("ReplayButton");
    RunUntil([&] { return !Canvas().wiping(); }, 3, "the duster's end");
    auto& store = DrawingStore::Shared();
    const auto kept = store.Gallery(0, 1);
    ASSERT_EQ(kept.size(), 1u);
    const auto thumb = services::ImageDecoder::Decode(store.Thumbnail(kept[0].id));
    ASSERT_TRUE(thumb);
    // The thumbnail shows the 1090x720 area 300 pixels wide: the dot near (305, 300) * 300 / 1090.
    const float s = 300.0f / 1090.0f;
    const float cx = 305 * s, cy = 300 * s + (198 - 720 * s) / 2;
    int dotPixels = 0;
    for (int y = 0; y < thumb->height; ++y)
        for (int x = 0; x < thumb->width; ++x) {
            const uint8_t* p = &thumb->rgba[(static_cast<size_t>(y) * thumb->width + x) * 4];
            if (p[0] > 150 && p[1] < 90 && p[2] < 90) {
                ++dotPixels;
                EXPECT_LT(std::abs(static_cast<float>(x) + 0.5f - cx), 4.0f);
                EXPECT_LT(std::abs(static_cast<float>(y) + 0.5f - cy), 4.0f);
            }
        }
    EXPECT_GE(dotPixels, 9);  // 15 * 0.275: a dot about 4 pixels across
}
