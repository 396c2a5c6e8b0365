#include "platform/services/FileHandover.h"

namespace services {

void FileHandover::Offer(const std::filesystem::path& file, const std::string&, Done done) {
    done("Saved as \"" + file.filename().string() + "\".");
}

std::string FileHandover::Destination(const std::string& folder) { return "in Pictures, folder \"" + folder + "\""; }

}  // namespace services
