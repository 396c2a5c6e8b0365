/*
 * Names the device and its platform from system files and calls, falling back to "unknown".
 */
#include "platform/services/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

namespace services {

std::string DeviceInfo::Id() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (in >> id && !id.empty()) return id;
    }
    // Zero-filled and passed one byte short, so even a cut-off name ends in a null.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "unknown";
}

std::string DeviceInfo::Model() {
    utsname u{};
    if (uname(&u) != 0) return "unknown";
    return std::string(u.sysname) + " " + u.machine;
}

}  // namespace services
