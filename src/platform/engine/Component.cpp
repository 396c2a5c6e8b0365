/*
 * Keeps a component's enabled state and hands its routines to the engine, with the component as
 * their owner.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace engine {

void Component::enabled(bool value) {
    // Setting the same value again notifies neither the owner nor the engine.
    if (enabled_ == value) return;
    enabled_ = value;
    if (owner_) owner_->Changed();
    if (auto* e = Engine::Current()) e->Refresh(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::Update() { updates_ = false; }

void Component::StartCoroutine(Routine routine) { Engine::Get().StartRoutine(this, std::move(routine)); }

void Component::StopAllCoroutines() { Engine::Get().StopRoutines(this); }

namespace {
// Both parameters are taken by value, so the coroutine holds its own copy of the callable through
// the wait.
Routine CallLater(std::function<void()> call, double delay) {
    co_await WaitForSeconds{delay};
    call();
}
}  // namespace

void Component::Invoke(std::function<void()> call, double delaySeconds) {
    StartCoroutine(CallLater(std::move(call), delaySeconds));
}

}  // namespace engine
