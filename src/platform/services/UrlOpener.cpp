#include "platform/services/UrlOpener.h"

#include <curl/curl.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"

namespace services {

void UrlOpener::Open(const std::string& url) {
    auto& e = engine::Engine::Get();
    e.Record("url", {{"url", url}});
    e.backend().OpenURL(url);
}

std::string UrlOpener::EncodeComponent(const std::string& text) {
    if (text.empty()) return {};
    // libcurl escapes exactly the bytes outside RFC 3986's unreserved set.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped)
        throw engine::IOError("cannot URL-encode the " + std::to_string(text.size()) + "-byte text '" + text + "'");
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

}  // namespace services
