#pragma once
#include <string>

namespace services {

// Opens a link outside the app; recorded as a "url" event.
class UrlOpener {
public:
    static void Open(const std::string& url);
};

}  // namespace services
