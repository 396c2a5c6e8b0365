/*
 * Keeps the image address set for this run behind a mutex and returns copies, so no caller holds a
 * reference to it.
 */
#include "platform/services/WebSettings.h"

#include <mutex>

namespace services {
namespace {
std::mutex g_mutex;
std::string g_imageUrl;
}  // namespace

std::string WebSettings::ImageURL() {
    std::lock_guard lock(g_mutex);
    return g_imageUrl.empty() ? std::string(DEFAULT_IMAGE_URL) : g_imageUrl;
}

void WebSettings::SetImageURL(std::string url) {
    std::lock_guard lock(g_mutex);
    g_imageUrl = std::move(url);
}

}  // namespace services
