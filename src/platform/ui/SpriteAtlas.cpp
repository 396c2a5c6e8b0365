/*
 * Keeps one map from sprite name to size for the whole process, with a mutex held around each
 * access. Registering a name again replaces its size.
 */
#include "platform/ui/SpriteAtlas.h"

#include <map>
#include <mutex>

namespace ui {
namespace {
std::mutex g_mutex;
std::map<std::string, engine::Vec2>& Sizes() {
    static std::map<std::string, engine::Vec2> s;
    return s;
}
}  // namespace

void SpriteAtlas::Register(const std::string& name, int width, int height) {
    std::lock_guard lock(g_mutex);
    Sizes()[name] = {static_cast<float>(width), static_cast<float>(height)};
}

std::optional<engine::Vec2> SpriteAtlas::Size(const std::string& name) {
    std::lock_guard lock(g_mutex);
    auto it = Sizes().find(name);
    if (it == Sizes().end()) return std::nullopt;
    // Copied out under the lock, so the caller holds no reference into the map.
    return it->second;
}

}  // namespace ui
