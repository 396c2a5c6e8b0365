/*
 * Asks the user a question through the native dialog or the app's own AlertDialog. Ask records the
 * source texts, then takes the route useNative selects. A native wait stays marked in
 * nativePending until an answer or a failure clears it; after a failure the app's own dialog asks
 * again with the same callback.
 */
#include "platform/services/Dialogs.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/PlatformLog.h"
#include "platform/services/NativeDialog.h"
#include "platform/ui/AlertDialog.h"

#ifndef SLATE_NATIVE_DIALOGS
#define SLATE_NATIVE_DIALOGS 0
#endif

namespace services {
namespace {
bool useNative = SLATE_NATIVE_DIALOGS != 0;
// The engine that waits for a native answer; an answer or a failure ends the wait.
const engine::Engine* nativePending = nullptr;
}  // namespace

bool Dialogs::usesNative() { return useNative; }
void Dialogs::UseNative(bool native) { useNative = native; }

bool Dialogs::IsOpen() {
    auto* e = engine::Engine::Current();
    // A native wait counts only for the engine that asked; another engine's mark does not block
    // this one.
    return e && (nativePending == e || ui::AlertDialog::Open());
}

bool Dialogs::Ask(const engine::Text& title, const engine::Text& message, const std::vector<engine::Text>& buttons,
                  std::function<void(int)> onChosen, int layer) {
    // A refused question is neither recorded nor shown, and its onChosen is dropped uncalled.
    if (IsOpen()) return false;
    auto& e = engine::Engine::Get();
    std::vector<std::string> english;
    english.reserve(buttons.size());
    for (const auto& b : buttons) english.push_back(b.source);
    e.Record("dialog", {{"title", title.source}, {"message", message.source}, {"buttons", english}});
    engine::AlertRequest request{title, message, buttons, std::move(onChosen), nullptr};
    if (!useNative) {
        ui::AlertDialog::Show(std::move(request), layer);
        return true;
    }
    // The callbacks share one answer so the fallback can still deliver it.
    auto answer = std::make_shared<std::function<void(int)>>(std::move(request.onChosen));
    const engine::Engine* asking = &e;
    request.onChosen = [answer, asking](int chosen) {
        // Cleared before the answer runs, so the answer may call Ask again without this wait
        // refusing it.
        if (nativePending == asking) nativePending = nullptr;
        if (*answer) (*answer)(chosen);
    };
    request.onFailed = [answer, asking, title, message, buttons, layer](const std::string& why) {
        if (nativePending == asking) nativePending = nullptr;
        engine::PlatformLog::Warn("the native dialog '" + title.source + "' failed (" + why +
                                  "); showing the app's own");
        ui::AlertDialog::Show({title, message, buttons, [answer](int chosen) { if (*answer) (*answer)(chosen); }, nullptr},
                              layer);
    };
    // Set before the call, so a callback arriving during ShowAlert clears the mark instead of
    // having it set afterwards.
    nativePending = asking;
    NativeDialog::ShowAlert(std::move(request));
    return true;
}

}  // namespace services
