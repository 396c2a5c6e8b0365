/*
 * Tests a component that shows one remote image and keeps it in a cache file, along with the
 * decoder's basic behaviour. Each start gets a new world, so only the files on disk, the static
 * image address and the log carry over from one start to the next. The tests change the server's
 * answer or the cache file between starts, then check the picture, the number of requests, the log
 * and the folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/PlatformLog.h"
#include "platform/services/ImageDecoder.h"
#include "platform/services/WebRequest.h"
#include "platform/services/WebSettings.h"
#include "platform/ui/TextureWidget.h"
#include "support/ImageBytes.h"
#include "support/LoopbackServers.h"
#include "util/RunTImeLoadImage.h"
#include "support/TempFolder.h"
#include "web/WebWorld.h"

namespace fs = std::filesystem;
using testsupport::HttpRequest;
using testsupport::HttpResponse;
using testsupport::HttpServer;

TEST(ImageDecoder, DecodesPngAndJpegAndRefusesOtherBytes) {
    auto png = services::ImageDecoder::Decode(testsupport::PngBytes(), "p");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 2);
    EXPECT_EQ(png->height, 2);
    // The four pixels are red, green, blue and white. The last one's alpha of 128 shows that
    // transparency is kept.
    EXPECT_EQ(png->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}));

    auto jpeg = services::ImageDecoder::Decode(testsupport::JpegBytes());
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 4);
    EXPECT_EQ(jpeg->height, 2);
    EXPECT_GT(jpeg->rgba[0], 200);  // red, within JPEG's loss
    EXPECT_LT(jpeg->rgba[1], 60);

    auto cut = testsupport::PngBytes();
    // Half a PNG still has the right signature, so the signature alone must not be enough.
    cut.resize(cut.size() / 2);
    const std::string bmpHeader = "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0";
    for (const auto& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{'<', 'h', 't', 'm', 'l', '>'}, cut,
                              std::vector<uint8_t>(bmpHeader.begin(), bmpHeader.end())})
        EXPECT_FALSE(services::ImageDecoder::Decode(bytes));
}

namespace {

class RemoteImage : public ::testing::Test {
protected:
    void SetUp() override {
        data = temp.UseAsWritable();
        engine::PlatformLog::Clear();
    }
    // The address is static, so it would otherwise reach the next test.
    void TearDown() override { services::WebSettings::SetImageURL(""); }

    // One start of a scene holding the component; its widget.
    ui::TextureWidget* StartLoader(WebWorld& world) {
        auto* obj = world.engine->Create("Image");
        engine::Engine::BuildScope scope(*world.engine);
        auto* widget = obj->AddComponent<ui::TextureWidget>();
        // The widget is assigned while the build scope is still open, because the loader shows its
        // picture through it.
        obj->AddComponent<RunTImeLoadImage>()->m_Sprite = widget;
        return widget;
    }
    // Runs a start to its end: the image shown, or the download over.
    ui::TextureRef RunStart() {
        // The world ends with this function, so each call acts as a separate start. The texture it
        // returns is still used by callers afterwards.
        WebWorld world;
        auto* widget = StartLoader(world);
        // Shown and cached in one step, or refused with a log line: after the download and
        // the decode, each on its own thread.
        EXPECT_TRUE(world.RunUntil([&] { return widget->mainTexture() || LogHas("LoadImage failed"); }));
        world.Frames(2);
        return widget->mainTexture();
    }
    static bool LogHas(const std::string& text) {
        const auto lines = engine::PlatformLog::Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(text) != std::string::npos; });
    }
    static std::vector<std::string> LoadImageLines() {
        std::vector<std::string> out;
        for (const auto& l : engine::PlatformLog::Lines())
            if (l.rfind("LoadImage", 0) == 0) out.push_back(l);
        return out;
    }
    // The name matches the end of the image address the tests use, "/android.png".
    fs::path CacheFile() const { return data / "android.png"; }

    TempFolder temp;
    fs::path data;
};

}  // namespace

TEST_F(RemoteImage, DownloadsOnceThenShowsTheCachedFile) {
    HttpServer server([](const HttpRequest&) {
        return HttpResponse{200, testsupport::AsText(testsupport::PngBytes()), "image/png"};
    });
    services::WebSettings::SetImageURL(server.Url("/android.png"));
    ASSERT_EQ(RunTImeLoadImage::ImageCachePath(), data.string() + "/android.png");

    auto first = RunStart();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 2);
    // One start sends one request. The same count after the second start proves that the cache was
    // used.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(LoadImageLines(), (std::vector<std::string>{"LoadImage 1 ", "LoadImage 2 ", "LoadImage 3 ", "LoadImage 4 "}));
    EXPECT_EQ(TempFolder::Read(CacheFile()), testsupport::AsText(testsupport::PngBytes()));

    // The next start reads the cache: shown once decoded off the frame thread, nothing sent,
    // nothing logged.
    engine::PlatformLog::Clear();
    {
        WebWorld world;
        auto* widget = StartLoader(world);
        world.Frames(2);
        EXPECT_FALSE(widget->mainTexture());
        ASSERT_TRUE(world.RunUntil([&] { return widget->mainTexture() != nullptr; }));
        // Equal pixels show that the cached file holds the same picture as the download.
        EXPECT_EQ(widget->mainTexture()->rgba, first->rgba);
    }
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(LoadImageLines().empty());

    // Without the file the next start downloads again.
    fs::remove(CacheFile());
    EXPECT_TRUE(RunStart());
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_TRUE(fs::exists(CacheFile()));
}

TEST_F(RemoteImage, AFailedDownloadCachesNothingSoTheNextStartTriesAgain) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        // When false, no length is announced and closing the connection is the only end mark. The
        // client then cannot notice a cut by counting bytes.
        bool sendLength = true;
    };
    const std::string jpeg = testsupport::AsText(testsupport::MakeJpeg(64, 64));
    // The cases fail at different points. "Not found" carries a valid PNG, so only its status can
    // refuse it. The cut image stops at 30 bytes, inside the first 33 that signature and header
    // chunk take up. The last body is one byte over the cap.
    const std::vector<Case> cases = {
        {"not found", 404, testsupport::AsText(testsupport::PngBytes())},
        {"server error", 500, "oops"},
        {"no image", 200, "<html>no image here</html>"},
        {"cut image", 200, testsupport::AsText(testsupport::PngBytes()).substr(0, 30)},
        {"JPEG cut short by a close, with no length announced", 200, jpeg.substr(0, jpeg.size() * 2 / 3), false},
        {"more bytes than the image cap", 200,
         std::string(static_cast<size_t>(services::WebSettings::MAX_IMAGE_BYTES) + 1, 'x'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PlatformLog::Clear();
        // Each case has its own server, so the address is set again in every round.
        HttpServer server([&](const HttpRequest&) {
            HttpResponse r{c.status, c.body, "image/png"};
            r.sendLength = c.sendLength;
            return r;
        });
        services::WebSettings::SetImageURL(server.Url("/android.png"));
        EXPECT_FALSE(RunStart());
        EXPECT_TRUE(LogHas("LoadImage failed"));
        EXPECT_FALSE(fs::exists(CacheFile()));
        EXPECT_TRUE(fs::is_empty(data));  // no partial file either
    }
    engine::PlatformLog::Clear();
    // Here no connection can be made at all, and the result must be the same as for a bad answer.
    services::WebSettings::SetImageURL(HttpServer::ClosedUrl());
    EXPECT_FALSE(RunStart());
    EXPECT_TRUE(LogHas("LoadImage failed"));
    EXPECT_FALSE(fs::exists(CacheFile()));

    engine::PlatformLog::Clear();
    // A JPEG is served under a ".png" address. The bytes decide how it is decoded, and they are
    // cached unchanged under the ".png" name.
    HttpServer good([](const HttpRequest&) {
        return HttpResponse{200, testsupport::AsText(testsupport::JpegBytes()), "image/jpeg"};
    });
    services::WebSettings::SetImageURL(good.Url("/android.png"));
    auto shown = RunStart();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 4);
    // After all the failures a single request is enough, so nothing from them stands in the way.
    EXPECT_EQ(good.Requests().size(), 1u);
    EXPECT_EQ(TempFolder::Read(CacheFile()), testsupport::AsText(testsupport::JpegBytes()));
}

TEST_F(RemoteImage, ADamagedCacheFileIsDownloadedAgain) {
    HttpServer server([](const HttpRequest&) {
        return HttpResponse{200, testsupport::AsText(testsupport::PngBytes()), "image/png"};
    });
    services::WebSettings::SetImageURL(server.Url("/android.png"));
    temp.Write("data/android.png", "not a png");
    // Called directly, without an engine object: a damaged file and a missing one both give a
    // false result and no exception.
    RunTImeLoadImage loader;
    EXPECT_FALSE(loader.LoadPNG(CacheFile().string()));
    EXPECT_FALSE(loader.LoadPNG((data / "missing.png").string()));
    EXPECT_TRUE(RunStart());
    EXPECT_EQ(server.Requests().size(), 1u);
    // The download has replaced the damaged file, so the next start can read the cache again.
    EXPECT_EQ(TempFolder::Read(CacheFile()), testsupport::AsText(testsupport::PngBytes()));
}

TEST_F(RemoteImage, AnImageThatCannotBeCachedIsStillShown) {
    HttpServer server([](const HttpRequest&) {
        return HttpResponse{200, testsupport::AsText(testsupport::PngBytes()), "image/png"};
    });
    services::WebSettings::SetImageURL(server.Url("/android.png"));
    // Writing the file must fail while a folder has its name, yet the download itself works.
    fs::create_directories(CacheFile());  // a folder where the file should go
    EXPECT_TRUE(RunStart());
    EXPECT_TRUE(LogHas("LoadImage failed to cache the image"));
    // The fourth line belongs to a start that also cached its image, so it must be absent even
    // though the picture is shown.
    EXPECT_FALSE(LogHas("LoadImage 4 "));
    // The failed write must not have removed or replaced the folder.
    EXPECT_TRUE(fs::is_directory(CacheFile()));
}
