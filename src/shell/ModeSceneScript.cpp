#include "shell/ModeSceneScript.h"

#include "platform/engine/Audio.h"
#include "platform/ui/TapListener.h"
#include "shell/SceneManager.h"

void ModeSceneScript::Start() {
    engine::Handle<ModeSceneScript> self(this);
    if (auto* button = m_OpenSlateButton.get())
        ui::TapListener::Get(button)->onTap.Add([self](engine::GameObject* go) {
            if (auto* s = self.get()) s->OpenSlateButtonOnTap(go);
        });
}

void ModeSceneScript::OpenSlateButtonOnTap(engine::GameObject*) {
    engine::Audio::PlayClipAtPoint(engine::AudioClip::Load("Sounds/onec/ButtonTap"), {0, 0, 0});
    SceneManager::ChangeScene("PlayScene", true);
}
