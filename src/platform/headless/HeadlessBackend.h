#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Backend.h"

namespace headless {

// The deterministic backend: a fixed time step, input pushed by a script or a test, nothing
// shown or heard. Rendering goes to an optional hook (offscreen pictures).
class HeadlessBackend : public engine::Backend {
public:
    HeadlessBackend(int width = 1280, int height = 720, double fps = 60.0);

    void Push(const engine::InputEvent& e) { queue_.push_back(e); }
    void SetFps(double fps) { step_ = 1.0 / fps; }
    double step() const { return step_; }
    void SetSize(int w, int h) { width_ = w; height_ = h; }
    void SetRenderHook(std::function<void(engine::Engine&)> hook) { renderHook_ = std::move(hook); }

    // The open native alert, if any; answering it runs its callback.
    const engine::AlertRequest* openAlert() const { return alert_ ? &*alert_ : nullptr; }
    void AnswerAlert(const std::string& buttonText);  // throws InvalidOperationError
    // Acts as a platform whose native dialogs cannot be shown: each one fails with `why`.
    void FailAlerts(std::string why) { alertFailure_ = std::move(why); }

    std::vector<engine::InputEvent> PollEvents() override;
    double FrameDelta() override { return step_; }
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    void Render(engine::Engine& engine) override;
    void PlayOneShot(const engine::AudioClip&) override {}
    void PlayLoop(int, const engine::AudioClip&, bool) override {}
    void StopLoop(int) override {}
    void ShowAlert(engine::AlertRequest request) override;
    void OpenURL(const std::string&) override {}

private:
    int width_, height_;
    double step_;
    std::vector<engine::InputEvent> queue_;
    std::optional<engine::AlertRequest> alert_;
    std::optional<std::string> alertFailure_;
    std::function<void(engine::Engine&)> renderHook_;
};

}  // namespace headless
