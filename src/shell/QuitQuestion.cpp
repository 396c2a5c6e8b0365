#include "shell/QuitQuestion.h"

#include <vector>

#include "db/DrawingStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"
#include "platform/services/Dialogs.h"
#include "prefs/Settings.h"
#include "shell/ParentalGate.h"

void QuitQuestion::Ask(int layer) {
    // TRANSLATORS: the back key's question; "Yes" closes the app.
    auto question = engine::Text::Tr("Do you want to quit the game?");
    // Strokes waiting for room on the disk get one more try; the parent hears of any still waiting.
    if (auto* store = DrawingStore::SharedIfOpen(); store && store->pending()) {
        store->Flush();
        if (store->pending())
            question = engine::Text::Tr(
                "The last drawings could not be saved, and they are lost if you quit. Do you want to quit the game?");
    }
    const std::vector<engine::Text> buttons{engine::Text::Tr("Yes"), engine::Text::Tr("No")};
    // TRANSLATORS: the title of the question whether to close the app.
    const auto title = engine::Text::Tr("Quit");
    services::Dialogs::Ask(
        title, question, buttons,
        [layer](int chosen) {
            if (chosen != 0) return;  // "No", or the back key
            ParentalGate::Guard(Settings::get().isChildLock(), layer, [] {
                if (auto* e = engine::Engine::Current()) e->Quit();
            });
        },
        layer);
}
