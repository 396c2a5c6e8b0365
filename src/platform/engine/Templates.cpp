/*
 * Keeps named factories in one table made on first use and builds object trees from them.
 * Instantiate finds the factory before it opens the engine's build scope, and the scope lasts
 * until the factory has returned.
 */
#include "platform/engine/Templates.h"

#include "platform/engine/Engine.h"
#include "platform/engine/NamedRegistry.h"

namespace engine {
namespace {
NamedRegistry<Templates::Factory>& Factories() {
    static NamedRegistry<Templates::Factory> factories("template");
    return factories;
}
}  // namespace

void Templates::Register(const std::string& name, Factory factory) { Factories().Register(name, std::move(factory)); }

bool Templates::Has(const std::string& name) { return Factories().Has(name); }

GameObject* Templates::Instantiate(const std::string& name, GameObject* parent) {
    const Factory factory = Factories().Get(name);
    Engine::BuildScope scope(Engine::Get());
    return factory(parent);
}

}  // namespace engine
