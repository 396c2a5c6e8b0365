#include "platform/engine/DamagedFile.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/engine/Errors.h"

namespace engine {

std::filesystem::path DamagedFile::MoveAside(const std::filesystem::path& file) {
    for (int n = 0;; ++n) {
        // Appended piece by piece: GCC 12 warns (-Wrestrict) on the one-expression form.
        std::string name = file.string();
        name += ".damaged";
        if (n > 0) {
            name += '.';
            name += std::to_string(n);
        }
        std::filesystem::path aside = name;
#ifdef __EMSCRIPTEN__
        // The page has no renameat2 (and no other writer of its files): as on a file system without it.
        int err = EINVAL;
#else
        // No-replace, so a copy made by anyone in the meantime is kept too.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        int err = errno;
#endif
        if (err == EEXIST) continue;
        if (err == EINVAL || err == ENOSYS) {  // a file system without no-replace renames
            std::error_code ec;
            if (std::filesystem::exists(aside, ec)) continue;
            if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
            err = errno;
        }
        throw IOError("cannot move '" + file.string() + "' aside to '" + aside.string() + "': " + std::strerror(err));
    }
}

}  // namespace engine
