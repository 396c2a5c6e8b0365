#pragma once

// The question the back key asks when nothing else is open: "Yes" quits the app.
class QuitQuestion {
public:
    // Asks over the UI camera of `layer`; does nothing while a question is already open.
    static void Ask(int layer);
};
