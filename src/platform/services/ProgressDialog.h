#pragma once
#include <functional>
#include <string>

namespace services {

// The platform's native progress dialog. Desktop and headless builds have none: showing and
// hiding are written to the platform log, and a test may watch them through the hook.
class ProgressDialog {
public:
    static void Show(const std::string& title, const std::string& message);
    static void Hide();
    static bool IsShown();
    // For tests: called with "show" or "hide" on every call. Empty to stop.
    static void SetHook(std::function<void(const std::string&)> hook);
};

}  // namespace services
