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
        std::filesystem::path aside = file.string() + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
        // No-replace, so a copy made by anyone in the meantime is kept too.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        int err = errno;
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
