#include "shell/Loop_BG_Sound_Manager.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "prefs/Settings.h"

void Loop_BG_Sound_Manager::Awake() { engine::Engine::Get().DontDestroyOnLoad(gameObject()); }

engine::AudioSource& Loop_BG_Sound_Manager::BackgroundSource() const {
    if (BG_SOURCE < 0 || static_cast<size_t>(BG_SOURCE) >= sourceList.size())
        throw engine::IndexOutOfRangeError("music source " + std::to_string(BG_SOURCE) + " of " +
                                           std::to_string(sourceList.size()) + " sources");
    auto* source = sourceList[static_cast<size_t>(BG_SOURCE)].get();
    if (!source) throw engine::InvalidOperationError("music source " + std::to_string(BG_SOURCE) + " is gone");
    return *source;
}

void Loop_BG_Sound_Manager::PlayAudio(PLAY_LIST soundId) {
    // Read from the store on every call: the board screen writes it just before calling. Through
    // Settings, so a first run that reaches here before anything else sees the first-run value.
    if (!Settings::get().isGameSoundActive()) return;
    if (soundId != PLAY_LIST::color_bg) return;
    if (clipList.empty()) throw engine::IndexOutOfRangeError("no music clip for color_bg: the clip list is empty");
    auto& source = BackgroundSource();
    source.clip(clipList.front());
    source.loop(true);
    source.Play();
}

void Loop_BG_Sound_Manager::StopAudio() { BackgroundSource().Stop(); }

void Loop_BG_Sound_Manager::Follow(bool soundOn) {
    if (soundOn)
        PlayAudio(PLAY_LIST::color_bg);
    else
        StopAudio();
}
