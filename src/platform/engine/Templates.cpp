#include "platform/engine/Templates.h"

#include <map>
#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::map<std::string, Templates::Factory>& Factories() {
    static std::map<std::string, Templates::Factory> f;
    return f;
}
}  // namespace

void Templates::Register(const std::string& name, Factory factory) {
    std::lock_guard lock(g_mutex);
    Factories()[name] = std::move(factory);
}

bool Templates::Has(const std::string& name) {
    std::lock_guard lock(g_mutex);
    return Factories().count(name) != 0;
}

GameObject* Templates::Instantiate(const std::string& name, GameObject* parent) {
    Factory factory;
    {
        std::lock_guard lock(g_mutex);
        auto it = Factories().find(name);
        if (it == Factories().end()) throw KeyNotFoundError("no template named '" + name + "'");
        factory = it->second;
    }
    Engine::BuildScope scope(Engine::Get());
    return factory(parent);
}

}  // namespace engine
