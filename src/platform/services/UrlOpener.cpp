#include "platform/services/UrlOpener.h"

#ifdef __EMSCRIPTEN__
#include <cstdio>
#else
#include <curl/curl.h>
#endif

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
#ifdef __EMSCRIPTEN__
    // The page has no libcurl: the same set by hand.
    std::string out;
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
#else
    // libcurl escapes exactly the bytes outside RFC 3986's unreserved set.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped)
        throw engine::IOError("cannot URL-encode the " + std::to_string(text.size()) + "-byte text '" + text + "'");
    std::string out(escaped);
    curl_free(escaped);
    return out;
#endif
}

}  // namespace services
