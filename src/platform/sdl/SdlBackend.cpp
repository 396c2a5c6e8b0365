#include "platform/sdl/SdlBackend.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlatformLog.h"
#include "platform/render/FrameSignature.h"
#include "platform/render/SceneRenderer.h"
#include "platform/sdl/AlsaMessages.h"

namespace sdl {
namespace {
constexpr double kMaxDelta = 0.1;
constexpr double kFallbackFrame = 1.0 / 60.0;
}  // namespace

std::optional<std::filesystem::path> SdlBackend::PrefPath() {
    char* p = SDL_GetPrefPath("Tallyhop", "Slate");
    if (!p) return std::nullopt;
    std::filesystem::path path(p);
    SDL_free(p);
    return path;
}

bool SdlBackend::HasGpuDevice(const std::filesystem::path& devices) {
    std::error_code ec;
    return std::filesystem::exists(devices / "dri", ec) || std::filesystem::exists(devices / "nvidia0", ec);
}

namespace {
// The display the user is at: the one under the mouse pointer, else the first.
int DisplayUnderMouse() {
    int mx = 0, my = 0;
    SDL_GetGlobalMouseState(&mx, &my);
    const SDL_Point at{mx, my};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(d, &r) == 0 && SDL_PointInRect(&at, &r)) return d;
    }
    return 0;
}

// Without a GPU device OpenGL would be Mesa's software rasteriser, and loading it takes about
// 100 ms; SDL's own software renderer draws the same pixels. A renderer the user names wins.
bool DrawInSoftware() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return (!named || !*named) && !SdlBackend::HasGpuDevice("/dev");
#else
    return false;
#endif
}
}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(const WindowOptions& options, std::string& error) {
    // Touch and mouse are kept apart: SDL must not copy one into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height};
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // The display's own bounds as well, so the window covers it where no window manager
        // carries out the full-screen request.
        SDL_Rect display;
        if (SDL_GetDisplayBounds(DisplayUnderMouse(), &display) == 0) place = display;
    }
    b->window_ = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!b->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;  // the destructor closes SDL again
    }
#ifndef __EMSCRIPTEN__
    // (In a browser the page's size is the device's, a phone's 640x360 among them.)
    SDL_SetWindowMinimumSize(b->window_, options.minWidth, options.minHeight);
    b->minWidth_ = options.minWidth;
    b->minHeight_ = options.minHeight;
#endif
    if (DrawInSoftware()) {
        // The window's pixels then go to the display as they are, not through an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (b->renderer_) engine::PlatformLog::Warn("no GPU device; drawing in software");
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (options.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, rflags);
    if (!b->renderer_) {
        engine::PlatformLog::Warn(std::string("no GPU renderer (") + SDL_GetError() + "); drawing in software");
        b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!b->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(b->renderer_, &info);
    b->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // SDL's software renderer claims vsync but never waits for the display.
    b->vsync_ = !b->software_ && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    b->scene_ = std::make_unique<render::SceneRenderer>(b->renderer_);
    // SDL's software renderer draws into the window's surface, which keeps its pixels from
    // one present to the next; accelerated back buffers do not, so they are drawn whole.
    b->scene_->KeepsPixels(b->software_);
    b->UpdateSize();

#ifdef __EMSCRIPTEN__
    // Opening the page's audio and decoding the music are a large part of its start, and a
    // browser plays no sound before a touch anyway: both wait for the first one.
    b->audioLater_ = true;
#else
    b->OpenAudio();
#endif
    return b;
}

void SdlBackend::OpenAudio() {
    // The mixer keeps every sound decoded in its own format: at the sounds' rate (16-bit,
    // 22.05 kHz) the music takes twice its file's size; a device SDL was free to open at
    // 48 kHz float took sixteen times, over 8 MB. SDL converts the mix for the hardware.
    constexpr int kSoundRate = 22050;
    AlsaMessages::Capture();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudioDevice(kSoundRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        const auto alsa = AlsaMessages::Last();
        engine::PlatformLog::Warn(std::string("no sound: ") + Mix_GetError() + (alsa.empty() ? "" : " (" + alsa + ")"));
    } else {
        audio_ = true;
        Mix_AllocateChannels(16);
    }
}

SdlBackend::~SdlBackend() {
    decodes_.Wait();
    for (auto& [file, decoding] : loading_) chunks_[file] = decoding->decoded.chunk;
    if (audio_) {
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlBackend::Warn(const std::string& key, const std::string& line) {
    if (warned_.insert(key).second) engine::PlatformLog::Warn(line);
}

void SdlBackend::UpdateSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
        width_ = w;
        height_ = h;
    }
}

void SdlBackend::KeepMinimumSize() {
    // A window manager keeps to the minimum; without one, a resize request may still go below it.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w < minWidth_ || h < minHeight_) SDL_SetWindowSize(window_, std::max(w, minWidth_), std::max(h, minHeight_));
}

double SdlBackend::FrameDelta() {
    const uint64_t now = SDL_GetPerformanceCounter();
    frameStart_ = now;
    if (lastCounter_ == 0) {
        lastCounter_ = now;
        return kFallbackFrame;
    }
    const double dt = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    return std::clamp(dt, 0.0, kMaxDelta);
}

engine::InputEvent SdlBackend::Pointer(engine::InputEvent::Type type, int id, float x, float y) const {
    engine::InputEvent e;
    e.type = type;
    e.pointer = id;
    e.x = x;
    e.y = y;
    return e;
}

int SdlBackend::FingerPointer(SDL_FingerID finger, bool down) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!down) return -1;
    // The first finger is the primary pointer; others take the lowest free id from 1, and
    // pointer 0 stays free until every finger is up.
    int id = (fingers_.empty() && !mouseDown_) ? 0 : 1;
    auto taken = [&](int candidate) {
        return std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& kv) { return kv.second == candidate; });
    };
    while (taken(id)) ++id;
    fingers_[finger] = id;
    return id;
}

