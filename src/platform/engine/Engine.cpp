/*
 * Keeps the tree of game objects, carries components through their life from Awake to OnDestroy,
 * and runs coroutines and the frame. Attached components enter several lists of weak pointers,
 * which RunFrame walks in a fixed order: input, posted work, Start, Update, routines, tickers,
 * rendering, destruction, scene change. Refresh is the one place that brings a component's enabled
 * state in line with its object. Callbacks may create, destroy or disable things at any point, so
 * loops work on copies or fixed counts and removal is put off. PostToMainThread and
 * AddFrameService lock their queues; the rest takes no lock.
 */
#include "platform/engine/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <utility>

#include "platform/engine/Camera.h"
#include "platform/engine/Errors.h"
#include "platform/engine/FrameTicker.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/SceneRegistry.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
Engine::PointerDispatch g_pointerDispatch;
std::mutex g_servicesMutex;
// A static inside the function exists from the first call on, so services can be registered while
// other globals are still being initialised.
std::vector<std::function<void()>>& FrameServices() {
    static std::vector<std::function<void()>> services;
    return services;
}
// Time is a sum of frame deltas: ten steps of 0.1 give slightly less than 1.0, and a deadline at
// 1.0 must still count as reached.
constexpr double kTimeEpsilon = 1e-9;

std::string TypeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}
}  // namespace

// The suspended coroutine becomes the leaf, where Resume goes on. The frame number holds it back
// until a later frame, even when it suspends before RunRoutines in the present one.
void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    auto* s = h.promise().state;
    s->wait = RoutineState::Wait::Frame;
    s->frame = Engine::Get().frameCount();
    s->leaf = h;
}

Engine::Engine(std::unique_ptr<Backend> backend)
    : backend_(std::move(backend)),
      sceneRoot_(std::make_shared<GameObject>("<scene>")),
      persistentRoot_(std::make_shared<GameObject>("<persistent>")) {
    sceneRoot_->isRoot_ = true;
    persistentRoot_->isRoot_ = true;
    // Engines nest: the newest is current and gives way to the one before it, so they must end in
    // reverse order of creation.
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    // Destroy everything while this engine is still current, so OnDestroy can reach it.
    g_current = this;
    // Coroutines go first, while the components and objects they may refer to are still there.
    routines_.clear();
    auto kill = [this](const std::shared_ptr<GameObject>& root) {
        // A copy, because DestroyNow removes the child from the list being walked.
        auto kids = root->children();
        for (auto& k : kids) DestroyNow(k.get());
    };
    kill(sceneRoot_);
    kill(persistentRoot_);
    if (g_pointerDispatch.forget) g_pointerDispatch.forget(*this);
    g_current = previous_;
}

Engine& Engine::Get() {
    if (!g_current) throw InvalidOperationError("no engine is running");
    return *g_current;
}

Engine* Engine::Current() { return g_current; }

GameObject* Engine::Create(const std::string& name, GameObject* parent) {
    if (!parent) parent = sceneRoot_.get();
    auto o = std::make_shared<GameObject>(name);
    o->parent_ = parent;
    o->layer_ = parent->isRoot_ ? 0 : parent->layer_;
    // The parent's list owns the object; the returned pointer does not keep it alive.
    parent->children_.push_back(o);
    return o.get();
}

// The object stays in the tree until the end of a frame. Destroy(o, 0.5) at time 2.0 queues it for
// 2.5; without a delay it is flagged at once and goes when the queue is next worked off.
void Engine::Destroy(GameObject* object, double delaySeconds) {
    if (!object || object->destroyed_ || object->isRoot_) return;
    if (delaySeconds <= 0) object->destroyRequested_ = true;
    destroyQueue_.push_back({Handle<GameObject>(object), time_ + std::max(0.0, delaySeconds)});
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->destroyed_) return;
    GameObject* top = object;
    while (top->parent_ && !top->parent_->isRoot_) top = top->parent_;
    // The topmost ancestor moves, so the whole tree around the object survives a scene change.
    if (top->parent_ != persistentRoot_.get()) top->SetParent(persistentRoot_.get());
}

