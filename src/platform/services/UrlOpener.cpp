/*
 * Hands links to the engine's backend, recording each one first, and percent-encodes text for use
 * inside a URL.
 */
#include "platform/services/UrlOpener.h"

#include <cstdio>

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
    // Every byte outside RFC 3986's unreserved set, as %XX.
    std::string out;
    // Unsigned, so that a byte such as 0xC3 prints as C3 and not as a sign-extended negative
    // number. A space becomes "%20".
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace services
