#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputEvent.h"
#include "platform/engine/LineRenderer.h"
#include "platform/render/Offscreen.h"
#include "platform/render/SceneRenderer.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/ui/Sprite.h"
#include "support/TempFolder.h"

using engine::InputEvent;
using Type = engine::InputEvent::Type;

namespace {

// The real backend on SDL's dummy video and audio drivers: no display needed.
std::unique_ptr<sdl::SdlBackend> Open() {
    // SDL reads these when its subsystems start, so they must be set before Create. The final 1
    // overwrites an existing value, such as the bogus driver name another test leaves behind.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto b = sdl::SdlBackend::Create({}, error);
    // EXPECT does not end the test, so a null pointer can be returned; callers stop on it with
    // ASSERT_TRUE.
    EXPECT_TRUE(b) << error;
    return b;
}

// SDL_PushEvent copies the event into its queue, so the address of a parameter is enough.
void Push(SDL_Event e) { SDL_PushEvent(&e); }

// SDL gives touch positions as fractions of the window, 0 to 1, unlike the mouse's pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

struct Seen {
    Type type;
    int pointer;
    float x, y;
};

// Keeps the order of arrival and drops other event types, so stray window events do not upset the
// counts.
std::vector<Seen> Pointers(const std::vector<InputEvent>& events) {
    std::vector<Seen> out;
    for (const auto& e : events)
        if (e.type == Type::PointerDown || e.type == Type::PointerMove || e.type == Type::PointerUp)
            out.push_back({e.type, e.pointer, e.x, e.y});
    return out;
}

// A finger drawing while the window is resized: every frame the stroke grows by a point, and
// the resize lands inside a frame, after the backend has read the window's size (as a window
// manager's may), so that frame is drawn at a size it was not laid out for.
struct DrawWhileResizing : engine::Component {
    SDL_Window* window = nullptr;
    engine::LineRenderer* stroke = nullptr;
    int width = 0, height = 0;
    void Update() override {
        if (!stroke) return;
        const int n = stroke->positionCount();
        stroke->positionCount(n + 1);
        stroke->SetPosition(n, {-1.0f + 0.02f * static_cast<float>(n), -0.5f + 0.01f * static_cast<float>(n % 7), 0});
        if (width > 0) SDL_SetWindowSize(window, width, height);
        width = 0;
    }
};

}  // namespace

TEST(SdlBackend, WithoutADisplayCreateSaysWhyInsteadOfThrowing) {
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    std::string error;
    std::unique_ptr<sdl::SdlBackend> b;
    EXPECT_NO_THROW(b = sdl::SdlBackend::Create({}, error));
    EXPECT_FALSE(b);
    EXPECT_NE(error.find("cannot open a window"), std::string::npos) << error;
}

TEST(SdlBackend, MouseAndFingersBecomePointers) {
    auto b = Open();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->ScreenWidth(), 1280);
    EXPECT_EQ(b->ScreenHeight(), 720);
    b->PollEvents();  // window events of the start

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 200;
    Push(down);
    SDL_Event touchMouse = down;  // SDL's copy of a touch: ignored, the finger itself counts
    touchMouse.button.which = SDL_TOUCH_MOUSEID;
    Push(touchMouse);
    // Copied from the real press, not from touchMouse, so it does not carry the touch mouse id and
    // must come through.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    Push(up);
    auto seen = Pointers(b->PollEvents());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, Type::PointerDown);
    EXPECT_EQ(seen[0].pointer, 0);
    EXPECT_FLOAT_EQ(seen[0].x, 100);
    EXPECT_FLOAT_EQ(seen[0].y, 200);
    EXPECT_EQ(seen[1].type, Type::PointerUp);

    // First finger draws (pointer 0); a second finger gets 1; while it stays down a new
    // finger gets 2, and once all are up the next first finger is 0 again.
    Push(Finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f));
    Push(Finger(SDL_FINGERDOWN, 12, 0.25f, 0.75f));
    Push(Finger(SDL_FINGERMOTION, 11, 0.5f, 0.25f));
    Push(Finger(SDL_FINGERUP, 11, 0.5f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 13, 0.1f, 0.1f));
    Push(Finger(SDL_FINGERUP, 12, 0.25f, 0.75f));
    Push(Finger(SDL_FINGERUP, 13, 0.1f, 0.1f));
    Push(Finger(SDL_FINGERDOWN, 14, 0.9f, 0.9f));
    seen = Pointers(b->PollEvents());
    ASSERT_EQ(seen.size(), 8u);
    // In order: 11 down, 12 down, 11 moves, 11 up, 13 down, 12 up, 13 up, 14 down. A lifted finger
    // still reports the number it was given, and 0 is not handed out again while 12 or 13 is down.
    const int ids[] = {0, 1, 0, 0, 2, 1, 2, 0};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(seen[i].pointer, ids[i]) << "event " << i;
    // Fractions are scaled by the window size: 0.5 * 1280 = 640, 0.5 * 720 = 360, and below 0.25 *
    // 720 = 180.
    EXPECT_FLOAT_EQ(seen[0].x, 640);
    EXPECT_FLOAT_EQ(seen[0].y, 360);
    EXPECT_FLOAT_EQ(seen[2].y, 180);
}

