#pragma once
#include <memory>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Component.h"

namespace engine {

// A looping (or one-pass) sound source; play and stop are recorded as "music" events.
class AudioSource : public Component {
public:
    AudioSource();
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void clip(std::shared_ptr<AudioClip> value) { clip_ = std::move(value); }
    bool loop() const { return loop_; }
    void loop(bool value) { loop_ = value; }
    bool isPlaying() const { return playing_; }
    void Play();  // from the start
    void Stop();

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<AudioClip> clip_;
    bool loop_ = true;
    bool playing_ = false;
    int id_;
};

}  // namespace engine
