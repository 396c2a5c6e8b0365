#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/Text.h"

namespace services {

// Hands a finished file (an exported picture) to the person using the app. On the desktop
// the file already is where they keep their pictures; in a browser the page offers it as a
// download, or through the device's share sheet where it takes files, and the file leaves the
// page's memory.
class FileHandover {
public:
    using Done = std::function<void(const engine::Text& message)>;
    // `done` gets, on the main loop, the sentence that says what became of the file
    // ("Saved as ...", "Downloaded ...", or what failed).
    static void Offer(const std::filesystem::path& file, const std::string& mimeType, const Done& done);
    // Where a saved file goes, to finish "A grown-up can save a picture of this drawing ...":
    // "in Pictures, folder "<folder>"" or "as a download".
    static engine::Text Destination(const std::string& folder);
};

}  // namespace services