std::vector<engine::InputEvent> SdlBackend::PollEvents() {
    using Type = engine::InputEvent::Type;
    std::vector<engine::InputEvent> out;
    // A new window size arrives with the events: read it once they are in, else the frame a
    // resize lands in is laid out for the old size and drawn at the new one.
    SDL_PumpEvents();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    UpdateSize();
    // Mouse positions come in window points; the engine works in picture pixels.
    const float sx = ww > 0 ? static_cast<float>(width_) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(height_) / static_cast<float>(wh) : 1.0f;
    auto pause = [&](bool p) {
        if (p == paused_) return;
        paused_ = p;
        engine::InputEvent e;
        e.type = p ? Type::Pause : Type::Resume;
        out.push_back(e);
    };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // The end of a touch, a click or a key lets the page start sound.
        if (ev.type == SDL_MOUSEBUTTONUP || ev.type == SDL_FINGERUP || ev.type == SDL_KEYUP) gestured_ = true;
        switch (ev.type) {
            case SDL_QUIT: {
                engine::InputEvent e;
                e.type = Type::Quit;
                out.push_back(e);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = ev.type == SDL_MOUSEBUTTONDOWN;
                out.push_back(Pointer(mouseDown_ ? Type::PointerDown : Type::PointerUp, 0,
                                      static_cast<float>(ev.button.x) * sx, static_cast<float>(ev.button.y) * sy));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                out.push_back(Pointer(Type::PointerMove, 0, static_cast<float>(ev.motion.x) * sx,
                                      static_cast<float>(ev.motion.y) * sy));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const int id = FingerPointer(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
                if (id < 0) break;
                const Type t = ev.type == SDL_FINGERDOWN ? Type::PointerDown
                               : ev.type == SDL_FINGERUP ? Type::PointerUp
                                                         : Type::PointerMove;
                out.push_back(Pointer(t, id, ev.tfinger.x * static_cast<float>(width_),
                                      ev.tfinger.y * static_cast<float>(height_)));
                if (ev.type == SDL_FINGERUP) fingers_.erase(ev.tfinger.fingerId);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (ev.key.repeat) break;
                const SDL_Keycode k = ev.key.keysym.sym;
                engine::InputEvent e;
                if (k == SDLK_ESCAPE || k == SDLK_AC_BACK)
                    e.key = engine::Key::Escape;
                else if (k == SDLK_RETURN || k == SDLK_KP_ENTER)
                    e.key = engine::Key::Enter;
                else
                    break;
                e.type = ev.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp;
                out.push_back(e);
                break;
            }
            case SDL_APP_WILLENTERBACKGROUND: pause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: pause(false); break;
            case SDL_WINDOWEVENT:
                redraw_ = true;
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) KeepMinimumSize();
                if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) pause(true);
                if (ev.window.event == SDL_WINDOWEVENT_RESTORED) pause(false);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                scene_->Forget();
                redraw_ = true;
                break;
            default: break;
        }
    }
    UpdateSize();  // a resize of our own (the minimum size) may have landed meanwhile
    StartReadyLoops();
    ShowPendingAlert();
    return out;
}

void SdlBackend::Render(engine::Engine& engine) {
    const uint64_t signature = signature_.Next(engine);
    const bool same = signature == shown_ && !redraw_;
    if (!same) {
        if (redraw_) scene_->RedrawAll();  // exposed, resized, or a lost device
        scene_->Draw(engine);
        SDL_RenderPresent(renderer_);
        shown_ = signature;
        redraw_ = false;
        ++presented_;
    }
#ifndef __EMSCRIPTEN__
    // Without a present (nothing changed) or without vsync nothing paces the loop: do not spin
    // faster than 60 frames a second. (In a browser the animation frames pace it, and
    // SDL_Delay would only spin.)
    if (same || !vsync_) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart_) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < kFallbackFrame) SDL_Delay(static_cast<Uint32>((kFallbackFrame - spent) * 1000.0));
    }
#endif
}

Mix_Chunk* SdlBackend::Chunk(const engine::AudioClip& clip) { return ChunkOf(clip.file.string()); }

