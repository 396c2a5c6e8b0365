#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Toggle.h"
#include "shell/Loop_BG_Sound_Manager.h"

// The home screen: its big cards open the slate or the letters, through the loading scene; its sound
// toggle switches the music as the slate's does; its language button lets a grown-up choose the
// screens' language; the back key asks whether to quit.
class ModeSceneScript : public engine::Component {
public:
    static constexpr const char* LETTERS_SCENE = "LettersScene";

    engine::ObjectHandle m_OpenSlateButton;
    engine::ObjectHandle m_OpenLettersButton;
    engine::ObjectHandle m_SoundButton;  // carries a toggle that shows whether sound is on
    engine::ObjectHandle m_LanguageButton;
    std::string m_LoopBGSoundManager;    // template of the music player's object

    void OpenSlateButtonOnTap(engine::GameObject* go);
    void OpenLettersButtonOnTap(engine::GameObject* go);
    void SoundButtonOnTap(engine::GameObject* go);
    void LanguageButtonOnTap(engine::GameObject* go);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Handle<Loop_BG_Sound_Manager> music_;
    bool startsMusic_ = false;  // the player was made here, so nothing has started it yet
};
