/*
 * Builds the letter-tracing scene and registers what it needs beforehand. Build makes a camera and
 * a view, fills a PlayHandler with star sprites and two lists of dot sets, then attaches a
 * subscriber controller that points at that handler. From there control runs over the message bus:
 * a tapped dot sends PLAY, and a deferred RESET_ALPHABET starts the first letter. The sprites and
 * the star burst template are registered by name ahead of the scene builder.
 */
#include "scenes/TracingScene.h"

#include <cmath>
#include <numbers>
#include <string>

#include "messaging/MessageBus.h"
#include "messaging/MessageSubscriberController.h"
#include "messaging/PlayHandler.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Templates.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TapListener.h"
#include "scenes/SpriteArt.h"

namespace scenes {
namespace {

// These names must match rows of the SpriteArt table, because picture and size are registered
// separately and meet only through the name.
constexpr const char* kStarSprite = "star_on";
constexpr const char* kStarFreeSprite = "star_on_free";
constexpr const char* kDotSprite = "trace_dot";
// Radius of the ring. With 8 dots, neighbours lie about 138 units apart, so their 56-unit
// colliders do not overlap.
constexpr float kDotRing = 180;

engine::GameObject* LetterDots(engine::Engine& e, engine::GameObject* parent, const std::string& name, int dots) {
    auto* set = e.Create(name, parent);
    for (int i = 0; i < dots; ++i) {
        auto* dot = e.Create("Dot_" + std::to_string(i + 1), set);
        // Starts at a quarter turn and steps down by a full turn divided by dots. With 8 dots, i =
        // 0 gives (0, 140) and i = 2 gives angle 0, so (180, -40); the -40 shifts the whole ring.
        // With no dots the loop body never runs, so nothing is divided by zero.
        const float angle = std::numbers::pi_v<float> / 2 - 2 * std::numbers::pi_v<float> * static_cast<float>(i) /
                                                                static_cast<float>(dots);
        dot->localPosition({kDotRing * std::cos(angle), kDotRing * std::sin(angle) - 40, 0});
        auto* sprite = dot->AddComponent<ui::Sprite>();
        sprite->spriteName(kDotSprite);
        sprite->MakePixelPerfect();
        sprite->depth(2);
        auto* collider = dot->AddComponent<ui::BoxCollider>();
        // Wider than the 40-unit sprite by 8 units on every side, which makes a dot easier to hit.
        collider->size({56, 56});
        // The callback holds a handle instead of a raw pointer, so it can test whether the
        // collider still exists when the tap arrives.
        engine::Handle<ui::BoxCollider> once = collider;
        ui::TapListener::Get(dot)->onTap.Add([once](engine::GameObject*) {
            // Switched off before PLAY is sent, so whatever reacts to the message already finds
            // this dot collected.
            if (auto* c = once.get()) c->enabled(false);  // each dot counts once
            GameMessage play;
            play.Type = GameMessageType::PLAY;
            // The message carries just its type, not which dot was tapped, so a receiver can only
            // count taps.
            MessageBus::Instance().SendMessage(play);
        });
    }
    return set;
}

engine::Handle<ui::Sprite> Star(engine::Engine& e, engine::GameObject* parent, const std::string& name,
                                const char* spriteName, float x) {
    auto* o = e.Create(name, parent);
    o->localPosition({x, 280, 0});
    auto* sprite = o->AddComponent<ui::Sprite>();
    sprite->spriteName(spriteName);
    sprite->MakePixelPerfect();
    sprite->depth(5);
    // Stars start hidden; the returned handle is what lets the handler reach this one later.
    o->SetActive(false);
    return sprite;
}

}  // namespace

void TracingScene::RegisterSprites() {
    SpriteArt::Register();
    // The table rows for these three sprites carry no size, so the sizes are given here.
    ui::SpriteAtlas::Register(kStarSprite, 96, 92);
    ui::SpriteAtlas::Register(kStarFreeSprite, 96, 92);
    ui::SpriteAtlas::Register(kDotSprite, 40, 40);
}

void TracingScene::RegisterStarsTemplate() {
    engine::Templates::Register(PlayHandler::STARS_TEMPLATE, [](engine::GameObject* parent) {
        // Looked up when the template is built, not when it is registered.
        auto& e = engine::Engine::Get();
        auto* fx = e.Create("fx_stars", parent);
        auto* particles = fx->AddComponent<engine::ParticleSystem>();
        particles->burstCount = 16;
        particles->startLifetime = 1.2f;
        particles->startColor = {1.0f, 0.85f, 0.2f, 1.0f};
        auto* renderer = fx->AddComponent<engine::ParticleSystemRenderer>();
        renderer->sortingLayerName("foreground");
        renderer->sortingOrder(10);
        return fx;
    });
}

void TracingScene::Build(engine::Engine& e) {
    auto* camera = e.Create("UICamera")->AddComponent<engine::Camera>();
    camera->orthographicSize(360);
    // The mask has one bit per layer: layer 5 becomes 1u << 5, which is 32. The view below uses
    // the same constant, and the two have to agree for it to be drawn.
    camera->cullingMask(1u << UI_LAYER);
    camera->clearsScreen(true);
    camera->backgroundColor({0.12f, 0.2f, 0.16f, 1});

    auto* view = e.Create("TracingView");
    view->layer(UI_LAYER);
    auto* handler = view->AddComponent<PlayHandler>();
    auto* stars = e.Create("Stars", view);
    // Both sprites of a pair share one position, so showing the two together would stack them. The
    // pairs are 140 units apart and 96 wide, which leaves 44 units between them.
    handler->m_Start_1_On = Star(e, stars, "Start_1_On", kStarSprite, -140);
    handler->m_Start_1_On_Free = Star(e, stars, "Start_1_On_Free", kStarFreeSprite, -140);
    handler->m_Start_2_On = Star(e, stars, "Start_2_On", kStarSprite, 0);
    handler->m_Start_2_On_Free = Star(e, stars, "Start_2_On_Free", kStarFreeSprite, 0);
    handler->m_Start_3_On = Star(e, stars, "Start_3_On", kStarSprite, 140);
    handler->m_Start_3_On_Free = Star(e, stars, "Start_3_On_Free", kStarFreeSprite, 140);

    auto* capitals = e.Create("CapitalDots", view);
    auto* smalls = e.Create("SmallDots", view);
    for (int i = 0; i < LETTERS; ++i) {
        // Relies on the letters having consecutive codes: i = 0 gives 'A' and i = 25 gives 'Z'.
        const std::string letter(1, static_cast<char>('A' + i));
        const std::string small(1, static_cast<char>('a' + i));
        auto* cap = LetterDots(e, capitals, "Alph_" + letter, CAPITAL_DOTS);
        auto* low = LetterDots(e, smalls, "Alph_" + small, SMALL_DOTS);
        // Every set starts hidden, so no dots show until a letter is chosen.
        cap->SetActive(false);
        low->SetActive(false);
        // Both lists grow in step, so index i means the same letter in each, for example 2 for 'C'
        // and 'c'.
        handler->arrAlphPoints.emplace_back(cap);
        handler->arrSmallAlphPoints.emplace_back(low);
    }

    auto* controller = view->AddComponent<MessageSubscriberController>();
    *controller->MessageTypes = {GameMessageType::RESET_ALPHABET, GameMessageType::PLAY};
    // The handler's stars and dot lists are already filled by now, so the first message it
    // receives finds them complete.
    controller->Handler = handler;

    // The first letter, once the controller has subscribed.
    handler->Invoke(
        [] {
            GameMessage reset;
            reset.Type = GameMessageType::RESET_ALPHABET;
            // Index of the letter, 0 being 'A'. Sent straight from Build, the message would go out
            // before the controller listens, and the dots would stay hidden.
            reset.IntValue = 0;
            MessageBus::Instance().SendMessage(reset);
        },
        0);
}

void RegisterTracingScene() {
    TracingScene::RegisterSprites();
    TracingScene::RegisterStarsTemplate();
    engine::SceneRegistry::Register(TracingScene::NAME, [](engine::Engine& e) { TracingScene::Build(e); });
}

}  // namespace scenes
