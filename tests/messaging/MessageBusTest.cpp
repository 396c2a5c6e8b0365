/*
 * Checks which handlers the message bus reaches, in what order, and what happens when objects die
 * or subscriptions change in the middle of a delivery. A controller ties a handler to a list of
 * message types and registers a subscriber for it once a frame has run, so the tests run a frame
 * between setting up and sending. A probe stands in as handler: it stores each message and can
 * then run an action of the test's choosing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "messaging/MessageBus.h"
#include "messaging/MessageSubscriberController.h"
#include "messaging/MessagingWorld.h"

namespace {

// Records what it receives and may act during delivery.
struct Probe : MessageHandler {
    std::vector<GameMessage> got;
    std::function<void(const GameMessage&)> onMessage;
    void HandleMessage(GameMessage message) override {
        // Stored before the action runs, so the message counts as received even when the action
        // changes the subscriptions.
        got.push_back(message);
        if (onMessage) onMessage(message);
    }
};

class Bus : public MessagingWorld {
protected:
    // A handler and its controller on one object, subscribed once a frame has run.
    std::pair<Probe*, MessageSubscriberController*> Subscribe(const std::string& name,
                                                             std::vector<GameMessageType> types) {
        // Gives back both parts: the probe to read messages from and the controller to reach its
        // subscriber. The types and the handler are set before any frame runs, so the controller
        // has them when it subscribes.
        auto* o = engine->Create(name);
        engine::Engine::BuildScope scope(*engine);
        auto* probe = o->AddComponent<Probe>();
        auto* controller = o->AddComponent<MessageSubscriberController>();
        *controller->MessageTypes = std::move(types);
        controller->Handler = probe;
        return {probe, controller};
    }
    static GameMessage Message(GameMessageType type, int value = 0) {
        GameMessage m;
        m.Type = type;
        m.IntValue = value;
        return m;
    }
    static MessageBus& bus() { return MessageBus::Instance(); }
};

}  // namespace

TEST_F(Bus, DeliversByTypeOncePerEntryInSubscriptionOrder) {
    // PLAY is listed twice on purpose: each entry is a delivery of its own, so A hears one PLAY
    // message twice.
    auto [a, ca] = Subscribe("A", {GameMessageType::PLAY, GameMessageType::PLAY});
    auto [b, cb] = Subscribe("B", {GameMessageType::RESET_ALPHABET, GameMessageType::PLAY});
    bus().SendMessage(Message(GameMessageType::PLAY));
    EXPECT_TRUE(a->got.empty());  // not subscribed before its start
    Frames(1);
    std::vector<std::string> order;
    a->onMessage = [&](const GameMessage&) { order.push_back("a"); };
    b->onMessage = [&](const GameMessage&) { order.push_back("b"); };
    GameMessage full = Message(GameMessageType::PLAY, 7);
    full.BoolValue = true;
    full.FloatValue = 2.5f;
    full.Vector3Value = {1, 2, 3};
    full.GameObjectValue = a->gameObject();
    full.GameElementId = "dot-3";
    bus().SendMessage(full);
    // A's two entries come first because A subscribed first; B's place in its own list of types
    // doesn't matter.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a", "b"}));
    ASSERT_EQ(b->got.size(), 1u);
    EXPECT_EQ(b->got[0].IntValue, 7);
    EXPECT_TRUE(b->got[0].BoolValue);
    EXPECT_EQ(b->got[0].FloatValue, 2.5f);
    EXPECT_EQ(b->got[0].Vector3Value, (engine::Vec3{1, 2, 3}));
    // The object reference travels with the message and still points to A's object.
    EXPECT_EQ(b->got[0].GameObjectValue.get(), a->gameObject());
    EXPECT_EQ(b->got[0].GameElementId, "dot-3");

    bus().SendMessage(Message(GameMessageType::RESET_ALPHABET, 4));
    // A has no entry for this type and stays at its two PLAY messages.
    EXPECT_EQ(a->got.size(), 2u);
    ASSERT_EQ(b->got.size(), 2u);
    EXPECT_EQ(b->got[1].IntValue, 4);
    // Nobody subscribed to these two types, and sending them must pass quietly.
    EXPECT_NO_THROW(bus().SendMessage(Message(GameMessageType::NONE)));
    EXPECT_NO_THROW(bus().SendMessage(Message(GameMessageType::OBJECT_MATCH_TOUCH_FALSE)));
}

TEST_F(Bus, ADestroyedControllerReceivesNothingAndItsListStays) {
    auto [a, ca] = Subscribe("A", {GameMessageType::OBJECT_MATCH_TOUCH_TRUE});
    Frames(1);
    // The shared pointer keeps the probe's memory alive after the engine has destroyed its object,
    // so the count can still be read.
    const auto keep = a->SharedFromThis();  // read after its object is gone
    const auto sub = ca->subscriber();
    EXPECT_EQ(sub->MessageTypes.get(), ca->MessageTypes.get());  // the same list, not a copy
    bus().SendMessage(Message(GameMessageType::OBJECT_MATCH_TOUCH_TRUE));
    EXPECT_EQ(a->got.size(), 1u);
    engine->Destroy(a->gameObject());
    Frames(1);
    bus().SendMessage(Message(GameMessageType::OBJECT_MATCH_TOUCH_TRUE));
    EXPECT_EQ(a->got.size(), 1u);
    // The bus keeps a list for the type even after its subscriber has left, so the pointer stays
    // non-null and only the entry is missing.
    const auto* list = bus().SubscribersOf(GameMessageType::OBJECT_MATCH_TOUCH_TRUE);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::count(list->begin(), list->end(), sub), 0);
}

TEST_F(Bus, ADestroyedHandlerOrAnUnsetOneReceivesNothing) {
    // Handler and controller sit on separate objects here, so the handler can be destroyed while
    // its controller stays subscribed.
    auto* probe = engine->Create("Handler")->AddComponent<Probe>();
    const auto keep = probe->SharedFromThis();
    auto* controller = engine->Create("Controller")->AddComponent<MessageSubscriberController>();
    *controller->MessageTypes = {GameMessageType::PLAY};
    controller->Handler = probe;
    // This controller subscribes without a handler, and the sends below must pass over it.
    auto* noHandler = engine->Create("Empty")->AddComponent<MessageSubscriberController>();
    *noHandler->MessageTypes = {GameMessageType::PLAY};
    Frames(1);
    probe->enabled(false);  // a disabled handler still hears: only destruction ends it
    bus().SendMessage(Message(GameMessageType::PLAY));
    EXPECT_EQ(probe->got.size(), 1u);
    engine->Destroy(probe->gameObject());
    Frames(1);
    bus().SendMessage(Message(GameMessageType::PLAY));  // its controller is still subscribed
    EXPECT_EQ(probe->got.size(), 1u);
}

TEST_F(Bus, HandlersMayChangeSubscriptionsDuringDelivery) {
    // Late's own controller lists no types, so whatever Late hears comes through the subscriber
    // made by hand below.
    auto [late, cl] = Subscribe("Late", {});
    auto [first, cf] = Subscribe("First", {GameMessageType::PLAY});
    auto [second, cs] = Subscribe("Second", {GameMessageType::PLAY});
    auto [third, ct] = Subscribe("Third", {GameMessageType::PLAY});
    Frames(1);
    auto lateSub = std::make_shared<MessageSubscriber>();
    *lateSub->MessageTypes = {GameMessageType::PLAY};
    lateSub->Handler = late;
    // The first adds a subscriber: it hears the same message. The second removes itself: the
    // entry after it moves into its place and is passed over in this delivery.
    first->onMessage = [&](const GameMessage&) { bus().AddSubscriber(lateSub); };
    // Fetched once and held by the test, so the action below can name the entry to remove.
    auto secondSub = cs->subscriber();
    second->onMessage = [&](const GameMessage&) { bus().RemoveSubscriber(secondSub); };
    // The list starts as First, Second, Third. First adds Late at the end; Second, at index 1,
    // removes itself, which moves Third to index 1 and Late to index 2. Delivery goes on at index
    // 2, so Late hears the message and Third misses it.
    bus().SendMessage(Message(GameMessageType::PLAY, 1));
    EXPECT_EQ(first->got.size(), 1u);
    EXPECT_EQ(second->got.size(), 1u);
    EXPECT_EQ(third->got.size(), 0u);
    ASSERT_EQ(late->got.size(), 1u);
    EXPECT_EQ(late->got[0].IntValue, 1);

    // Without this, First would add the same subscriber again and Late would hear messages more
    // than once.
    first->onMessage = nullptr;
    bus().SendMessage(Message(GameMessageType::PLAY, 2));
    // Second has left and stays at one message, while Third, passed over last time, now gets its
    // first.
    EXPECT_EQ(second->got.size(), 1u);
    EXPECT_EQ(third->got.size(), 1u);
    EXPECT_EQ(late->got.size(), 2u);
    bus().RemoveSubscriber(lateSub);
    bus().RemoveSubscriber(lateSub);  // not registered: nothing changes
    bus().RemoveSubscriber(nullptr);
    bus().SendMessage(Message(GameMessageType::PLAY, 3));
    // The repeated removal and the null one took nobody else away: Third still hears this message
    // and Late doesn't.
    EXPECT_EQ(late->got.size(), 2u);
    EXPECT_EQ(third->got.size(), 2u);
}
