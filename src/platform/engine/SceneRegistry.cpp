#include "platform/engine/SceneRegistry.h"

#include <map>
#include <mutex>

#include "platform/engine/Errors.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::map<std::string, SceneRegistry::Builder>& Builders() {
    static std::map<std::string, SceneRegistry::Builder> b;
    return b;
}
}  // namespace

void SceneRegistry::Register(const std::string& name, Builder builder) {
    std::lock_guard lock(g_mutex);
    Builders()[name] = std::move(builder);
}

bool SceneRegistry::Has(const std::string& name) {
    std::lock_guard lock(g_mutex);
    return Builders().count(name) != 0;
}

const SceneRegistry::Builder& SceneRegistry::Get(const std::string& name) {
    std::lock_guard lock(g_mutex);
    auto it = Builders().find(name);
    if (it == Builders().end()) throw KeyNotFoundError("no scene named '" + name + "'");
    return it->second;
}

std::vector<std::string> SceneRegistry::Names() {
    std::lock_guard lock(g_mutex);
    std::vector<std::string> out;
    for (const auto& [k, v] : Builders()) out.push_back(k);
    return out;
}

}  // namespace engine
