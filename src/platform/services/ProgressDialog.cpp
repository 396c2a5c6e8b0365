/*
 * Keeps a process-wide shown flag and one hook behind a mutex. Show and Hide change the flag,
 * write to the platform log and then tell the hook.
 */
#include "platform/services/ProgressDialog.h"

#include <mutex>

#include "platform/engine/PlatformLog.h"

namespace services {
namespace {
std::mutex g_mutex;
bool g_shown = false;
std::function<void(const std::string&)> g_hook;
}  // namespace

void ProgressDialog::Show(const std::string& title, const std::string& message) {
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(g_mutex);
        g_shown = true;
        // Copied under the lock and called after its release: a hook that calls IsShown or SetHook
        // would otherwise deadlock on this mutex.
        hook = g_hook;
    }
    engine::PlatformLog::Write("[ProgressDialog] show: " + title + " - " + message);
    if (hook) hook("show");
}

void ProgressDialog::Hide() {
    std::function<void(const std::string&)> hook;
    bool was;
    {
        std::lock_guard lock(g_mutex);
        was = g_shown;
        g_shown = false;
        hook = g_hook;
    }
    // Only a hide that ends a shown dialog is logged, while the hook hears of every call.
    if (was) engine::PlatformLog::Write("[ProgressDialog] hide");
    if (hook) hook("hide");
}

bool ProgressDialog::IsShown() {
    std::lock_guard lock(g_mutex);
    return g_shown;
}

void ProgressDialog::SetHook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(g_mutex);
    g_hook = std::move(hook);
}

}  // namespace services