GameObject* Engine::Find(const std::string& name) const {
    for (const auto* root : {sceneRoot_.get(), persistentRoot_.get()}) {
        for (const auto& c : root->children()) {
            if (c->destroyed_) continue;
            if (c->name() == name) return c.get();
            if (auto* d = c->FindDescendant(name)) return d;
        }
    }
    return nullptr;
}

Engine::BuildScope::BuildScope(Engine& e) : engine_(e) { ++engine_.buildDepth_; }

// Scopes nest, and the outermost one wakes what was attached meanwhile, so an Awake can find
// everything built in the scope. Marked noexcept(false) because an exception leaving a destructor
// would otherwise end the program.
Engine::BuildScope::~BuildScope() noexcept(false) {
    if (--engine_.buildDepth_ > 0) return;
    // Awake may build more objects; those join the end of the list.
    for (size_t i = 0; i < engine_.pendingAwake_.size(); ++i) {
        // Copied out of the list, which a nested scope may enlarge or clear during Awaken.
        auto c = engine_.pendingAwake_[i];
        if (!c->destroyed_) engine_.Awaken(*c);
    }
    engine_.pendingAwake_.clear();
}

void Engine::OnAttached(const std::shared_ptr<Component>& c) {
    c->order_ = nextOrder_++;
    components_.push_back(c);
    if (auto t = std::dynamic_pointer_cast<FrameTicker>(c)) tickers_.push_back(t);
    if (auto cam = std::dynamic_pointer_cast<Camera>(c)) cameras_.push_back(cam);
    // Joins both lists whatever its state; RunFrame skips it there until it is enabled, and for
    // Update also started.
    starting_.push_back(c);
    updating_.push_back(c);
    if (buildDepth_ > 0)
        pendingAwake_.push_back(c);
    else
        Awaken(*c);
}

void Engine::Awaken(Component& c) {
    if (c.awoken_) return;
    // A component on an inactive object waits for its object to become active.
    if (!c.owner_ || !c.owner_->activeInHierarchy()) return;
    // Set before the call, so a Refresh from inside Awake does not run it again. OnEnable follows
    // through Refresh when Contain returns true.
    c.awoken_ = true;
    if (Contain(c, "Awake", [&] { c.Awake(); })) Refresh(c);
}

// Compares what the component should be, active object and enabled, with what it was last told,
// and calls OnEnable or OnDisable on a difference alone. Repeated calls are therefore harmless.
void Engine::Refresh(Component& c) {
    if (c.destroyed_ || !c.owner_) return;
    const bool active = c.owner_->activeInHierarchy();
    if (!c.awoken_) {
        // During a build the waking is left to the end of the BuildScope.
        if (active && buildDepth_ == 0) Awaken(c);
        return;
    }
    const bool want = active && c.enabled_;
    if (want == c.enableState_) return;
    // Stored before the callback, so a nested Refresh sees the new state and does not repeat the
    // call.
    c.enableState_ = want;
    if (want) {
        Contain(c, "OnEnable", [&] { c.OnEnable(); });
    } else {
        // Disabling ends the component's routines for good; enabling it again does not bring them
        // back.
        StopRoutines(&c);
        Contain(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Engine::RefreshTree(GameObject& o) {
    auto comps = o.components_;
    for (auto& c : comps) Refresh(*c);
    auto kids = o.children_;
    for (auto& k : kids) RefreshTree(*k);
}

// Works from the object down to its children: OnDisable for enabled components, then OnDestroy for
// those that were awake. The destroyed_ flags are set after the callbacks, so these still run on a
// component that counts as alive.
void Engine::MarkDestroyed(GameObject& o) {
    o.destroyRequested_ = true;
    auto comps = o.components_;
    for (auto& c : comps) {
        if (c->destroyed_) continue;
        if (c->enableState_) {
            c->enableState_ = false;
            StopRoutines(c.get());
            Contain(*c, "OnDisable", [&] { c->OnDisable(); });
        }
        // Catches routines that OnDisable started, and those of a component that was not enabled.
        StopRoutines(c.get());
        if (c->awoken_) Contain(*c, "OnDestroy", [&] { c->OnDestroy(); });
        c->destroyed_ = true;
    }
    auto kids = o.children_;
    for (auto& k : kids) MarkDestroyed(*k);
    o.destroyed_ = true;
}

void Engine::DestroyNow(GameObject* object) {
    if (!object || object->destroyed_) return;
    // Holds the object while its parent's list lets go of it; it is freed after return unless
    // someone else shares it.
    auto keep = object->shared_from_this();
    MarkDestroyed(*object);
    if (object->parent_) {
        auto& sib = object->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), keep), sib.end());
    }
    object->parent_ = nullptr;
}

