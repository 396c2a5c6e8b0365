#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Text.h"

namespace services {

// Asks the user a question with buttons: in the app's own dialog by default, or in the
// platform's native one when that is chosen; a native dialog that cannot be shown falls back
// to the app's own. Recorded as a "dialog" event, in English.
class Dialogs {
public:
    // Shows the question over the UI camera of `layer`, unless a question is already open.
    // Returns whether it was shown. `onChosen` gets the index of the button pressed.
    static bool Ask(const engine::Text& title, const engine::Text& message, const std::vector<engine::Text>& buttons,
                    std::function<void(int)> onChosen, int layer);
    // Whether a question is open in the current engine.
    static bool IsOpen();

    static bool usesNative();
    static void UseNative(bool native);
};

}  // namespace services
