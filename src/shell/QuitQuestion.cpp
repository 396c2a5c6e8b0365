#include "shell/QuitQuestion.h"

#include <string>
#include <vector>

#include "db/DrawingStore.h"
#include "platform/engine/Engine.h"
#include "platform/services/Dialogs.h"
#include "prefs/Settings.h"
#include "shell/ParentalGate.h"

void QuitQuestion::Ask(int layer) {
    std::string question = "Do you want to quit the game?";
    // Strokes waiting for room on the disk get one more try; the parent hears of any still waiting.
    if (auto* store = DrawingStore::SharedIfOpen(); store && store->pending()) {
        store->Flush();
        if (store->pending()) question = std::string(UNSAVED) + " " + question;
    }
    const std::vector<std::string> buttons{"Yes", "No"};
    services::Dialogs::Ask(
        "Quit", question, buttons,
        [buttons, layer](int chosen) {
            if (chosen < 0 || static_cast<size_t>(chosen) >= buttons.size()) return;
            if (buttons[static_cast<size_t>(chosen)].find("Yes") == std::string::npos) return;
            ParentalGate::Guard(Settings::get().isChildLock(), layer, [] {
                if (auto* e = engine::Engine::Current()) e->Quit();
            });
        },
        layer);
}
