/*
 * Turns a resource path into a shared clip, looking in a process-wide cache under a mutex before
 * resolving the file.
 */
#include "platform/engine/AudioClip.h"

#include <map>
#include <mutex>

#include "platform/engine/PlatformLog.h"
#include "platform/engine/Resources.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    auto file = Resources::Resolve(resourcePath);
    // A miss is not cached, so a later call for the same path tries again.
    if (!file) {
        PlatformLog::Warn("missing sound resource '" + resourcePath + "'");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(AudioClip{resourcePath, *file});
    cache[resourcePath] = clip;
    return clip;
}

}  // namespace engine
