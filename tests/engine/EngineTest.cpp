/*
 * Runs an engine without a window, frame by frame, and checks the order and timing that scripts
 * rely on: component calls, object lifetime, scenes, routines, input, widgets, tweens and cameras.
 * World holds the engine and its headless backend; a test builds objects, pushes input events,
 * runs a number of frames and then looks at the state or at a log the components wrote. One frame
 * moves time on by one over the frame rate, so a deadline can be stated as a frame count: 0.5 s is
 * frame 30 at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Templates.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TapListener.h"
#include "platform/ui/Texture.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Tween.h"

using namespace engine;

namespace {

// The engine owns the backend; the raw pointer is kept from before the move so that a test can
// still push events, and is good as long as the engine lives.
struct World {
    headless::HeadlessBackend* backend;
    std::unique_ptr<Engine> engine;
    explicit World(double fps = 60) {
        auto b = std::make_unique<headless::HeadlessBackend>(1280, 720, fps);
        backend = b.get();
        engine = std::make_unique<Engine>(std::move(b));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame();
    }
};

// Each call writes through log without a null check, so log must be set before Awake runs: attach
// a Recorder inside a BuildScope and fill in its fields before the scope closes.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Awake() override { log->push_back(tag + ":awake"); }
    void OnEnable() override { log->push_back(tag + ":enable"); }
    void Start() override { log->push_back(tag + ":start"); }
    void Update() override { log->push_back(tag + ":update"); }
    void OnDisable() override { log->push_back(tag + ":disable"); }
    void OnDestroy() override { log->push_back(tag + ":destroy"); }
};

}  // namespace

TEST(EngineLifecycle, BuildScopeDefersCreatedCallsUntilFieldsAreSet) {
    std::vector<std::string> log;  // outlives the world, whose teardown still logs
    World w;
    {
        Engine::BuildScope scope(*w.engine);
        auto* a = w.engine->Create("A")->AddComponent<Recorder>();
        a->log = &log;  // set after attach, as a scene builder does
        a->tag = "a";
        auto* b = w.engine->Create("B")->AddComponent<Recorder>();
        b->log = &log;
        b->tag = "b";
        EXPECT_TRUE(log.empty());
    }
    // The end of the scope makes the calls held back, component by component: awake and enable of
    // A come before awake of B.
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
    log.clear();
    w.Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update", "a:update",
                                             "b:update"}));
}

TEST(EngineLifecycle, InactiveObjectWaitsAndDisableStopsUpdates) {
    std::vector<std::string> log;  // outlives the world, whose teardown still logs
    World w;
    auto* o = w.engine->Create("O");
    // An object that is inactive when the component arrives gets not even Awake: closing the scope
    // and running a frame leave the log empty until SetActive(true).
    o->SetActive(false);
    Recorder* r;
    {
        Engine::BuildScope scope(*w.engine);
        r = o->AddComponent<Recorder>();
        r->log = &log;
        r->tag = "r";
    }
    w.Frames(1);
    EXPECT_TRUE(log.empty());
    o->SetActive(true);
    w.Frames(1);
    o->SetActive(false);
    w.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"r:awake", "r:enable", "r:start", "r:update", "r:disable"}));
}

// Destroy only marks the object. Until the frame ends it can still be found and handles to it
// still hold; then the whole branch goes, so the child's handle turns null along with the
// parent's.
TEST(EngineObjects, DestructionIsDeferredAndHandlesGoNull) {
    World w;
    auto* parent = w.engine->Create("Parent");
    auto* child = w.engine->Create("Child", parent);
    Handle<GameObject> hp(parent), hc(child);
    w.engine->Destroy(parent);
    EXPECT_TRUE(hp);  // still there until the end of the frame
    EXPECT_EQ(w.engine->Find("Child"), child);
    w.Frames(1);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_EQ(w.engine->Find("Child"), nullptr);
}

TEST(EngineObjects, DestroyAfterDelay) {
    World w;
    Handle<GameObject> h(w.engine->Create("Later"));
    w.engine->Destroy(h.get(), 0.5);
    w.Frames(29);
    EXPECT_TRUE(h);
    w.Frames(1);
    EXPECT_FALSE(h);
}

// A renderer takes an unchanged change count for an unchanged subtree: whatever can alter what
// it shows, at any depth below, must move the count of every object above it, and nothing else's.
TEST(EngineObjects, EveryChangeBelowAnObjectMovesItsChangeCount) {
    World w;
    auto* top = w.engine->Create("Top");
    auto* holder = w.engine->Create("Holder", top);
    auto* leaf = w.engine->Create("Leaf", holder);
    auto* line = leaf->AddComponent<LineRenderer>();
    auto* aside = w.engine->Create("Aside", top);
    auto* other = w.engine->Create("Other");
    w.Frames(1);
    // The rows run in turn on the same objects and lean on earlier ones: moving point 1 needs the
    // count of 2 set first, and the last rows move out the child just moved in (at the back) and
    // destroy Kid (at the front). From the hidden row on the leaf is inactive, so later rows also
    // show that changes in a hidden branch are counted.
    const struct {
        const char* what;
        void (*change)(GameObject* leaf, LineRenderer* line, GameObject* aside);
    } cases[] = {
        {"a point", [](GameObject*, LineRenderer* l, GameObject*) { l->positionCount(2); }},
        {"a moved point",
         [](GameObject*, LineRenderer* l, GameObject*) {
             l->SetPosition(1, {1, 2, 0});
         }},
        {"a colour",
         [](GameObject*, LineRenderer* l, GameObject*) {
             l->startColor({1, 0, 0, 1});
         }},
        {"an order", [](GameObject*, LineRenderer* l, GameObject*) { l->sortingOrder(3); }},
        {"disabled", [](GameObject*, LineRenderer* l, GameObject*) { l->enabled(false); }},
        {"hidden", [](GameObject* o, LineRenderer*, GameObject*) { o->SetActive(false); }},
        {"moved",
         [](GameObject* o, LineRenderer*, GameObject*) {
             o->localPosition({1, 0, 0});
         }},
        {"scaled",
         [](GameObject* o, LineRenderer*, GameObject*) {
             o->localScale({2, 2, 1});
         }},
        {"another layer", [](GameObject* o, LineRenderer*, GameObject*) { o->layer(3); }},
        {"a component", [](GameObject* o, LineRenderer*, GameObject*) { o->AddComponent<LineRenderer>(); }},
        {"a child", [](GameObject* o, LineRenderer*, GameObject*) { Engine::Get().Create("Kid", o); }},
        {"a child moved in",
         [](GameObject* o, LineRenderer*, GameObject* a) { Engine::Get().Create("In", a)->SetParent(o); }},
        {"a child moved out", [](GameObject* o, LineRenderer*, GameObject* a) { o->children().back()->SetParent(a); }},
        {"a child destroyed",
         [](GameObject* o, LineRenderer*, GameObject*) {
             // The child is gone only when the frame ends, so the row has to run one to make the
             // change real.
             Engine::Get().Destroy(o->children().front().get());
             Engine::Get().RunFrame();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before[] = {top->changes(), holder->changes(), leaf->changes()};
        const uint64_t otherBefore = other->changes();
        c.change(leaf, line, aside);
        EXPECT_GT(top->changes(), before[0]);
        EXPECT_GT(holder->changes(), before[1]);
        EXPECT_GT(leaf->changes(), before[2]);
        EXPECT_EQ(other->changes(), otherBefore);
    }
    // The holder's own place is its parent's business, not a change below the leaf.
    const uint64_t leafBefore = leaf->changes();
    holder->localPosition({5, 5, 0});
    EXPECT_EQ(leaf->changes(), leafBefore);
}

TEST(EngineObjects, WorldToLocalInvertsParentChain) {
    World w;
    auto* a = w.engine->Create("A");
    a->localPosition({10, 20, 0});
    a->localScale({2, 2, 1});
    auto* b = w.engine->Create("B", a);
    b->localPosition({5, -5, 0});
    // B first: (1, 1) plus (5, -5) is (6, -4). A then doubles it to (12, -8) and adds (10, 20),
    // which gives (22, 12).
    const Vec3 world = b->LocalToWorld().Apply({1, 1, 0});
    EXPECT_EQ(world, (Vec3{22, 12, 0}));
    EXPECT_EQ(b->WorldToLocal().Apply(world), (Vec3{1, 1, 0}));
}

namespace {
// The builder keeps the pointer, so built must live as long as the scene may be built. Keeper is
// made only if none survived, because a persistent object stays through a load and a second build
// would double it.
SceneRegistry::Builder CountingScene(int* built) {
    return [built](Engine& e) {
        ++*built;
        e.Create("SceneThing");
        if (!e.Find("Keeper")) e.DontDestroyOnLoad(e.Create("Keeper"));
    };
}
}  // namespace

TEST(EngineScenes, LoadReplacesSceneAndKeepsPersistentObjects) {
    World w;
    int built = 0;
    SceneRegistry::Register("TestSceneA", CountingScene(&built));
    w.engine->LoadSceneNow("TestSceneA");
    // A handle follows the object and not its name: after the reload there is a new SceneThing,
    // yet this handle must be null.
    Handle<GameObject> first(w.engine->Find("SceneThing"));
    Handle<GameObject> keeper(w.engine->Find("Keeper"));
    // LoadSceneNow builds before it returns, as the lookups above need; LoadScene gets a frame to
    // do its work in.
    w.engine->LoadScene("TestSceneA");
    w.Frames(1);
    EXPECT_EQ(built, 2);
    EXPECT_FALSE(first);
    EXPECT_TRUE(keeper);
    int keepers = 0;
    w.engine->ForEachObject([&](GameObject* o) { keepers += o->name() == "Keeper"; });
    EXPECT_EQ(keepers, 1);
    EXPECT_THROW(w.engine->LoadScene("NoSuchScene"), KeyNotFoundError);
}

TEST(EngineScenes, ABuilderMayReplaceItsOwnSceneWhileItRuns) {
    // Registering a scene again from inside its builder, as a scene that registers its own
    // templates and successors does, must not pull the running builder out from under it.
    World w;
    const std::string name(64, 'n');  // long enough to live on the heap
    SceneRegistry::Register("TestSelfReplacing", [name](Engine& e) {
        SceneRegistry::Register("TestSelfReplacing", [](Engine&) {});
        // Read from the closure after the registry entry was replaced; a closure destroyed with
        // the entry would give freed memory here.
        e.Create(name);
    });
    w.engine->LoadSceneNow("TestSelfReplacing");
    EXPECT_NE(w.engine->Find(name), nullptr);
}

TEST(EngineScenes, TemplatesBuildFreshTrees) {
    World w;
    Templates::Register("TestThing", [](GameObject* parent) {
        auto* root = Engine::Get().Create("Thing", parent);
        Engine::Get().Create("Part", root);
        return root;
    });
    auto* a = Templates::Instantiate("TestThing");
    auto* b = Templates::Instantiate("TestThing");
    EXPECT_NE(a, b);
    EXPECT_NE(a->Child("Part"), nullptr);
    EXPECT_THROW(Templates::Instantiate("Missing"), KeyNotFoundError);
}

// ---- timed routines

namespace {
// Writes the engine time into stamps after a wait, so a test can see when a routine went on. Inner
// writes -1 instead, a mark no clock reading can be mistaken for.
struct Waiter : Component {
    std::vector<double>* stamps = nullptr;
    std::vector<double> waits;
    Routine Run() {
        for (double s : waits) {
            co_await WaitForSeconds{s};
            stamps->push_back(Engine::Get().time());
        }
    }
    Routine Inner(double s) {
        co_await WaitForSeconds{s};
        stamps->push_back(-1);
    }
    Routine Outer() {
        co_await Inner(0.5);
        co_await NextFrame{};
        stamps->push_back(Engine::Get().time());
    }
};
}  // namespace

class RoutineTiming : public ::testing::TestWithParam<double> {};

// A wait counts from the deadline of the one before, not from the frame that noticed it. The 32
// waits sum to 1.65 s; at 30 frames a second, rounding the 30 short ones up to whole frames would
// turn their 0.45 s into a full second. The end of the chain may come up to one frame late, no
// more.
TEST_P(RoutineTiming, ChainOfWaitsTakesExactlyTheirSum) {
    const double fps = GetParam();
    World w(fps);
    std::vector<double> stamps;
    auto* c = w.engine->Create("W")->AddComponent<Waiter>();
    c->stamps = &stamps;
    // 0.2 + 30 x 0.015 + 1: a playback pass over one stroke of 30 points.
    c->waits.push_back(0.2);
    for (int i = 0; i < 30; ++i) c->waits.push_back(0.015);
    c->waits.push_back(1.0);
    const double total = 0.2 + 30 * 0.015 + 1.0;
    c->StartCoroutine(c->Run());
    while (stamps.size() < c->waits.size() && w.engine->time() < 10) w.Frames(1);
    ASSERT_EQ(stamps.size(), c->waits.size());
    EXPECT_NEAR(stamps.back(), total, 1.0 / fps + 1e-9);
    EXPECT_GE(stamps.back(), total - 1e-9);
}

// At 30 and 60 a frame is longer than the 0.015 s wait, so more than one wait can end in a frame;
// at 90 and 144 it is shorter and a wait spans frames.
INSTANTIATE_TEST_SUITE_P(Fps, RoutineTiming, ::testing::Values(30.0, 60.0, 90.0, 144.0));

TEST(Routines, NestedRoutineSharesClockAndNextFrameWaitsAFrame) {
    World w;
    std::vector<double> stamps;
    auto* c = w.engine->Create("W")->AddComponent<Waiter>();
    c->stamps = &stamps;
    c->StartCoroutine(c->Outer());
    // Inner's 0.5 s ends in frame 30. Outer goes on at once, but its NextFrame holds it until
    // frame 31, so the first look finds the -1 alone.
    w.Frames(30);
    EXPECT_EQ(stamps, std::vector<double>{-1});
    w.Frames(1);
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_NEAR(stamps[1], 31.0 / 60.0, 1e-9);
}

TEST(Routines, StopWhenOwnerDisabledOrDestroyed) {
    World w;
    std::vector<double> stamps;
    auto* o = w.engine->Create("W");
    auto* c = o->AddComponent<Waiter>();
    c->stamps = &stamps;
    c->waits = {0.1, 0.1};
    c->StartCoroutine(c->Run());
    o->SetActive(false);
    w.Frames(20);
    EXPECT_TRUE(stamps.empty());
    o->SetActive(true);
    c->StartCoroutine(c->Run());
    // Destruction waits for the end of the next frame, long before the first wait is over at frame
    // 6.
    w.engine->Destroy(o);
    w.Frames(20);
    EXPECT_TRUE(stamps.empty());
}

TEST(Routines, InvokeCallsOnceAfterDelay) {
    World w;
    int calls = 0;
    auto* c = w.engine->Create("W")->AddComponent<Waiter>();
    c->Invoke([&] { ++calls; }, 0.25);
    // 0.25 s is 15 frames: no call after 14, one after 16, and 30 more frames add no second.
    w.Frames(14);
    EXPECT_EQ(calls, 0);
    w.Frames(2);
    EXPECT_EQ(calls, 1);
    w.Frames(30);
    EXPECT_EQ(calls, 1);
}

// ---- input and taps

namespace {
// Half the 720 pixel height is 360, so a world unit is a pixel and positions can be read off
// directly: world (x, y) is screen (640 + x, 360 - y).
GameObject* MakeUi(World& w) {
    auto* camObj = w.engine->Create("UICamera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize(360);
    return camObj;
}
// The counter is kept by address and must outlive the button's last tap. The depth decides which
// of two overlapping buttons gets a touch.
GameObject* Button(World& w, const std::string& name, Vec3 pos, int depth, int* taps) {
    auto* b = w.engine->Create(name);
    b->localPosition(pos);
    b->AddComponent<ui::Sprite>()->depth(depth);
    b->AddComponent<ui::BoxCollider>()->size({100, 100});
    ui::TapListener::Get(b)->onTap.Add([taps](GameObject*) { ++*taps; });
    return b;
}
// Only queues the event; it counts from the next RunFrame, hence the frame run after a press or
// release.
void Press(World& w, int id, float x, float y, InputEvent::Type type) {
    w.backend->Push({type, id, x, y, Key::Unknown});
}
}  // namespace

TEST(Taps, PressAndReleaseOnSameTopmostEnabledCollider) {
    World w;
    MakeUi(w);
    int below = 0, above = 0;
    Button(w, "Below", {0, 0, 0}, 1, &below);
    // Below covers x 590 to 690 on screen and Above 610 to 710, so the press at 650 is over both
    // and the higher depth takes it.
    auto* top = Button(w, "Above", {20, 0, 0}, 5, &above);
    // Screen centre (640, 360) is world (0, 0).
    Press(w, 0, 650, 360, InputEvent::Type::PointerDown);
    w.Frames(1);
    Press(w, 0, 650, 360, InputEvent::Type::PointerUp);
    w.Frames(1);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);

    top->GetComponent<ui::BoxCollider>()->enabled(false);
    Press(w, 0, 650, 360, InputEvent::Type::PointerDown);
    w.Frames(1);
    Press(w, 0, 650, 360, InputEvent::Type::PointerUp);
    w.Frames(1);
    EXPECT_EQ(below, 1);

    // Released elsewhere: no tap.
    Press(w, 0, 640, 360, InputEvent::Type::PointerDown);
    w.Frames(1);
    Press(w, 0, 1000, 100, InputEvent::Type::PointerUp);
    w.Frames(1);
    EXPECT_EQ(below, 1);
}

TEST(Taps, SecondTouchTapsWhilePrimaryStaysDown) {
    World w;
    MakeUi(w);
    int taps = 0;
    Button(w, "B", {300, 0, 0}, 0, &taps);
    // This finger rests on empty space, at (100, 100). The button is centred on x 940, where the
    // second finger taps; the mouse calls must keep reporting pointer 0.
    Press(w, 0, 100, 100, InputEvent::Type::PointerDown);
    w.Frames(1);
    Press(w, 1, 940, 360, InputEvent::Type::PointerDown);
    w.Frames(1);
    Press(w, 1, 940, 360, InputEvent::Type::PointerUp);
    w.Frames(1);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vec3{100, 100, 0}));
}

namespace {
struct Tapped : Component {
    std::vector<std::string>* seen = nullptr;
    void OnButton(GameObject* go) { seen->push_back(go->name()); }
};
}  // namespace

TEST(Taps, WiredHandlersReachTheirOwnerOnlyWhileItLives) {
    World w;
    std::vector<std::string> seen;
    auto* script = w.engine->Create("Script")->AddComponent<Tapped>();
    script->seen = &seen;
    auto* a = w.engine->Create("A");
    auto* b = w.engine->Create("B");
    ui::OnTap(a, script, &Tapped::OnButton);
    // This form takes the name of the field for its error message and calls the lambda with the
    // owner, so the lambda captures no pointer to it.
    ui::OnTap(ObjectHandle(b), "m_B", script, [](Tapped& t, GameObject*) { t.seen->push_back("lambda"); });
    ui::TapListener::Get(a)->onTap(a);
    ui::TapListener::Get(b)->onTap(b);
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "lambda"}));

    // The buttons outlive the script: a tap after it is gone must not reach it.
    w.engine->Destroy(script->gameObject());
    w.Frames(1);
    ui::TapListener::Get(a)->onTap(a);
    ui::TapListener::Get(b)->onTap(b);
    // Still two entries: the wiring must notice that its owner is gone, for the buttons and their
    // listeners are still there.
    EXPECT_EQ(seen.size(), 2u);
}

// OnTap insists on a button and throws with the field's name; OnTapIfPresent returns false and
// wires nothing. A null owner makes OnTap throw too.
TEST(Taps, AMissingButtonIsNamedOrSkippedAsTheSceneChooses) {
    World w;
    std::vector<std::string> seen;
    auto* script = w.engine->Create("Script")->AddComponent<Tapped>();
    script->seen = &seen;
    const ObjectHandle missing;
    try {
        ui::OnTap(missing, "m_PlayButton", script, &Tapped::OnButton);
        FAIL() << "a missing button was wired";
    } catch (const ArgumentNullError& e) {
        EXPECT_EQ(e.ParamName(), "m_PlayButton");
    }
    EXPECT_FALSE(ui::OnTapIfPresent(missing, script, &Tapped::OnButton));
    auto* present = w.engine->Create("Present");
    EXPECT_TRUE(ui::OnTapIfPresent(ObjectHandle(present), script, &Tapped::OnButton));
    ui::TapListener::Get(present)->onTap(present);
    EXPECT_EQ(seen, (std::vector<std::string>{"Present"}));
    EXPECT_THROW(ui::OnTap(present, static_cast<Tapped*>(nullptr), &Tapped::OnButton), ArgumentNullError);
}

// A modal box must fit whatever screen it opens on, and its shade must cover all of it.
TEST(ModalPanels, TheBoxFitsTheScreenAndTheShadeCoversIt) {
    struct Case { int width, height; float scale; };
    // A camera of half height 360 shows 720 units in height and 720 times the aspect in width.
    // 1280x720 leaves 1256 of room, more than the box's 700, so the scale stays 1; 720x1280 is 405
    // wide, and 381 / 700 is about 0.54.
    for (const Case c : {Case{1280, 720, 1.0f}, Case{720, 720, (720.0f - 24) / 700}, Case{720, 1280, (405.0f - 24) / 700}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto backend = std::make_unique<headless::HeadlessBackend>(c.width, c.height, 60);
        Engine engine(std::move(backend));
        engine.Create("UICamera")->AddComponent<Camera>()->orthographicSize(360);
        ui::ModalPanel panel("the test panel", 0, {700, 480});
        {
            Engine::BuildScope scope(engine);
            panel.Build("Panel", 10, 0.5f);
        }
        const float screenWidth = 720.0f * static_cast<float>(c.width) / static_cast<float>(c.height);
        EXPECT_NEAR(panel.box()->localScale().x, c.scale, 1e-4);
        EXPECT_LE(700 * panel.box()->localScale().x, screenWidth - 24 + 1e-3);
        auto* shade = engine.Find("Shade");
        auto* touches = shade ? shade->GetComponent<ui::BoxCollider>() : nullptr;
        ASSERT_NE(touches, nullptr);
        EXPECT_EQ(touches->size(), (Vec2{screenWidth, 720}));
    }
}

TEST(ModalPanels, WithoutACameraForItsLayerThePanelSaysWhatAndWhichLayer) {
    World w;
    w.engine->Create("UICamera")->AddComponent<Camera>()->cullingMask(1u << 5);
    try {
        ui::ModalPanel("the test panel", 3, {700, 480});
        FAIL() << "a panel was measured without a camera";
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "cannot show the test panel: no camera renders layer 3");
    }
}

TEST(InputEdges, WhatOneFrameTakesOfABatchAndWhatWaits) {
    using T = InputEvent::Type;
    // Per frame: pointer 0's down, up and held flags and its path; whether Enter went down.
    struct Seen {
        bool down, up, pressed;
        std::vector<Vec2> path;
        bool enter = false;
    };
    struct Case {
        const char* what;
        std::vector<InputEvent> batch;
        // In one frame a pointer or key takes one press at most, and a pointer the release that
        // follows it; what comes after waits, in order. The backlog is kept apart by pointer and
        // by key, so one finger tapping fast does not delay another.
        std::vector<Seen> frames;
    } cases[] = {
        {"a dab is seen whole in one frame",
         {{T::PointerDown, 0, 5, 5}, {T::PointerMove, 0, 6, 5}, {T::PointerUp, 0, 7, 5}},
         {{true, true, false, {{5, 5}, {6, 5}, {7, 5}}}, {false, false, false, {}}}},
        {"a second press waits for the next frame",
         {{T::PointerDown, 0, 1, 1}, {T::PointerUp, 0, 1, 1}, {T::PointerDown, 0, 9, 9}, {T::PointerMove, 0, 9, 8}},
         {{true, true, false, {{1, 1}, {1, 1}}}, {true, false, true, {{9, 9}, {9, 8}}}}},
        {"a press while pressed this frame waits",
         {{T::PointerDown, 0, 1, 1}, {T::PointerDown, 0, 2, 2}},
         {{true, false, true, {{1, 1}}}, {true, false, true, {{2, 2}}}}},
        {"a move after the release waits",
         {{T::PointerDown, 0, 1, 1}, {T::PointerUp, 0, 1, 1}, {T::PointerMove, 0, 4, 4}},
         {{true, true, false, {{1, 1}, {1, 1}}}, {false, false, false, {{4, 4}}}}},
        {"another finger's backlog holds back neither the primary pointer nor a key",
         {{T::PointerDown, 1, 1, 1}, {T::PointerUp, 1, 1, 1}, {T::PointerDown, 1, 1, 1}, {T::PointerUp, 1, 1, 1},
          {T::PointerDown, 0, 3, 3}, {T::KeyDown, 0, 0, 0, Key::Enter}},
         {{true, false, true, {{3, 3}}, true}, {false, false, true, {}, false}}},
        {"a key's second press waits, the pointer does not",
         {{T::KeyDown, 0, 0, 0, Key::Enter}, {T::KeyDown, 0, 0, 0, Key::Enter}, {T::PointerDown, 0, 2, 2}},
         {{true, false, true, {{2, 2}}, true}, {false, false, true, {}, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        for (const auto& e : c.batch) w.backend->Push(e);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            w.Frames(1);
            const auto& want = c.frames[f];
            EXPECT_EQ(Input::GetMouseButtonDown(0), want.down);
            EXPECT_EQ(Input::GetMouseButtonUp(0), want.up);
            EXPECT_EQ(Input::GetMouseButton(0), want.pressed);
            const auto* p = w.engine->input().pointer(0);
            EXPECT_EQ(p ? p->path : std::vector<Vec2>{}, want.path);
            EXPECT_EQ(Input::GetKeyDown(Key::Enter), want.enter);
        }
        // A row must list enough frames to use up its batch; nothing may be left behind or held
        // for good.
        EXPECT_FALSE(w.engine->input().hasPending());
    }
}

TEST(InputEdges, ADabOnASurfaceThatSwallowsTouchesNeverReachesTheGame) {
    World w;
    w.backend->Push({InputEvent::Type::PointerDown, 0, 5, 5});
    w.backend->Push({InputEvent::Type::PointerUp, 0, 5, 5});
    // BeginFrame is called by hand, since the claim has to fall between taking in the events and
    // the reads; RunFrame would leave no gap for it.
    w.engine->input().BeginFrame(w.backend->PollEvents());
    w.engine->input().Claim(0);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST(Widgets, ToggleFlipsBeforeListenersAndSliderFollowsDrag) {
    World w;
    MakeUi(w);
    auto* t = w.engine->Create("Toggle");
    auto* toggle = t->AddComponent<ui::Toggle>();
    t->AddComponent<ui::BoxCollider>();
    bool seen = false;
    // Reads the toggle while the tap is handled: the value must have flipped from false before the
    // listeners are told.
    ui::TapListener::Get(t)->onTap.Add([&](GameObject*) { seen = toggle->value(); });
    Press(w, 0, 640, 360, InputEvent::Type::PointerDown);
    w.Frames(1);
    Press(w, 0, 640, 360, InputEvent::Type::PointerUp);
    w.Frames(1);
    EXPECT_TRUE(seen);
    // The toggle lies at the same spot as the slider below and would compete for its presses.
    t->SetActive(false);

    auto* s = w.engine->Create("Slider");
    auto* slider = s->AddComponent<ui::Slider>();
    slider->width(200);
    slider->height(40);
    s->AddComponent<ui::BoxCollider>()->size({200, 40});
    // The track runs from x 540 to 740, so 640 is the middle and 740 the end. The drag goes on
    // even where the pointer leaves the collider, as the move to x 100 shows.
    Press(w, 0, 640, 360, InputEvent::Type::PointerDown);
    w.Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    Press(w, 0, 740, 360, InputEvent::Type::PointerMove);
    w.Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    Press(w, 0, 100, 360, InputEvent::Type::PointerMove);  // beyond the track: clamped
    w.Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}

TEST(Tweens, ArriveOnTimeWithCurveAndFinishOnce) {
    World w;
    auto* o = w.engine->Create("Moving");
    int finished = 0;
    auto* t = ui::TweenPosition::Begin(o, 0.5, {100, 0, 0}, ui::Curve::EaseIn);
    t->onFinished.Add([&] { ++finished; });
    w.Frames(15);
    EXPECT_NEAR(o->localPosition().x, 25.0f, 0.01f);  // (0.25/0.5)^2 of the way
    // Frame 30 is the end; the five frames beyond it would show an overshoot or a second
    // onFinished.
    w.Frames(20);
    EXPECT_EQ(o->localPosition().x, 100.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(t->finished());
}

// At 45 frames a second the 0.3 s deadline falls between two frames: the second leg still
// starts at 0.3 s, from the exact end of the first.
TEST(Tweens, BegunByARoutineTheyStartAtItsDeadlineFromWhereTheLastLegEnds) {
    World w(45);
    auto* o = w.engine->Create("Moving");
    // Kept in a local because a coroutine reads its captures through the closure object: with a
    // temporary, o would be gone when the routine resumes.
    auto legs = [o]() -> Routine {
        ui::TweenPosition::Begin(o, 0.3, {30, 0, 0});
        co_await WaitForSeconds{0.3};
        ui::TweenPosition::Begin(o, 0.3, {60, 0, 0});
        co_await WaitForSeconds{0.3};
    };
    w.engine->StartRoutine(nullptr, legs());
    // 14 / 45 is about 0.3111 s, so the second leg has run 0.0111 s of its 0.3 and stands at about
    // 31.1. Starting at the frame instead would give 30.
    w.Frames(14);  // the first frame after 0.3 s, at 14/45 s
    EXPECT_NEAR(o->localPosition().x, 30 + 30 * (14.0 / 45 - 0.3) / 0.3, 0.01);
    w.Frames(14);
    EXPECT_EQ(o->localPosition().x, 60.0f);
}

TEST(Cameras, ScreenToWorldAndBack) {
    World w;
    auto* camObj = w.engine->Create("Cam");
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize(1);
    const Vec3 p = cam->ScreenToWorldPoint({1000, 180, 0});
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);  // 360 px right of centre, 360 px per unit
    EXPECT_NEAR(p.y, 0.5f, 1e-6f);
    const Vec3 s = cam->WorldToScreenPoint(p);
    EXPECT_NEAR(s.x, 1000, 1e-3);
    EXPECT_NEAR(s.y, 180, 1e-3);
}

// The camera for a layer: the highest depth among enabled screen cameras on shown objects, and
// on a tie the first in a walk of the tree (not the first made).
TEST(Cameras, ForLayerTakesTheDeepestShownCameraAndOnATieTheFirstInTheTree) {
    World w;
    auto* first = w.engine->Create("First");
    auto* made = w.engine->Create("Second")->AddComponent<Camera>();  // made first, second in the tree
    auto* child = w.engine->Create("Child", first)->AddComponent<Camera>();
    auto* own = first->AddComponent<Camera>();  // an object's own cameras come before its children's
    for (auto* c : {made, own, child}) c->cullingMask(1u << 5);
    EXPECT_EQ(Camera::ForLayer(5), own);
    EXPECT_EQ(Camera::ForLayer(0), nullptr);

    own->enabled(false);
    EXPECT_EQ(Camera::ForLayer(5), child) << "the tree, not the making, orders a tie";
    first->SetActive(false);
    EXPECT_EQ(Camera::ForLayer(5), made) << "an inactive branch shows nothing";
    first->SetActive(true);
    made->depth(2);
    EXPECT_EQ(Camera::ForLayer(5), made);
    // The first object's own camera is still disabled here, so with this one out of the running
    // child is what remains.
    made->targetTexture(std::make_shared<ui::Texture>());
    EXPECT_EQ(Camera::ForLayer(5), child) << "a camera painting a texture is no screen camera";

    auto* kept = w.engine->Create("Kept")->AddComponent<Camera>();
    kept->cullingMask(1u << 5);
    w.engine->DontDestroyOnLoad(kept->gameObject());
    child->depth(3);
    kept->depth(3);
    EXPECT_EQ(Camera::ForLayer(5), child) << "the scene's objects come before the kept ones";
    // Takes child along with it; what is left for the screen is kept, as made still paints its
    // texture.
    w.engine->Destroy(first);
    w.Frames(1);
    EXPECT_EQ(Camera::ForLayer(5), kept);
}

namespace {
// Makes a recorder on its first update.
struct Spawner : Component {
    std::vector<std::string>* log = nullptr;
    void Update() override {
        if (done) return;
        done = true;
        // Holds back Awake until log and tag are set; the scope closes inside Update, so awake and
        // enable land in the middle of the update pass.
        Engine::BuildScope scope(Engine::Get());
        auto* r = gameObject()->AddComponent<Recorder>();
        r->log = log;
        r->tag = "spawned";
    }
    bool done = false;
};
struct Quiet : Component {};
}  // namespace

// Components without a per-frame call are passed by; one made in an update starts next frame.
TEST(EngineLifecycle, AComponentMadeInAnUpdateStartsTheNextFrameAmongQuietOnes) {
    std::vector<std::string> log;
    World w;
    {
        Engine::BuildScope scope(*w.engine);
        for (int i = 0; i < 3; ++i) w.engine->Create("Q")->AddComponent<Quiet>();
        // Made before R, so its update, and with it the awake of the new recorder, comes ahead of
        // R's in the first frame. The new one joins behind R and is not started or updated until
        // the second.
        w.engine->Create("S")->AddComponent<Spawner>()->log = &log;
        auto* r = w.engine->Create("R")->AddComponent<Recorder>();
        r->log = &log;
        r->tag = "r";
    }
    log.clear();
    w.Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"r:start", "spawned:awake", "spawned:enable", "r:update", "spawned:start",
                                             "r:update", "spawned:update", "r:update", "spawned:update"}));
}
