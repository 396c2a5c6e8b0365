#include "board/ChalkSlateScript.h"

#include "prefs/Settings.h"

void ChalkSlateScript::Start() {
    Settings::get().isPauseScreenOpen = false;
    isDrawEnable = true;
}
