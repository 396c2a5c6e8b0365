#pragma once

// The question the back key asks when nothing else is open: "Yes" quits the app, "No" goes
// back to it.
class QuitQuestion {
public:
    // Said first when the last drawings could not be saved.
    static constexpr const char* UNSAVED = "The last drawings could not be saved, and they are lost if you quit.";
    // Asks over the UI camera of `layer`; does nothing while a question is already open.
    static void Ask(int layer);
};
