/*
 * Keeps scene builders in one process-wide table keyed by name. Each static method forwards to
 * that table, which is made on first use, so a registration during another file's static
 * initialisation already finds it ready.
 */
#include "platform/engine/SceneRegistry.h"

#include "platform/engine/NamedRegistry.h"

namespace engine {
namespace {
NamedRegistry<SceneRegistry::Builder>& Builders() {
    static NamedRegistry<SceneRegistry::Builder> builders("scene");
    return builders;
}
}  // namespace

void SceneRegistry::Register(const std::string& name, Builder builder) { Builders().Register(name, std::move(builder)); }

bool SceneRegistry::Has(const std::string& name) { return Builders().Has(name); }

SceneRegistry::Builder SceneRegistry::Get(const std::string& name) { return Builders().Get(name); }

std::vector<std::string> SceneRegistry::Names() { return Builders().Names(); }

}  // namespace engine
