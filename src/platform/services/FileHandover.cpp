#include "platform/services/FileHandover.h"

namespace services {

void FileHandover::Offer(const std::filesystem::path& file, const std::string&, const Done& done) {
    // TRANSLATORS: after a drawing is saved; {1} is the file's name.
    done(engine::Text::Fill(engine::Text::Tr("Saved as \"{1}\"."), file.filename().string()));
}

engine::Text FileHandover::Destination(const std::string& folder) {
    // TRANSLATORS: where a saved drawing goes, the end of "A grown-up can save a picture of this
    // drawing ..."; "Pictures" is the person's pictures folder, {1} the folder's name in it.
    return engine::Text::Fill(engine::Text::Tr("in Pictures, folder \"{1}\""), folder);
}

}  // namespace services