void Engine::SwitchOff(Component& c, const char* call, const std::string& what) {
    const std::string path = c.owner_ ? c.owner_->Path() : std::string("(no object)");
    PlatformLog::Write("error in " + std::string(call) + " of " + TypeName(c) + " on '" + path + "': " + what +
                       "; the component is switched off");
    // With enabled_ cleared before Refresh, a further call made while OnDisable runs logs its
    // error and stops here.
    if (!c.enabled_) return;
    // Its OnDisable runs (contained too), so it can let go of what it holds.
    c.enabled_ = false;
    Refresh(c);
}

void Engine::StartRoutine(Component* owner, Routine routine) {
    if (!routine) return;
    auto entry = std::make_unique<RoutineEntry>();
    if (owner) {
        entry->owner = owner->weak_from_this();
        // The raw pointer serves for comparison in StopRoutines; whether the owner still lives is
        // asked of the weak pointer.
        entry->ownerRaw = owner;
    }
    entry->state = std::make_unique<RoutineState>();
    entry->state->now = time_;
    entry->routine = std::move(routine);
    entry->routine.handle().promise().state = entry->state.get();
    entry->state->leaf = entry->routine.handle();
    entry->order = nextRoutine_++;
    // The state has its own allocation, so this reference and the pointer in the promise stay
    // valid when the entry moves into the list.
    RoutineState& s = *entry->state;
    routines_.push_back(std::move(entry));
    // A routine runs at once up to its first wait.
    Resume(s, time_);
}

void Engine::StopRoutines(Component* owner) {
    // Sets a flag and erases nothing, since the call may come from inside a routine that is
    // running; RunRoutines removes the entries.
    for (auto& r : routines_)
        if (r->ownerRaw == owner) r->state->cancelled = true;
}

void Engine::Resume(RoutineState& s, double now) {
    s.now = now;
    s.wait = RoutineState::Wait::None;
    // Keeps the cleanup in RunRoutines from destroying a coroutine that is still executing.
    s.running = true;
    // A routine can start another one, which resumes inside this call, so the outer value is
    // restored afterwards.
    auto* outer = std::exchange(resuming_, &s);
    auto leaf = s.leaf;
    leaf.resume();  // errors are kept in the promise, so this returns
    resuming_ = outer;
    s.running = false;
    // An error escaping the routine ends it and reaches the frame loop's caller.
    for (auto& r : routines_) {
        if (r->state.get() != &s) continue;
        auto& p = r->routine.handle().promise();
        if (s.done && p.error) {
            auto err = p.error;
            // Cleared and cancelled before the throw, so the error is reported once and the
            // routine is not resumed again.
            p.error = nullptr;
            s.cancelled = true;
            std::rethrow_exception(err);
        }
        break;
    }
}

void Engine::ResumeContained(RoutineEntry& r, double now) {
    auto owner = r.owner.lock();
    if (!owner) {
        Resume(*r.state, now);  // an owner-less routine's error is the caller's, as before
        return;
    }
    Contain(*owner, "a routine", [&] { Resume(*r.state, now); });
}

