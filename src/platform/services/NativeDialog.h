#pragma once
#include <functional>
#include <string>
#include <vector>

namespace services {

// The platform's native alert; recorded as a "dialog" event.
class NativeDialog {
public:
    static void ShowAlert(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons, std::function<void(int)> onChosen);
};

}  // namespace services
