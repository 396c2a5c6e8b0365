#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/engine/Backend.h"
#include "platform/engine/WorkQueue.h"
#include "platform/render/FrameSignature.h"

namespace render {
class SceneRenderer;
}

namespace sdl {

struct WindowOptions {
    std::string title = "Tallyhop Slate";
    int width = 1280;  // window size in screen points; the picture may have more pixels (high DPI)
    int height = 720;
    // The window cannot be made smaller: below it the buttons would be too small to touch.
    int minWidth = 480;
    int minHeight = 480;
    bool fullscreen = false;  // the whole display the window is on, no mode change
    bool vsync = true;
};

// The desktop (and Android) backend: a resizable high-DPI window drawn by SDL's GPU renderer,
// or its software renderer where there is no GPU (on a Linux desktop without a GPU device,
// OpenGL would only be a software rasteriser too, so SDL's software renderer is taken at once
// and OpenGL is never loaded); mouse and touch (the mouse and the first
// finger are pointer 0, further fingers 1, 2, ...), Escape and the Android back key as
// engine::Key::Escape, sounds through SDL_mixer, the native message box and URL opener.
// Screen sizes and pointer positions are in picture pixels. Game time is wall time, at most
// 0.1 s a frame. A looping sound (the music) is decoded on a work queue and starts in the
// first frame after it is ready, so start-up does not wait for it; one-shot sounds play at once.
class SdlBackend : public engine::Backend {
public:
    // Null, with `error` saying why, when there is no display or no renderer at all. Without
    // audio the window still opens (one log line, no sound).
    static std::unique_ptr<SdlBackend> Create(const WindowOptions& options, std::string& error);
    // SDL's per-user folder for the app's writable data (created), or none.
    static std::optional<std::filesystem::path> PrefPath();
    // Whether `devices` (the system's /dev) holds a GPU: a DRM node folder or an NVIDIA device.
    static bool HasGpuDevice(const std::filesystem::path& devices);

    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    std::vector<engine::InputEvent> PollEvents() override;
    double FrameDelta() override;
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    void Render(engine::Engine& engine) override;
    void PlayOneShot(const engine::AudioClip& clip) override;
    void PlayLoop(int source, const engine::AudioClip& clip, bool loop) override;
    void StopLoop(int source) override;
    void ShowAlert(engine::AlertRequest request) override;
    void OpenURL(const std::string& url) override;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    render::SceneRenderer& scene() { return *scene_; }
    bool software() const { return software_; }
    bool hasAudio() const { return audio_; }
    // Frames drawn and presented; a frame that would look like the last one is neither.
    uint64_t framesPresented() const { return presented_; }

private:
    SdlBackend() = default;
    void UpdateSize();
    void KeepMinimumSize();
    engine::InputEvent Pointer(engine::InputEvent::Type type, int id, float x, float y) const;
    int FingerPointer(SDL_FingerID finger, bool down);
    void ShowPendingAlert();
    void OpenAudio();
    Mix_Chunk* Chunk(const engine::AudioClip& clip);
    Mix_Chunk* ChunkOf(const std::string& file);
    void Warn(const std::string& key, const std::string& line);
    void StartReadyLoops();
    // Starts decoding `file` on the decode queue unless it is decoded or being decoded.
    void DecodeAside(const std::string& file);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<render::SceneRenderer> scene_;
    bool software_ = false;
    bool vsync_ = false;
    bool audio_ = false;
    bool audioLater_ = false;  // opened at the first touch, click or key (in a browser)
    bool gestured_ = false;
    bool paused_ = false;
    int width_ = 0, height_ = 0;
    int minWidth_ = 0, minHeight_ = 0;  // window points
    uint64_t lastCounter_ = 0;
    uint64_t frameStart_ = 0;
    // The signature of the picture on screen; a frame that would look the same is not drawn.
    render::FrameSignature signature_;
    uint64_t shown_ = 0;
    bool redraw_ = true;
    uint64_t presented_ = 0;  // the window's pixels may be gone (exposed, resized, device reset)
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    std::deque<engine::AlertRequest> alerts_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<int, int> loopChannels_;  // source -> mixer channel
    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        std::string error;  // SDL keeps its error text per thread
    };
    struct Decoding {
        std::atomic<bool> ready{false};  // set by the decode job once `decoded` is written
        Decoded decoded;
    };
    std::map<std::string, std::shared_ptr<Decoding>> loading_;  // file -> its decoding
    engine::WorkQueue decodes_;                                 // the music's decoding, kept off the frame
    struct PendingLoop {
        std::string file;
        bool loop = true;
    };
    std::map<int, PendingLoop> pendingLoops_;  // source -> what it plays once decoded
    std::set<std::string> warned_;
};

}  // namespace sdl
