#pragma once
#include <string>

// Build settings of the network and image code; each can be given at build time with -D.
#ifndef SLATE_WEB_CONNECT_TIMEOUT_MS
#define SLATE_WEB_CONNECT_TIMEOUT_MS 10000
#endif
#ifndef SLATE_WEB_TOTAL_TIMEOUT_MS
#define SLATE_WEB_TOTAL_TIMEOUT_MS 30000
#endif
// The largest response body of any request, and of an image download.
#ifndef SLATE_WEB_MAX_RESPONSE_BYTES
#define SLATE_WEB_MAX_RESPONSE_BYTES (16L * 1024 * 1024)
#endif
#ifndef SLATE_WEB_MAX_IMAGE_BYTES
#define SLATE_WEB_MAX_IMAGE_BYTES (4L * 1024 * 1024)
#endif
// The widest and tallest image that is decoded at all.
#ifndef SLATE_MAX_IMAGE_SIDE
#define SLATE_MAX_IMAGE_SIDE 4096
#endif
#ifndef SLATE_IMAGE_URL
#define SLATE_IMAGE_URL "https://images.tallyhop.example/slate/category.png"
#endif

namespace services {

class WebSettings {
public:
    static constexpr long CONNECT_TIMEOUT_MS = SLATE_WEB_CONNECT_TIMEOUT_MS;
    static constexpr long TOTAL_TIMEOUT_MS = SLATE_WEB_TOTAL_TIMEOUT_MS;
    static constexpr long MAX_RESPONSE_BYTES = SLATE_WEB_MAX_RESPONSE_BYTES;
    static constexpr long MAX_IMAGE_BYTES = SLATE_WEB_MAX_IMAGE_BYTES;
    static constexpr unsigned MAX_IMAGE_SIDE = SLATE_MAX_IMAGE_SIDE;
    static constexpr const char* DEFAULT_IMAGE_URL = SLATE_IMAGE_URL;

    // The one address the remote images come from: the build's, unless set for this run.
    static std::string ImageURL();
    static void SetImageURL(std::string url);  // empty: back to the build's
};

}  // namespace services
