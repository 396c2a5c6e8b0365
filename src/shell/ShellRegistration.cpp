/*
 * Registers functions that build the shell's long-lived objects by name. Each one creates an
 * object under the given parent, adds its components and returns it.
 */
#include "shell/ShellRegistration.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Templates.h"
#include "shell/AdsController.h"
#include "shell/GameInitializer.h"
#include "shell/GameManager.h"
#include "shell/Loop_BG_Sound_Manager.h"

namespace shell {

void RegisterTemplates() {
    // The engine is looked up when the template is used, not when it is registered, so each object
    // belongs to the engine current at that time.
    engine::Templates::Register(GameManager::OBJECT_NAME, [](engine::GameObject* parent) {
        auto* o = engine::Engine::Get().Create(GameManager::OBJECT_NAME, parent);
        o->AddComponent<GameManager>();
        return o;
    });
    engine::Templates::Register(GameInitializer::ADS_MANAGER_NAME, [](engine::GameObject* parent) {
        auto* o = engine::Engine::Get().Create(GameInitializer::ADS_MANAGER_NAME, parent);
        o->AddComponent<AdsController>();
        return o;
    });
    engine::Templates::Register(Loop_BG_Sound_Manager::OBJECT_NAME, [](engine::GameObject* parent) {
        auto* o = engine::Engine::Get().Create(Loop_BG_Sound_Manager::OBJECT_NAME, parent);
        auto* source = o->AddComponent<engine::AudioSource>();
        source->loop(true);
        auto* music = o->AddComponent<Loop_BG_Sound_Manager>();
        // The player gets one source and one clip; the source is the looping one on the same
        // object.
        music->sourceList = {source};
        music->clipList = {engine::AudioClip::Load(Loop_BG_Sound_Manager::MUSIC_CLIP)};
        return o;
    });
}

}  // namespace shell
