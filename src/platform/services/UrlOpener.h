#pragma once
#include <string>

namespace services {

// Opens a link outside the app; recorded as a "url" event.
class UrlOpener {
public:
    static void Open(const std::string& url);
    // `text` as one query value: every byte but letters, digits and - _ . ~ becomes %XX
    // (upper-case hex; UTF-8 characters byte by byte). Throws IOError when it cannot.
    static std::string EncodeComponent(const std::string& text);
};

}  // namespace services
