/*
 * Creates the two application-lifetime objects from their templates, looking each up by name first
 * so that repeated calls add no second copy.
 */
#include "shell/GameInitializer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Templates.h"
#include "shell/GameManager.h"

namespace {
void CreateIfMissing(const std::string& name, const std::string& templateName) {
    auto& e = engine::Engine::Get();
    if (templateName.empty() || e.Find(name)) return;
    auto* o = engine::Templates::Instantiate(templateName);
    o->localPosition({0, 0, 0});
    // The lookup above matches this name, so it must be set.
    o->name(name);
}
}  // namespace

void GameInitializer::EnsureObjects() {
    CreateIfMissing(GameManager::OBJECT_NAME, m_GameManager);
    CreateIfMissing(ADS_MANAGER_NAME, m_AdsManager);
}
