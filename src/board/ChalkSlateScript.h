#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Toggle.h"

class ChalkSlateDrawLine;
class ChooseColorScript;
class GameModeScript;
class Loop_BG_Sound_Manager;

// The slate's screen component: the drawing switch, the sound toggle and the music, the back
// key and the quit question, the exit panel, the background shader and the preview under the
// finger.
class ChalkSlateScript : public engine::Component {
public:
    static constexpr const char* LOOP_BG_SOUND_MANAGER = "LoopBGSoundManager";

    engine::Handle<ChooseColorScript> chooseColorScript;
    engine::Handle<GameModeScript> gameModeScript;
    engine::Handle<ui::Toggle> _UIToggle;
    engine::Handle<ui::TextureWidget> m_BackGround;
    std::string m_UnlitTransparentColored;
    bool isDrawEnable = false;
    engine::ObjectHandle m_MiniCamera;
    engine::ObjectHandle m_Tex_MiniMap;
    engine::Handle<ui::Panel> m_UIPanel;
    engine::Handle<ChalkSlateDrawLine> _DrawLine;
    engine::ObjectHandle m_Exit_Panel_p3;
    engine::ObjectHandle m_YesExitButton;
    engine::ObjectHandle m_NoExitButton;
    engine::ObjectHandle m_ExitButton;
    engine::Handle<Loop_BG_Sound_Manager> loop_BG_Sound_Manager;
    std::string m_LoopBGSoundManager;  // template name of the music player's object
    // Shows the exit panel; the slate's way home.
    engine::ObjectHandle m_HomeButton;

    // The letter table: data and handlers that nothing displays or registers yet.
    std::vector<std::string> arrayCapChar;
    std::string arrAlphabetName = "abcdefghijklmnopqrstuvwxyz";
    std::string m_prfb_Alphabet;  // template of a letter object
    int iIndex = 0;
    bool isTouchEnable = true;

    ChalkSlateScript();

    void UpdateMiniCameraPosition(engine::Vec3 mousePosition);
    engine::Routine LoadScene(float delay, std::string sceneName);
    void TableItemOnTap(engine::GameObject* go);
    engine::Routine ReDrawAlphabet();
    engine::Routine AnimateAlphabet(float delay, engine::ObjectHandle letter, bool fade, bool pop);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ExitButtonOnTap(engine::GameObject* go);
    void YesButtonOnTap(engine::GameObject* go);
    void NoButtonOnTap(engine::GameObject* go);
    void HomeButtonOnTap(engine::GameObject* go);
    void OnBackKey();
    void PlaySoundClipFromResource(const std::string& pathWithName);
};
