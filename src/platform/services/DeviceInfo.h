#pragma once
#include <string>

namespace services {

// The device's identifier and model as the platform names them.
class DeviceInfo {
public:
    // Stable per device: the machine id where the system keeps one, else the host name.
    static std::string Id();
    static std::string Model();
};

}  // namespace services
