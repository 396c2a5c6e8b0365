#pragma once
#include <memory>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

// The background music: one endless loop for the whole run, following the stored sound
// preference. Its object "LoopBGSoundManager" survives scene loads.
class Loop_BG_Sound_Manager : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "LoopBGSoundManager";
    static constexpr const char* MUSIC_CLIP = "Sounds/Music/ColorBG";
    enum class PLAY_LIST { color_bg = 0 };

    // Set by the template: at least one source and one clip.
    std::vector<engine::Handle<engine::AudioSource>> sourceList;
    std::vector<std::shared_ptr<engine::AudioClip>> clipList;
    int BG_SOURCE = 0;

    // Starts the loop from its beginning when the stored preference has sound on.
    void PlayAudio(PLAY_LIST soundId);
    void StopAudio();
    // What a sound toggle does to the music: the loop on, or silence.
    void Follow(bool soundOn);

protected:
    void Awake() override;

private:
    engine::AudioSource& BackgroundSource() const;
};