void Engine::RunRoutines() {
    // A routine without an owner lives until it is done or cancelled; one with an owner also ends
    // when that is gone or destroyed.
    auto alive = [](const RoutineEntry& r) {
        if (r.state->done || r.state->cancelled) return false;
        if (!r.ownerRaw) return true;
        auto o = r.owner.lock();
        return o && !o->destroyed_;
    };
    // Frame and condition waits: once per frame, in start order.
    const size_t count = routines_.size();
    // The count is fixed beforehand, so routines started by these calls are not visited in this
    // pass. A routine that waited in frame 5 goes on in frame 6.
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineEntry& r = *routines_[i];
        if (!alive(r)) continue;
        auto& s = *r.state;
        if ((s.wait == RoutineState::Wait::Frame && frame_ > s.frame) ||
            (s.wait == RoutineState::Wait::Until && s.until && s.until()))
            ResumeContained(r, time_);
    }
    // Timed waits: earliest deadline first, again and again while deadlines have passed, each
    // resumed at its own deadline.
    for (;;) {
        RoutineEntry* next = nullptr;
        for (auto& r : routines_) {
            if (!alive(*r) || r->state->wait != RoutineState::Wait::Seconds) continue;
            if (r->state->due > time_ + kTimeEpsilon) continue;
            // With time_ at 1.0 and deadlines at 0.7 and 0.3, the one at 0.3 goes first. Equal
            // deadlines keep start order, as a later entry must be strictly earlier to win.
            if (!next || r->state->due < next->state->due) next = r.get();
        }
        if (!next) break;
        ResumeContained(*next, next->state->due);
    }
    // Removal waits until both passes are over, so the indexes and pointers used above stay valid.
    std::erase_if(routines_, [&](const std::unique_ptr<RoutineEntry>& r) {
        return !r->state->running && !alive(*r);
    });
}

// Checks the name at once, so the caller gets the error, but leaves the change to the end of the
// frame. A second request before then replaces the first.
void Engine::LoadScene(const std::string& name) {
    if (!SceneRegistry::Has(name)) throw KeyNotFoundError("no scene named '" + name + "'");
    pendingScene_ = name;
}

// Objects under the persistent root are left alone, and so are routines without an owner.
void Engine::LoadSceneNow(const std::string& name) {
    const auto builder = SceneRegistry::Get(name);
    auto kids = sceneRoot_->children();
    for (auto& k : kids) DestroyNow(k.get());
    sceneName_ = name;
    Record("scene", {{"name", name}});
    // Holds back Awake until the builder has returned and the whole scene exists.
    BuildScope scope(*this);
    builder(*this);
}

void Engine::Quit() {
    if (quit_) return;
    quit_ = true;
    Record("quit");
}

void Engine::SetPaused(bool paused) {
    auto comps = components_;
    for (auto& w : comps)
        if (auto c = w.lock(); c && !c->destroyed_ && c->awoken_) c->OnApplicationPause(paused);
}

// May be called from another thread; the action runs during the next frame that collects the
// queue.
void Engine::PostToMainThread(std::function<void()> action) {
    std::lock_guard lock(mainThreadMutex_);
    mainThreadQueue_.push_back(std::move(action));
}

void Engine::AddFrameService(std::function<void()> service) {
    // The list is global, so a service runs in the frames of whichever engine is running.
    std::lock_guard lock(g_servicesMutex);
    FrameServices().push_back(std::move(service));
}

void Engine::Record(const std::string& kind, std::vector<EventField> fields) {
    events_.emplace_back(frame_, time_, kind, std::move(fields));
}

void Engine::Compact() {
    // The whole list only when it has doubled since, so a frame does not pay for every component.
    if (components_.size() > 2 * compactedComponents_) {
        std::erase_if(components_, [](const std::weak_ptr<Component>& w) {
            auto c = w.lock();
            return !c || c->destroyed_;
        });
        compactedComponents_ = components_.size();
    }
    std::erase_if(tickers_, [](const std::weak_ptr<FrameTicker>& w) {
        auto c = w.lock();
        return !c || c->IsDestroyed();
    });
    std::erase_if(cameras_, [](const std::weak_ptr<Camera>& w) {
        auto c = w.lock();
        return !c || c->IsDestroyed();
    });
}

