/*
 * Runs the home screen: it wires the buttons, keeps the music in step with the stored sound
 * preference and hands navigation to SceneManager. Awake makes the music player if none exists,
 * and Start then decides whether it has to be started or stopped.
 */
#include "shell/ModeSceneScript.h"

#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Templates.h"
#include "platform/ui/TapListener.h"
#include "prefs/Settings.h"
#include "shell/LanguagePanel.h"
#include "shell/QuitQuestion.h"
#include "shell/SceneManager.h"

namespace {
}  // namespace

void ModeSceneScript::Awake() {
    if (engine::Engine::Get().Find(Loop_BG_Sound_Manager::OBJECT_NAME) || m_LoopBGSoundManager.empty()) return;
    auto* music = engine::Templates::Instantiate(m_LoopBGSoundManager);
    music->localPosition({0, 0, 0});
    // The name is what the Find above looks for, so the next visit to this scene finds this player
    // and makes no second one.
    music->name(Loop_BG_Sound_Manager::OBJECT_NAME);
    startsMusic_ = true;
}

void ModeSceneScript::Start() {
    ui::OnTapIfPresent(m_OpenSlateButton, this, &ModeSceneScript::OpenSlateButtonOnTap);
    ui::OnTapIfPresent(m_OpenLettersButton, this, &ModeSceneScript::OpenLettersButtonOnTap);
    ui::OnTapIfPresent(m_SoundButton, this, &ModeSceneScript::SoundButtonOnTap);
    ui::OnTapIfPresent(m_LanguageButton, this, &ModeSceneScript::LanguageButtonOnTap);

    auto* object = engine::Engine::Get().Find(Loop_BG_Sound_Manager::OBJECT_NAME);
    music_ = object ? object->GetComponent<Loop_BG_Sound_Manager>() : nullptr;
    const bool on = Settings::get().isGameSoundActive();
    // PlayAudio begins the clip from its start, so a player that came from an earlier scene is
    // left running; only one made in Awake is started here.
    if (auto* player = music_.get()) {
        if (!on)
            player->StopAudio();
        else if (startsMusic_)
            player->PlayAudio(Loop_BG_Sound_Manager::PLAY_LIST::color_bg);
    }
    auto* button = m_SoundButton.get();
    if (auto* toggle = button ? button->GetComponent<ui::Toggle>() : nullptr) toggle->value(on);
}

void ModeSceneScript::Update() {
    if (engine::Input::GetKeyDown(engine::Key::Escape)) QuitQuestion::Ask(gameObject()->layer());
}

void ModeSceneScript::OpenSlateButtonOnTap(engine::GameObject*) {
    ui::PlayTapSound();
    SceneManager::ChangeScene("PlayScene", true);
}

void ModeSceneScript::OpenLettersButtonOnTap(engine::GameObject*) {
    ui::PlayTapSound();
    SceneManager::ChangeScene(LETTERS_SCENE, true);
}

void ModeSceneScript::SoundButtonOnTap(engine::GameObject*) {
    auto& settings = Settings::get();
    const bool on = !settings.isGameSoundActive();
    // Store the new value before calling Follow: PlayAudio reads the preference again and would
    // stay silent if it still said off.
    settings.isGameSoundActive(on);
    ui::PlayTapSound();
    if (auto* player = music_.get()) player->Follow(on);
}

void ModeSceneScript::LanguageButtonOnTap(engine::GameObject*) {
    ui::PlayTapSound();
    LanguagePanel::Ask(gameObject()->layer());
}