TEST(SdlBackend, EscapeAndTheBackKeyAreEscapeOnceEach) {
    auto b = Open();
    ASSERT_TRUE(b);
    b->PollEvents();
    Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    Push(Key(SDL_KEYDOWN, SDLK_ESCAPE, true));  // held: repeats are no new presses
    Push(Key(SDL_KEYUP, SDLK_ESCAPE));
    Push(Key(SDL_KEYDOWN, SDLK_AC_BACK));
    Push(Key(SDL_KEYDOWN, SDLK_a));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    std::vector<std::pair<Type, engine::Key>> got;
    for (const auto& e : b->PollEvents())
        if (e.type == Type::KeyDown || e.type == Type::KeyUp || e.type == Type::Quit) got.push_back({e.type, e.key});
    // Six events go in and four come out: the repeat and the letter key give none. The back key
    // was only pressed, so no KeyUp follows its KeyDown.
    const std::vector<std::pair<Type, engine::Key>> want = {{Type::KeyDown, engine::Key::Escape},
                                                            {Type::KeyUp, engine::Key::Escape},
                                                            {Type::KeyDown, engine::Key::Escape},
                                                            {Type::Quit, engine::Key::Unknown}};
    EXPECT_EQ(got, want);
}

TEST(SdlBackend, DrawsTheSceneIntoTheWindowAndTimesFramesByTheClock) {
    auto owned = Open();
    ASSERT_TRUE(owned);
    // The engine takes ownership on the next line; this plain pointer stays usable only as long as
    // the engine lives.
    auto* b = owned.get();
    engine::Engine engine(std::move(owned));
    {
        engine::Engine::BuildScope scope(engine);
        auto* cam = engine.Create("UICamera")->AddComponent<engine::Camera>();
        // Half the view height in world units: 720 rows show 720 units, so one unit is one pixel
        // and the swatch is 200 pixels wide.
        cam->orthographicSize(360);
        cam->clearsScreen(true);
        cam->backgroundColor({0, 0, 1, 1});
        auto* s = engine.Create("Swatch")->AddComponent<ui::Sprite>();
        s->spriteName("white");
        s->width(200);
        s->height(200);
        s->color({1, 0, 0, 1});
    }
    engine.RunFrame();
    // Read back before the next present: the centre is the red swatch, a corner the clear colour.
    b->scene().Draw(engine);
    auto pixel = [&](int x, int y) {
        Uint8 p[4] = {};
        SDL_Rect r{x, y, 1, 1};
        // RGBA32 names the byte order in memory, so p[0] is red on any machine. The pitch of 4 is
        // one pixel's row.
        SDL_RenderReadPixels(b->sdlRenderer(), &r, SDL_PIXELFORMAT_RGBA32, p, 4);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(640, 360), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(10, 10), (std::vector<int>{0, 0, 255}));

    SDL_Delay(30);
    const double dt = b->FrameDelta();
    // The lower bound sits a little under the 30 ms slept to allow for timer slack.
    EXPECT_GE(dt, 0.025);
    EXPECT_LE(dt, 0.1);
    SDL_Delay(150);
    EXPECT_DOUBLE_EQ(b->FrameDelta(), 0.1) << "a long stall is clamped";

    // The software renderer claims vsync but does not wait: the backend paces it to 60 a second.
    ASSERT_TRUE(b->software());
    const Uint64 start = SDL_GetPerformanceCounter();
    for (int i = 0; i < 3; ++i) engine.RunFrame();
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    // Three frames at 60 a second take 50 ms; asking for 45 ms leaves room for rounding but still
    // fails if frames run unpaced.
    EXPECT_GE(spent, 3 * 0.015);
}

