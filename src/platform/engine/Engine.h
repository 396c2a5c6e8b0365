#pragma once
#include <functional>
#include <memory>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/EventRecord.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Routine.h"

namespace engine {

class Camera;
class FrameTicker;

// The world: the scene tree, the game clock, input and the frame loop. One is current at a time.
class Engine {
public:
    explicit Engine(std::unique_ptr<Backend> backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();       // throws InvalidOperationError when there is none
    static Engine* Current();   // or null

    Backend& backend() { return *backend_; }
    Input& input() { return input_; }

    // Objects. A new object without a parent goes to the loaded scene's root.
    GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    void Destroy(GameObject* object, double delaySeconds = 0);
    void DontDestroyOnLoad(GameObject* object);
    GameObject* Find(const std::string& name) const;  // loaded scene, then the persistent root
    GameObject* sceneRoot() const { return sceneRoot_.get(); }
    // Every camera attached in this engine, in creation order; some may be gone.
    const std::vector<std::weak_ptr<Camera>>& cameras() const { return cameras_; }
    GameObject* persistentRoot() const { return persistentRoot_.get(); }

    // While a build scope is open (scene builders, templates), components are created without
    // their created/enabled calls; those run in creation order when the outermost scope closes,
    // after the builder has set every field.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e);
        ~BuildScope() noexcept(false);
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    private:
        Engine& engine_;
    };

    // The frame loop.
    void RunFrame();
    double time() const { return time_; }
    // The clock of the timed routine running now (the deadline it woke at), else time(): what
    // a routine starts begins on the routine's beat, not a frame late.
    double routineTime() const { return resuming_ ? resuming_->now : time_; }
    double deltaTime() const { return deltaTime_; }
    long long frameCount() const { return frame_; }
    int screenWidth() const { return backend_->ScreenWidth(); }
    int screenHeight() const { return backend_->ScreenHeight(); }
    // Pixels at the screen's edges that the platform keeps for itself (a notch, a browser's
    // bar): controls stay clear of them. Zero until the platform says otherwise.
    Insets safeAreaInsets() const { return safeAreaInsets_; }
    void safeAreaInsets(Insets value) { safeAreaInsets_ = value; }

    // Routines.
    void StartRoutine(Component* owner, Routine routine);
    void StopRoutines(Component* owner);

    // Scenes.
    void LoadScene(const std::string& name);  // takes effect at the end of the frame
    const std::string& sceneName() const { return sceneName_; }
    void LoadSceneNow(const std::string& name);

    // Quitting and pausing.
    void Quit();
    bool quitRequested() const { return quit_; }
    void SetPaused(bool paused);

    // Work posted from any thread, run at the start of the next frame on the main thread.
    void PostToMainThread(std::function<void()> action);
    // Process-wide work that every engine runs once per frame, right after the posted work
    // (pumping network transfers). A service must never block the frame.
    static void AddFrameService(std::function<void()> service);
    // The layer above that turns this frame's pointers into taps, owned here so the engine need
    // not know it: called right after input, and told when an engine goes away.
    struct PointerDispatch {
        void (*process)(Engine&) = nullptr;
        void (*forget)(const Engine&) = nullptr;
    };
    static void SetPointerDispatch(PointerDispatch dispatch);

    // Observable side effects, in order: {frame, time, kind, ...}.
    void Record(const std::string& kind, std::vector<EventField> fields = {});
    const std::vector<EventRecord>& events() const { return events_; }

    // Runs one of a component's own calls ("Start", "Update", a tap handler...). One that throws
    // is logged with the object's path and the component's type and switched off, and the frame
    // goes on: a child's app should not end on one faulty component. False when it threw.
    template <class F>
    bool Contain(Component& c, const char* call, F&& f) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            SwitchOff(c, call, e.what());
        } catch (...) {
            SwitchOff(c, call, "an error that is not a std::exception");
        }
        return false;
    }

    // Every live component in creation order (dump, rendering).
    template <class F>
    void ForEachObject(F&& f) const {
        for (const auto& c : sceneRoot_->children()) Walk(c.get(), f);
        for (const auto& c : persistentRoot_->children()) Walk(c.get(), f);
    }

private:
    friend class GameObject;
    friend class Component;
    template <class F>
    static void Walk(GameObject* o, F& f) {
        f(o);
        auto kids = o->children();
        for (const auto& c : kids) Walk(c.get(), f);
    }
    void OnAttached(const std::shared_ptr<Component>& c);
    void Awaken(Component& c);
    void SwitchOff(Component& c, const char* call, const std::string& what);
    void Refresh(Component& c);
    void RefreshTree(GameObject& o);
    void DestroyNow(GameObject* object);
    void MarkDestroyed(GameObject& o);
    void RunRoutines();
    void Resume(RoutineState& s, double now);
    void Compact();

    struct RoutineEntry {
        std::weak_ptr<Component> owner;
        Component* ownerRaw = nullptr;
        Routine routine;
        std::unique_ptr<RoutineState> state;
        uint64_t order = 0;
    };
    void ResumeContained(RoutineEntry& r, double now);
    struct PendingDestroy {
        Handle<GameObject> object;
        double due = 0;
    };

    std::unique_ptr<Backend> backend_;
    Insets safeAreaInsets_;
    Engine* previous_ = nullptr;
    Input input_;
    std::shared_ptr<GameObject> sceneRoot_;
    std::shared_ptr<GameObject> persistentRoot_;
    std::vector<std::weak_ptr<Component>> components_;
    size_t compactedComponents_ = 32;  // its size after the last sweep
    std::vector<std::weak_ptr<FrameTicker>> tickers_;
    std::vector<std::weak_ptr<Camera>> cameras_;
    // The frame loop's work, in creation order: components not started yet, and those whose
    // Update may do something. A slate of strokes that only sit there costs it nothing.
    std::vector<std::weak_ptr<Component>> starting_;
    std::vector<std::weak_ptr<Component>> updating_;
    std::vector<std::shared_ptr<Component>> pendingAwake_;
    int buildDepth_ = 0;
    uint64_t nextOrder_ = 1;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineState* resuming_ = nullptr;
    uint64_t nextRoutine_ = 1;
    std::vector<PendingDestroy> destroyQueue_;
    std::string sceneName_;
    std::string pendingScene_;
    bool quit_ = false;
    double time_ = 0;
    double deltaTime_ = 0;
    long long frame_ = 0;
    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadQueue_;
    std::vector<EventRecord> events_;
};

}  // namespace engine
