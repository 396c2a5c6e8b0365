/*
 * Keeps the scene tree and answers questions about it. A parent shares ownership of its children,
 * while each child holds a plain pointer back, which activity, paths and transforms follow
 * upwards. Changing activity or parent ends with the current engine, if there is one, refreshing
 * the subtree.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!o->activeSelf_ || o->destroyed_) return false;
        if (o->isRoot_) return true;
    }
    return false;  // detached
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    Changed();
    if (auto* e = Engine::Current()) e->RefreshTree(*this);
}

void GameObject::SetParent(GameObject* newParent) {
    if (!newParent) newParent = Engine::Get().sceneRoot();
    if (newParent == parent_) return;
    // Walking up from the new parent catches a cycle before anything is changed.
    for (const GameObject* p = newParent; p; p = p->parent_)
        if (p == this) throw InvalidOperationError("cannot parent '" + name_ + "' below itself");
    // Keeps this object alive through the erase, since the old parent's list may hold the last
    // reference.
    auto self = shared_from_this();
    if (parent_) {
        parent_->Changed();
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
    }
    parent_ = newParent;
    newParent->children_.push_back(self);
    Changed();
    if (auto* e = Engine::Current()) e->RefreshTree(*this);
}

GameObject* GameObject::Child(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name && !c->destroyed_) return c.get();
    return nullptr;
}

// Depth first: with children a (holding x) and x, the result is the x inside a.
GameObject* GameObject::FindDescendant(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->destroyed_) continue;
        if (c->name_ == name) return c.get();
        if (auto* d = c->FindDescendant(name)) return d;
    }
    return nullptr;
}

std::string GameObject::Path() const {
    std::string path = name_;
    // The root's name is left out: b under a under the root gives "a/b".
    for (const GameObject* p = parent_; p && !p->isRoot_; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

Affine GameObject::LocalToWorld() const {
    Affine local{localScale_, localPosition_};
    if (!parent_ || parent_->isRoot_) return local;
    return local.Then(parent_->LocalToWorld());
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(c);
    Changed();
    // Comes last, so the engine sees a component that already has its owner.
    Engine::Get().OnAttached(c);
}

}  // namespace engine