Mix_Chunk* SdlBackend::ChunkOf(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Decoded d;
    if (auto it = loading_.find(file); it != loading_.end()) {  // being decoded: wait for it
        if (!it->second->ready) decodes_.Wait();
        d = it->second->decoded;
        loading_.erase(it);
    } else {
        d.chunk = Mix_LoadWAV(file.c_str());
        if (!d.chunk) d.error = Mix_GetError();
    }
    if (!d.chunk) Warn("sound:" + file, "cannot play the sound '" + file + "': " + d.error);
    chunks_[file] = d.chunk;
    return d.chunk;
}

void SdlBackend::StartReadyLoops() {
#ifdef __EMSCRIPTEN__
    if (audioLater_) {
        if (!gestured_) return;
        audioLater_ = false;
        OpenAudio();
        return;  // the music is decoded at the next frame: two short waits, not one long one
    }
    if (!audio_) {
        pendingLoops_.clear();
        return;
    }
#endif
    for (const auto& [source, pending] : pendingLoops_) DecodeAside(pending.file);
    for (auto it = loading_.begin(); it != loading_.end();) {
        if (!it->second->ready) {
            ++it;
            continue;
        }
        const Decoded d = it->second->decoded;
        if (!d.chunk) Warn("sound:" + it->first, "cannot play the sound '" + it->first + "': " + d.error);
        chunks_[it->first] = d.chunk;
        it = loading_.erase(it);
    }
    for (auto it = pendingLoops_.begin(); it != pendingLoops_.end();) {
        const auto chunk = chunks_.find(it->second.file);
        if (chunk == chunks_.end()) {
            ++it;
            continue;
        }
        const int channel = chunk->second ? Mix_PlayChannel(-1, chunk->second, it->second.loop ? -1 : 0) : -1;
        if (channel >= 0) loopChannels_[it->first] = channel;
        it = pendingLoops_.erase(it);
    }
}

void SdlBackend::DecodeAside(const std::string& file) {
    if (chunks_.count(file) || loading_.count(file)) return;
    auto decoding = std::make_shared<Decoding>();
    loading_[file] = decoding;
    decodes_.Queue(
        [decoding, file] {
            decoding->decoded.chunk = Mix_LoadWAV(file.c_str());
            if (!decoding->decoded.chunk) decoding->decoded.error = Mix_GetError();
            decoding->ready = true;
            return true;
        },
        nullptr);
}

void SdlBackend::PlayOneShot(const engine::AudioClip& clip) {
    if (!audio_) return;
    if (Mix_Chunk* c = Chunk(clip)) Mix_PlayChannel(-1, c, 0);
}

void SdlBackend::PlayLoop(int source, const engine::AudioClip& clip, bool loop) {
    if (!audio_ && !audioLater_) return;
    StopLoop(source);
    const std::string file = clip.file.string();
    pendingLoops_[source] = {file, loop};
    StartReadyLoops();  // starts the decoding, or plays it at once when it is decoded already
}

void SdlBackend::StopLoop(int source) {
    pendingLoops_.erase(source);
    auto it = loopChannels_.find(source);
    if (it == loopChannels_.end()) return;
    const int channel = it->second;
    loopChannels_.erase(it);
    // The channel may have finished and been taken by another sound since.
    bool ours = Mix_Playing(channel) != 0;
    for (const auto& [other, ch] : loopChannels_) ours = ours && ch != channel;
    if (audio_ && ours) Mix_HaltChannel(channel);
}

void SdlBackend::ShowAlert(engine::AlertRequest request) { alerts_.push_back(std::move(request)); }

void SdlBackend::ShowPendingAlert() {
    if (alerts_.empty()) return;
    engine::AlertRequest request = std::move(alerts_.front());
    alerts_.pop_front();
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        Uint32 flags = 0;
        if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i + 1 == request.buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, static_cast<int>(i), request.buttons[i].shown.c_str()});
    }
    const SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                  window_,
                                  request.title.shown.c_str(),
                                  request.message.shown.c_str(),
                                  static_cast<int>(buttons.size()),
                                  buttons.data(),
                                  nullptr};
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        const std::string why = SDL_GetError();
        Warn("alert", "cannot show the dialog '" + request.title.source + "': " + why);
        if (!request.onFailed) return;
        auto failed = std::move(request.onFailed);
        if (auto* e = engine::Engine::Current())
            e->PostToMainThread([failed, why] { failed(why); });
        else
            failed(why);
        return;
    }
    // Closed without a button: no answer.
    if (chosen < 0 || !request.onChosen) return;
    // The answer runs with the frame's main-thread work, not inside the event poll.
    auto answer = std::move(request.onChosen);
    if (auto* e = engine::Engine::Current())
        e->PostToMainThread([answer, chosen] { answer(chosen); });
    else
        answer(chosen);
    // The dialog held the loop: that wait is not game time.
    lastCounter_ = SDL_GetPerformanceCounter();
}

void SdlBackend::OpenURL(const std::string& url) {
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_OpenURL(url.c_str()) != 0) engine::PlatformLog::Warn("cannot open '" + url + "': " + SDL_GetError());
#else
    engine::PlatformLog::Warn("cannot open '" + url + "': this SDL has no URL opener");
#endif
}

}  // namespace sdl