TEST(SdlBackend, AFrameThatWouldLookTheSameIsNotDrawnAgain) {
    auto owned = Open();
    ASSERT_TRUE(owned);
    auto* b = owned.get();
    engine::Engine engine(std::move(owned));
    ui::Sprite* s;
    {
        engine::Engine::BuildScope scope(engine);
        engine.Create("UICamera")->AddComponent<engine::Camera>()->orthographicSize(360);
        s = engine.Create("Swatch")->AddComponent<ui::Sprite>();
        s->spriteName("white");
    }
    for (int i = 0; i < 3; ++i) engine.RunFrame();
    // Only the first of the three frames is presented, as nothing changed before the other two.
    EXPECT_EQ(b->framesPresented(), 1u);
    s->color({1, 0, 0, 1});
    engine.RunFrame();
    EXPECT_EQ(b->framesPresented(), 2u) << "a tint change is drawn";
    s->gameObject()->localPosition({5, 0, 0});
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_EQ(b->framesPresented(), 3u) << "a move is drawn once";
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    // The scene itself is unchanged here, so the extra present can come only from the window
    // event.
    Push(exposed);
    engine.RunFrame();
    EXPECT_EQ(b->framesPresented(), 4u) << "an exposed window is drawn again";
}

TEST(SdlBackend, AnUnshowableDialogOrSoundIsNoCrash) {
    auto b = Open();
    ASSERT_TRUE(b);
    bool answered = false;
    std::string failure;
    // Exactly one of the two callbacks is expected: the answer stays unset and the failure text is
    // filled by the time PollEvents returns.
    b->ShowAlert({"Quit", "Do you want to quit the game?", {"Yes", "No"}, [&](int) { answered = true; },
                  [&](const std::string& why) { failure = why; }});
    EXPECT_NO_THROW(b->PollEvents());  // the dummy driver has no message box
    EXPECT_FALSE(answered);
    EXPECT_FALSE(failure.empty()) << "the caller learns that the dialog was not shown";
    engine::AudioClip missing{"Sounds/none", "/nonexistent/none.wav"};
    EXPECT_NO_THROW(b->PlayOneShot(missing));
    EXPECT_NO_THROW(b->PlayLoop(1, missing, true));
    EXPECT_NO_THROW(b->StopLoop(1));
}

