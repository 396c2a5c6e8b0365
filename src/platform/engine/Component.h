#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Handle.h"

namespace engine {

class GameObject;
class Routine;

// Base of every behaviour attached to a scene object. The engine calls the lifecycle methods;
// an override never has to call the base version.
class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return owner_; }
    bool enabled() const { return enabled_; }
    void enabled(bool value);
    bool isActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }
    std::shared_ptr<Component> SharedFromThis() { return shared_from_this(); }

    // Timed routines and delayed calls owned by this component; they stop when it is disabled
    // or destroyed.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();
    void Invoke(std::function<void()> call, double delaySeconds);

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();  // the frame loop stops calling a component that has none
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class Engine;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableState_ = false;  // OnEnable called and not yet matched by OnDisable
    bool started_ = false;
    bool updates_ = true;  // false once the base Update ran: the frame loop passes it by
    bool destroyed_ = false;
    uint64_t order_ = 0;  // creation order
};

}  // namespace engine