void Engine::SetPointerDispatch(PointerDispatch dispatch) { g_pointerDispatch = dispatch; }

void Engine::RunFrame() {
    ++frame_;
    deltaTime_ = backend_->FrameDelta();
    time_ += deltaTime_;

    // 1. Input, and taps from it.
    auto events = backend_->PollEvents();
    for (const auto& e : events) {
        if (e.type == InputEvent::Type::Quit) Quit();
        if (e.type == InputEvent::Type::Pause) SetPaused(true);
        if (e.type == InputEvent::Type::Resume) SetPaused(false);
    }
    input_.BeginFrame(events);
    if (g_pointerDispatch.process) g_pointerDispatch.process(*this);

    // 2. Work handed over from other threads.
    std::vector<std::function<void()>> queued;
    {
        std::lock_guard lock(mainThreadMutex_);
        // Swapped out so that the actions run without the lock: they may post again, and that work
        // waits for the next frame.
        queued.swap(mainThreadQueue_);
    }
    for (auto& action : queued) action();
    std::vector<std::function<void()>> services;
    {
        std::lock_guard lock(g_servicesMutex);
        services = FrameServices();
    }
    for (auto& service : services) service();

    // 3. Start, 4. per-frame calls, both in creation order over what was attached before.
    const size_t starts = starting_.size(), updates = updating_.size();
    // Goes by index up to the old size, because a Start may attach components and make the list
    // grow; those are started in the next frame.
    for (size_t i = 0; i < starts; ++i) {
        auto c = starting_[i].lock();
        if (c && !c->destroyed_ && c->enableState_ && !c->started_) {
            c->started_ = true;
            Contain(*c, "Start", [&] { c->Start(); });
        }
    }
    // Components that are still disabled stay listed, so their Start comes once they are enabled.
    std::erase_if(starting_, [](const std::weak_ptr<Component>& w) {
        auto c = w.lock();
        return !c || c->destroyed_ || c->started_;
    });
    for (size_t i = 0; i < updates; ++i) {
        auto c = updating_[i].lock();
        if (c && !c->destroyed_ && c->enableState_ && c->started_) Contain(*c, "Update", [&] { c->Update(); });
    }
    std::erase_if(updating_, [](const std::weak_ptr<Component>& w) {
        auto c = w.lock();
        // Reads updates_ after the calls, so a component with it cleared by then drops out of the
        // list.
        return !c || c->destroyed_ || !c->updates_;
    });

    // 5. Timed routines and delayed calls.
    RunRoutines();

    // 6. Tweens.
    auto tickers = tickers_;
    for (auto& w : tickers)
        if (auto t = w.lock(); t && !t->IsDestroyed() && t->isActiveAndEnabled())
            Contain(*t, "Tick", [&] { t->Tick(time_); });

    // 7. Rendering.
    backend_->Render(*this);

    // 8. Deferred destructions, then a requested scene change.
    if (!destroyQueue_.empty()) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& d : destroyQueue_) (d.due <= time_ + kTimeEpsilon ? due : later).push_back(d);
        // The queue is replaced before anything is destroyed, so a Destroy called from OnDestroy
        // lands in the new queue and waits for the next frame. An object already gone gives a null
        // handle and is passed over.
        destroyQueue_ = std::move(later);
        for (auto& d : due)
            if (auto* o = d.object.get()) DestroyNow(o);
    }
    if (!pendingScene_.empty()) {
        auto name = std::move(pendingScene_);
        // Emptied before loading, so the builder or an Awake can request another scene for the end
        // of the next frame.
        pendingScene_.clear();
        LoadSceneNow(name);
    }
    if (components_.size() > 64 && frame_ % 60 == 0) Compact();
}

}  // namespace engine
