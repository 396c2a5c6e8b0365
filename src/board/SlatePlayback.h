#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Text.h"

class ChalkSlateDrawLine;

// The canvas's strokes drawn again (once, or in a loop) and wiped by the duster, and the side
// buttons that wait or hide while either runs.
class SlatePlayback {
public:
    explicit SlatePlayback(ChalkSlateDrawLine& canvas) : canvas_(canvas) {}

    // Listens to the play, loop and wipe buttons.
    void Listen();
    void ReplayButtonOnTap(engine::GameObject* go);
    void UpdatePlayButton();
    // Undo and wipe wait while a playback runs, and look it.
    void UpdatePausedButtons();
    // A touch on something a loop playback holds still (a button, or the board when none): it
    // shakes, and the loop button pulses.
    void NotNow(engine::GameObject* tried);
    // The running playback is a single pass, which hides the side buttons while it lasts.
    bool singlePass() const { return singlePass_; }
    // The words on the play button (while a stroke is drawn, it records) and the loop button.
    static engine::Text PlayWord(bool recording);
    static engine::Text LoopWord(bool on);

private:
    void PlayButtonOnTap(engine::GameObject* go);
    void PlayInLoopButtonOnTap(engine::GameObject* go);
    engine::Routine PlayLineRenderer();
    engine::Routine PlayDusterAnim();
    void ShowSideButtons(bool shown);
    void DestroyStrokeObjects();
    void ShakeBoard();

    ChalkSlateDrawLine& canvas_;
    bool singlePass_ = false;
};
