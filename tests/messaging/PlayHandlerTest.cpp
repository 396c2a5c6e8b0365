/*
 * Checks how collected dots become lit star pairs, bursts and stored progress. RESET_ALPHABET
 * chooses a letter and PLAY counts one dot of it; both travel over the MessageBus to a
 * MessageSubscriberController, which hands them to the PlayHandler. One test loads the tracing
 * scene and taps its dots, while the others build a small view and send the messages themselves.
 * Results are read back from the active star objects, the burst objects, Settings and the logged
 * percentages. A frame has to run after building, before the first message is sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messaging/MessageBus.h"
#include "messaging/MessageSubscriberController.h"
#include "messaging/MessagingWorld.h"
#include "messaging/PlayHandler.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Errors.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SceneRegistry.h"
#include "scenes/TracingScene.h"
#include "util/Util.h"

using engine::InputEvent;

namespace {

class Stars : public MessagingWorld {
protected:
    void SetUp() override {
        scenes::RegisterTracingScene();
        // The percentage is visible only in the log, so lines that begin with this tag are parsed
        // and the rest ignored. The observer captures this fixture, which is why TearDown has to
        // take it away again.
        Util::SetLogObserver([this](const std::string& line) {
            const std::string tag = " <<<<<------ iPerValue ---------->>>>> : ";
            if (line.rfind(tag, 0) == 0) percents.push_back(std::stoi(line.substr(tag.size())));
        });
    }
    void TearDown() override { Util::SetLogObserver({}); }

    // A handler with dot sets of the given sizes (capital and small), subscribed after a frame.
    PlayHandler* Build(const std::vector<int>& capitals, const std::vector<int>& smalls) {
        engine::Engine::BuildScope scope(*engine);
        auto* view = engine->Create("View");
        auto* handler = view->AddComponent<PlayHandler>();
        auto* stars = engine->Create("Stars", view);
        // Stars start inactive, so a pair shows up in Lit only after the handler has switched it
        // on.
        auto star = [&](const std::string& name, float x) {
            auto* o = engine->Create(name, stars);
            o->localPosition({x, 100, 0});
            o->SetActive(false);
            return engine::Handle<ui::Sprite>(o->AddComponent<ui::Sprite>());
        };
        handler->m_Start_1_On = star("Start_1_On", -10);
        handler->m_Start_1_On_Free = star("Start_1_On_Free", -20);
        handler->m_Start_2_On = star("Start_2_On", 10);
        handler->m_Start_2_On_Free = star("Start_2_On_Free", 20);
        handler->m_Start_3_On = star("Start_3_On", 30);
        handler->m_Start_3_On_Free = star("Start_3_On_Free", 40);
        // The position of a set in its list is the letter number sent with RESET_ALPHABET. A size
        // of 0 gives a set that exists but has no dots.
        auto sets = [&](const std::vector<int>& sizes, const std::string& prefix,
                        std::vector<engine::Handle<engine::GameObject>>& out) {
            for (size_t i = 0; i < sizes.size(); ++i) {
                auto* set = engine->Create(prefix + std::to_string(i), view);
                for (int d = 0; d < sizes[i]; ++d) engine->Create("Dot", set)->AddComponent<ui::Sprite>();
                out.emplace_back(set);
            }
        };
        sets(capitals, "Cap", handler->arrAlphPoints);
        sets(smalls, "Small", handler->arrSmallAlphPoints);
        auto* controller = view->AddComponent<MessageSubscriberController>();
        *controller->MessageTypes = {GameMessageType::PLAY, GameMessageType::RESET_ALPHABET};
        controller->Handler = handler;
        return handler;
    }
    static void Send(GameMessageType type, int value = 0) {
        GameMessage m;
        m.Type = type;
        m.IntValue = value;
        MessageBus::Instance().SendMessage(m);
    }
    // Which star pairs are shown in the scene: "1", "12", "" ...
    static std::string Lit(const PlayHandler& h) {
        // Looks at the whole parent chain, not just the star's own flag, and an empty handle
        // counts as not shown. A pair with only one star shown is left out of the result.
        auto shown = [](const engine::Handle<ui::Sprite>& s) {
            auto* sprite = s.get();
            return sprite && sprite->gameObject()->activeInHierarchy();
        };
        std::string out;
        if (shown(h.m_Start_1_On) && shown(h.m_Start_1_On_Free)) out += "1";
        if (shown(h.m_Start_2_On) && shown(h.m_Start_2_On_Free)) out += "2";
        if (shown(h.m_Start_3_On) && shown(h.m_Start_3_On_Free)) out += "3";
        return out;
    }
    // Bursts already marked for destruction are skipped, so the count does not depend on when the
    // engine really removes them.
    std::vector<engine::GameObject*> Bursts() const {
        std::vector<engine::GameObject*> out;
        engine->ForEachObject([&](engine::GameObject* o) {
            if (o->name() == "fx_stars" && !o->IsDestroyRequested()) out.push_back(o);
        });
        return out;
    }
    // The dot's world position is projected by the camera of its own layer to get the pointer
    // position. Press and release go into separate frames, so one tap costs two frames.
    void Tap(engine::GameObject* dot) {
        const auto p = engine::Camera::ForLayer(dot->layer())->WorldToScreenPoint(dot->position());
        backend->Push({InputEvent::Type::PointerDown, 0, p.x, p.y, engine::Key::Unknown});
        Frames(1);
        backend->Push({InputEvent::Type::PointerUp, 0, p.x, p.y, engine::Key::Unknown});
        Frames(1);
    }

    // Every percentage logged during the test, in order; a PLAY that repeats a star band still
    // adds an entry.
    std::vector<int> percents;
};

}  // namespace

TEST_F(Stars, TracingSceneLightsStarsAsDotsAreTapped) {
    // Both settings are made before the scene loads, because the first letter is shown during its
    // first frame: capital A, with visible dots.
    Settings::get().isCapLockOn = true;
    Settings::get().isShowDotsLine = true;
    engine->LoadSceneNow(scenes::TracingScene::NAME);
    Frames(1);  // the controller subscribes, then the first letter is shown
    auto* handler = engine->Find("TracingView")->GetComponent<PlayHandler>();
    auto* letter = engine->Find("CapitalDots")->Child("Alph_A");
    ASSERT_TRUE(letter->activeInHierarchy());
    EXPECT_FALSE(engine->Find("CapitalDots")->Child("Alph_B")->activeSelf());
    EXPECT_EQ(Settings::get().iMaxPointInAlph, 8);
    for (auto* dot : letter->GetComponentsInChildren<ui::Sprite>())
        EXPECT_EQ(dot->color(), (engine::Color{1, 1, 1, 1}));

    struct Step {
        int percent;
        std::string lit;
        size_t bursts;
    };
    // With 8 dots the percentage is 100 * n / 8 with the fraction dropped, so dot 3 gives 37 and
    // dot 5 gives 62. Pair 1 lights at 50, pair 2 at 62 and pair 3 at 100, and each newly lit pair
    // adds two bursts.
    const std::vector<Step> steps = {{12, "", 0},   {25, "", 0},   {37, "", 0},  {50, "1", 2},
                                     {62, "12", 4}, {75, "12", 4}, {87, "12", 4}, {100, "123", 6}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("dot " + std::to_string(i + 1));
        Tap(letter->children()[i].get());
        ASSERT_EQ(percents.size(), i + 1);
        EXPECT_EQ(percents.back(), steps[i].percent);
        EXPECT_EQ(Lit(*handler), steps[i].lit);
        EXPECT_EQ(Bursts().size(), steps[i].bursts);
        // Only the eighth and last dot, at 100 percent, may set the flag.
        EXPECT_EQ(Settings::get().isGotThreeStars(), i == 7);
    }
    Tap(letter->children()[0].get());  // a collected dot counts once
    EXPECT_EQ(percents.size(), 8u);

    // Each burst sits by its star, under the star's parent, and is a live particle effect.
    auto* star3 = handler->m_Start_3_On.get();
    ASSERT_NE(star3, nullptr);
    auto* star = star3->gameObject();
    auto bursts = Bursts();
    // Two bursts belong to each pair, in the order they were lit, so index 4 is the first one of
    // pair 3, the burst for m_Start_3_On. This relies on ForEachObject visiting objects in
    // creation order.
    auto* last = bursts[4];
    EXPECT_EQ(last->parent(), star->parent());
    // Only x follows the star, 6 to its right; y and z are expected at fixed values.
    EXPECT_EQ(last->localPosition(), (engine::Vec3{star->localPosition().x + 6, 12, -100}));
    EXPECT_EQ(last->localScale(), (engine::Vec3{1, 1, 1}));
    auto* particles = last->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_GT(particles->particleCount(), 0);

    // The bursts last 3.1 s; the stored flag outlives the run.
    const double lastBurstAt = engine->time();
    while (engine->time() < lastBurstAt + 3.0) Frames(1);
    // Pair 2 was lit at dot 5, three taps or six frames before pair 3, so its bursts have already
    // run out while those of pair 3 have not.
    EXPECT_EQ(Bursts().size(), 2u);  // the last pair is still there
    while (engine->time() < lastBurstAt + 3.1 + 1e-6) Frames(1);
    Frames(1);
    EXPECT_TRUE(Bursts().empty());
    // Reopening the preferences means the flag below has to come from storage, not from a value
    // left in memory.
    Restart();
    EXPECT_TRUE(Settings::get().isGotThreeStars());
}

TEST_F(Stars, EachBandLightsOnlyItsOwnPairOnce) {
    Settings::get().isCapLockOn = true;
    // Ten dots step through the bands slowly enough to land twice in the first one, at 40 and 50.
    // Three dots jump from 33 to 66 and pass over it entirely.
    auto* handler = Build({10, 3}, {});
    Frames(1);
    struct Case {
        int letter;
        std::vector<std::string> litAfterEachDot;
        std::vector<size_t> burstsAfterEachDot;
    };
    const std::vector<Case> cases = {
        // 10, 20, 30, 40, 50 (same band: no second burst), 60, 70, 80, 90, 100
        {0, {"", "", "", "1", "1", "12", "12", "12", "12", "123"}, {0, 0, 0, 2, 2, 4, 4, 4, 4, 6}},
        // 33, 66 (star 2 without star 1), 100
        {1, {"", "2", "23"}, {0, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("letter " + std::to_string(c.letter));
        Send(GameMessageType::RESET_ALPHABET, c.letter);
        // Bursts of the previous letter may still be alive, so they are destroyed here to let the
        // counts of each case start from zero.
        for (auto* b : Bursts()) engine->Destroy(b);
        Frames(1);
        for (size_t i = 0; i < c.litAfterEachDot.size(); ++i) {
            Send(GameMessageType::PLAY);
            EXPECT_EQ(Lit(*handler), c.litAfterEachDot[i]) << "dot " << i + 1;
            EXPECT_EQ(Bursts().size(), c.burstsAfterEachDot[i]) << "dot " << i + 1;
        }
    }
    // One entry for each PLAY across both letters; the 33 after 100 shows that the reset started
    // the count again.
    EXPECT_EQ(percents, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 33, 66, 100}));
}

TEST_F(Stars, AStarUnderAHiddenParentLightsAgainOnEveryPlayInItsBand) {
    Settings::get().isCapLockOn = true;
    auto* handler = Build({10}, {});
    Frames(1);
    Send(GameMessageType::RESET_ALPHABET, 0);
    // Four of ten dots make 40 percent, which lights pair 1 with its two bursts.
    for (int i = 0; i < 4; ++i) Send(GameMessageType::PLAY);
    EXPECT_EQ(Bursts().size(), 2u);
    auto* star = handler->m_Start_1_On.get();
    ASSERT_NE(star, nullptr);
    // The stars keep their own active flag but are no longer active in the hierarchy, and that is
    // what decides whether a pair is lit again.
    star->gameObject()->parent()->SetActive(false);
    Send(GameMessageType::PLAY);  // 50: same band, but the stars do not count as shown
    EXPECT_EQ(Bursts().size(), 4u);
}

TEST_F(Stars, ResetShowsTheChosenLetterOrOnlyClearsForNone) {
    Settings::get().isCapLockOn = false;
    Settings::get().isShowDotsLine = false;
    // With caps lock off the small sets are used: letter 0 has five dots and letter 1 has none.
    // The capital sets are there to show that they stay hidden.
    auto* handler = Build({8, 8}, {5, 0});
    Frames(1);
    auto& caps = handler->arrAlphPoints;
    auto& smalls = handler->arrSmallAlphPoints;
    Send(GameMessageType::RESET_ALPHABET, 0);
    EXPECT_TRUE(smalls[0]->activeSelf());
    EXPECT_FALSE(caps[0]->activeSelf() || caps[1]->activeSelf() || smalls[1]->activeSelf());
    EXPECT_EQ(Settings::get().iMaxPointInAlph, 5);
    for (auto* dot : smalls[0]->GetComponentsInChildren<ui::Sprite>())
        EXPECT_EQ(dot->color(), (engine::Color{1, 1, 1, 0}));  // there, but invisible
    for (int i = 0; i < 3; ++i) Send(GameMessageType::PLAY);  // 20, 40, 60
    EXPECT_EQ(Lit(*handler), "12");

    // A negative index means no letter: the stars and the collected count are cleared, but the set
    // on screen stays.
    Send(GameMessageType::RESET_ALPHABET, -1);
    EXPECT_EQ(Lit(*handler), "");
    EXPECT_EQ(Settings::get().iCollectPointCountInAlph, 0);
    EXPECT_TRUE(smalls[0]->activeSelf());  // dots as they were

    // An index past the end fails and changes no dots.
    EXPECT_THROW(Send(GameMessageType::RESET_ALPHABET, 2), engine::IndexOutOfRangeError);
    EXPECT_TRUE(smalls[0]->activeSelf());

    // A letter without dots earns nothing and does not fail.
    Send(GameMessageType::RESET_ALPHABET, 1);
    EXPECT_EQ(Settings::get().iMaxPointInAlph, 0);
    // The maximum is 0 here, so a percentage cannot be worked out by division; the PLAY has to
    // pass quietly and light nothing.
    EXPECT_NO_THROW(Send(GameMessageType::PLAY));
    EXPECT_EQ(Lit(*handler), "");
}
