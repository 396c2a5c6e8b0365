#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/InputEvent.h"
#include "platform/engine/Text.h"

namespace engine {

class Engine;
struct AudioClip;

// An alert with buttons; the callback gets the index of the button chosen. A platform that
// cannot show it calls onFailed with the reason instead, on the main thread. A platform shows
// the texts' `shown`; scripts and logs name them by their `source`.
struct AlertRequest {
    Text title;
    Text message;
    std::vector<Text> buttons;
    std::function<void(int)> onChosen;
    std::function<void(const std::string&)> onFailed;
};

// What a platform gives the engine: events, time, pixels, sound and native services.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::vector<InputEvent> PollEvents() = 0;
    virtual double FrameDelta() = 0;  // seconds of game time this frame advances
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual void Render(Engine& engine) = 0;
    virtual void PlayOneShot(const AudioClip& clip) = 0;
    virtual void PlayLoop(int source, const AudioClip& clip, bool loop) = 0;
    virtual void StopLoop(int source) = 0;
    virtual void ShowAlert(AlertRequest request) = 0;
    virtual void OpenURL(const std::string& url) = 0;
};

}  // namespace engine
