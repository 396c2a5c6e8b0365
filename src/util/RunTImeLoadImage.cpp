/*
 * Puts one remote image into a texture widget, from a cache file when that decodes and from the
 * network otherwise. Start launches LoadImage, which gives ShowCachedOrDownload a callback that
 * fills the widget; DownloadAndCache takes over when the cache yields no texture. The routines
 * hand url, path and callback on by value, and the cache file is what links one run to the next.
 * After a download the order is wait, decode, show, write, so bytes that gave no texture never
 * reach the cache.
 */
#include "util/RunTImeLoadImage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "platform/engine/DataFolders.h"
#include "platform/engine/DurableFile.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "platform/services/ImageDecodeJob.h"
#include "platform/services/ImageDecoder.h"
#include "platform/services/WebRequest.h"
#include "platform/services/WebSettings.h"

namespace fs = std::filesystem;

namespace {

// An empty file gives an empty vector, not nullopt; nullopt means that the path is no regular file
// or cannot be opened.
std::optional<std::vector<uint8_t>> ReadAll(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void RunTImeLoadImage::Start() { StartCoroutine(LoadImage()); }

std::string RunTImeLoadImage::ImageCachePath() { return engine::DataFolders::PersistentDataPath() + CACHE_FILE; }

ui::TextureRef RunTImeLoadImage::LoadPNG(const std::string& filePath) const { return ReadCachedImage(filePath); }

// Decodes before returning, unlike ShowCachedOrDownload, which waits for a job. The texture is
// named after the file without its extension, so ".../android.png" gives "android".
ui::TextureRef RunTImeLoadImage::ReadCachedImage(const std::string& filePath) {
    auto bytes = ReadAll(filePath);
    if (!bytes) return nullptr;
    return services::ImageDecoder::Decode(*bytes, fs::path(filePath).stem().string());
}

engine::Routine RunTImeLoadImage::LoadImage() {
    co_await engine::NextFrame{};
    // The callback captures this handle by value instead of `this`, and asks it for the widget
    // only when the texture arrives, since the widget may be gone by then.
    engine::Handle<ui::TextureWidget> target = m_Sprite;
    // Named, not temporaries in the awaited call: g++ 12 may destroy such temporaries twice.
    std::function<void(ui::TextureRef)> show = [target](ui::TextureRef texture) {
        if (auto* sprite = target.get()) sprite->mainTexture(std::move(texture));
    };
    auto load = ShowCachedOrDownload(services::WebSettings::ImageURL(), ImageCachePath(), std::move(show));
    co_await load;
}

engine::Routine RunTImeLoadImage::ShowCachedOrDownload(std::string url, std::string cachePath,
                                                       std::function<void(ui::TextureRef)> show) {
    if (auto bytes = ReadAll(cachePath)) {
        auto job = services::ImageDecodeJob::Start(std::move(*bytes), fs::path(cachePath).stem().string());
        // The raw pointer is valid for the whole wait because `job` lives in this routine's frame.
        engine::WaitUntil decoded{[j = job.get()] { return j->isDone(); }};
        co_await decoded;
        // No texture means that the cached bytes did not decode; control then falls through to the
        // download, which still has `show` because it was not moved from here.
        if (job->texture()) {
            if (show) show(job->texture());
            co_return;
        }
    }
    // A missing or unreadable cache file: download (again).
    auto download = DownloadAndCache(std::move(url), std::move(cachePath), std::move(show));
    co_await download;
}

engine::Routine RunTImeLoadImage::DownloadAndCache(std::string url, std::string cachePath,
                                                   std::function<void(ui::TextureRef)> show) {
    engine::PlatformLog::Write("LoadImage 1 ");
    const std::string shownUrl = services::WebRequest::Redacted(url);
    auto request = services::WebRequest::Get(url, services::WebSettings::MAX_IMAGE_BYTES);
    engine::WaitUntil finished{[r = request.get()] { return r->isDone(); }};
    co_await finished;
    engine::PlatformLog::Write("LoadImage 2 ");
    if (!request->isSuccess()) {
        engine::PlatformLog::Warn("LoadImage failed: '" + shownUrl + "' answered " + request->error() +
                                  "; nothing cached");
        co_return;
    }
    // The bytes must be handed over before Dispose; from here on the size in the warning and the
    // content of the cache file come from job->bytes().
    auto job = services::ImageDecodeJob::Start(request->data(), fs::path(cachePath).stem().string());
    request->Dispose();
    engine::WaitUntil decoded{[j = job.get()] { return j->isDone(); }};
    co_await decoded;
    if (!job->texture()) {
        engine::PlatformLog::Warn("LoadImage failed: '" + shownUrl + "' sent " + std::to_string(job->bytes().size()) +
                                  " bytes that give no image (" + job->error() + "); nothing cached");
        co_return;
    }
    if (show) show(job->texture());
    engine::PlatformLog::Write("LoadImage 3 ");
    // Whole or not at all: a run stopped mid-write must not leave a cut image that counts as
    // cached. A failed write is logged and not raised: the image is shown, the next start
    // simply downloads again.
    try {
        // Stores the bytes as they were received, not a re-encoded texture, so the next start
        // decodes the same data.
        engine::DurableFile::Replace(cachePath, std::string(job->bytes().begin(), job->bytes().end()));
    } catch (const engine::IOError& e) {
        engine::PlatformLog::Warn(std::string("LoadImage failed to cache the image: ") + e.what());
        co_return;
    }
    engine::PlatformLog::Write("LoadImage 4 ");
}