// A sound device that cannot be opened: ALSA's own lines stay off the terminal, and the
// program's one line says what failed, with ALSA's reason.
TEST(SdlBackend, ASoundDeviceThatCannotOpenIsOneLineOfOurs) {
    const TempFolder dir("slate-stderr-");
    const auto errFile = (dir.Path() / "stderr").string();
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    FILE* capture = std::fopen(errFile.c_str(), "w");
    ASSERT_TRUE(capture);
    dup2(fileno(capture), STDERR_FILENO);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "nosuchdevice", 1);
    std::string error;
    auto b = sdl::SdlBackend::Create({}, error);
    b.reset();
    unsetenv("AUDIODEV");
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(capture);
    ASSERT_TRUE(error.empty()) << error;

    std::ifstream in(errFile);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string printed = read.str();
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_NE(printed.find("no sound: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("nosuchdevice"), std::string::npos) << "ALSA's reason is in our line: " << printed;
}

TEST(SdlBackend, MusicIsDecodedAsideAndStartsOnceReadyUnlessStoppedBefore) {
    auto b = Open();
    ASSERT_TRUE(b);
    if (!b->hasAudio()) GTEST_SKIP() << "no audio device";
    const auto music = engine::AudioClip::Load("Sounds/Music/ColorBG");
    ASSERT_TRUE(music);
    auto playingAfterFrames = [&] {
        // Polls for at most 200 * 5 ms, about a second, so a sound that never starts fails the
        // check instead of hanging. Channel -1 makes Mix_Playing count all channels.
        for (int i = 0; i < 200 && Mix_Playing(-1) == 0; ++i) {
            b->PollEvents();
            SDL_Delay(5);
        }
        return Mix_Playing(-1);
    };

    // Stopped before it was decoded: it never starts.
    b->PlayLoop(1, *music, true);
    b->StopLoop(1);
    // Leaves time for decoding to finish, so the poll that follows would start the music if the
    // stop had been forgotten.
    SDL_Delay(200);
    b->PollEvents();
    EXPECT_EQ(Mix_Playing(-1), 0);

    b->PlayLoop(1, *music, true);
    EXPECT_EQ(playingAfterFrames(), 1);
    b->StopLoop(1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Decoded now: it starts at once.
    b->PlayLoop(2, *music, true);
    // No PollEvents in between: a clip decoded earlier must not wait for another frame.
    EXPECT_EQ(Mix_Playing(-1), 1);

    // The mixer holds a sound in the device's format: no more than twice the file (stereo at
    // the sound's own rate), not the 16 times of a 48 kHz float device.
    Mix_Chunk* decoded = Mix_LoadWAV(music->file.string().c_str());
    ASSERT_NE(decoded, nullptr) << Mix_GetError();
    // alen is the decoded length in bytes. Mix_LoadWAV converts to the format of the open device,
    // so the backend must still be alive here.
    EXPECT_LE(decoded->alen, 2 * std::filesystem::file_size(music->file));
    Mix_FreeChunk(decoded);
}

TEST(SdlBackend, AGpuDeviceIsADrmFolderOrAnNvidiaNode) {
    // The device folder is a parameter, so a temporary one stands in for /dev and the result does
    // not depend on the machine's hardware.
    const TempFolder folder("slate-dev-");
    const auto& dev = folder.Path();
    std::filesystem::create_directories(dev / "input");
    EXPECT_FALSE(sdl::SdlBackend::HasGpuDevice(dev));
    std::filesystem::create_directories(dev / "dri");
    EXPECT_TRUE(sdl::SdlBackend::HasGpuDevice(dev));
    // With dri gone, the next check can pass only through the nvidia0 node.
    std::filesystem::remove_all(dev / "dri");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // check; an ordinary file is enough.
    std::ofstream(dev / "nvidia0").put('\n');
    EXPECT_TRUE(sdl::SdlBackend::HasGpuDevice(dev));
}

// The window keeps its stroke layers from frame to frame and draws only what changed; after
// each resize the strokes must look exactly as a fresh start at that size draws them.
TEST(SdlBackend, AfterEachResizeTheStrokesAreThoseOfAFreshStartAtThatSize) {
    auto owned = Open();
    ASSERT_TRUE(owned);
    auto* b = owned.get();
    ASSERT_TRUE(b->software()) << "the dummy driver draws in software, which keeps the window's pixels";
    engine::Engine engine(std::move(owned));
    DrawWhileResizing* resize = nullptr;
    {
        engine::Engine::BuildScope scope(engine);
        auto* cam = engine.Create("MyCamera")->AddComponent<engine::Camera>();
        cam->orthographicSize(1);
        cam->clearsScreen(true);
        cam->backgroundColor({0.1f, 0.3f, 0.2f, 1});
        resize = engine.Create("Finger")->AddComponent<DrawWhileResizing>();
        resize->window = b->window();
        const std::vector<std::vector<engine::Vec3>> strokes = {
            {{-1.5f, 0.6f, 0}, {1.5f, 0.6f, 0}},
            {{-1.2f, -0.8f, 0}, {0, 0.2f, 0}, {1.2f, -0.8f, 0}},
            {{-0.4f, -0.2f, 0}},  // a dab
            {},                   // the one being drawn
        };
        for (const auto& points : strokes) {
            auto* line = engine.Create("Line")->AddComponent<engine::LineRenderer>();
            line->sortingLayerName("foreground");
            line->startWidth(0.042f);
            line->endWidth(0.042f);
            line->startColor({1, 1, 0, 1});
            line->endColor({1, 1, 0, 1});
            line->positionCount(static_cast<int>(points.size()));
            for (size_t i = 0; i < points.size(); ++i) line->SetPosition(static_cast<int>(i), points[i]);
            resize->stroke = line;
        }
    }
    for (int i = 0; i < 3; ++i) engine.RunFrame();

    // The window's pixels against a fresh renderer's picture of the same scene.
    auto matchesAFreshStart = [&] {
        const int w = b->ScreenWidth(), h = b->ScreenHeight();
        std::vector<uint8_t> window(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        ASSERT_EQ(SDL_RenderReadPixels(b->sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, window.data(), w * 4), 0)
            << SDL_GetError();
        render::Offscreen fresh;
        const auto& want = fresh.Capture(engine);
        ASSERT_EQ(want.rgba.size(), window.size());
        int differing = 0, yellow = 0;
        for (size_t i = 0; i < window.size(); i += 4) {
            bool differs = false;
            for (size_t k = 0; k < 3; ++k) differs = differs || std::abs(window[i + k] - want.rgba[i + k]) > 48;
            differing += differs ? 1 : 0;
            yellow += window[i] > 200 && window[i + 2] < 90 ? 1 : 0;
        }
        EXPECT_GT(yellow, 1000) << "the strokes are on the window";
        EXPECT_EQ(differing, 0);
    };
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{800, 600}, {600, 700}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        resize->width = w;
        resize->height = h;
        for (int i = 0; i < 3; ++i) engine.RunFrame();
        ASSERT_EQ(b->ScreenWidth(), w);
        ASSERT_EQ(b->ScreenHeight(), h);
        matchesAFreshStart();
        EXPECT_GE(resize->stroke->positionCount(), 3) << "the stroke being drawn went on growing";
    }
    // Undo after the resizes: the layer goes back to the copy taken at this size when the last
    // stroke began, then (no copy for the dab's start) is filled anew.
    for (const char* undone : {"the stroke drawn through the resizes", "the dab"}) {
        SCOPED_TRACE(undone);
        auto* last = engine.sceneRoot()->children().back().get();
        resize->stroke = nullptr;
        engine.Destroy(last);
        for (int i = 0; i < 2; ++i) engine.RunFrame();
        matchesAFreshStart();
    }
}
