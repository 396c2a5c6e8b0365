#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace engine {

class Engine;

// A scene object: a named node of the scene tree with a position and scale and components.
class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    int layer() const { return layer_; }
    void layer(int value) {
        layer_ = value;
        Changed();
    }
    bool IsDestroyed() const { return destroyed_; }
    bool IsDestroyRequested() const { return destroyRequested_; }
    std::shared_ptr<GameObject> SharedFromThis() { return shared_from_this(); }

    // Null for an object that has not been placed under a parent.
    GameObject* parent() const { return parent_; }
    // Moves this object under a new parent keeping its local position and scale.
    void SetParent(GameObject* newParent);
    // May still hold destroyed children, so callers that walk it must check IsDestroyed
    // themselves. SetParent changes these lists, so do not reparent while iterating over one.
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    GameObject* Child(const std::string& name) const;
    GameObject* FindDescendant(const std::string& name) const;
    std::string Path() const;  // "Root/Child/Leaf" below the scene root

    Vec3 localPosition() const { return localPosition_; }
    void localPosition(Vec3 value) {
        localPosition_ = value;
        Changed();
    }
    Vec3 localScale() const { return localScale_; }
    void localScale(Vec3 value) {
        localScale_ = value;
        Changed();
    }
    Affine LocalToWorld() const;
    Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 position() const { return LocalToWorld().offset; }
    Vec3 lossyScale() const { return LocalToWorld().scale; }

    // Needs a current engine, because Attach reports to it. The returned pointer does not own the
    // component; this object's list does.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // The cast accepts derived types, so asking for a base class finds the first attached
    // component that derives from it.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    // This object first, then its descendants depth first; inactive ones included.
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    // Same order as GetComponentInChildren, but gathers every match instead of stopping at the
    // first.
    template <class T>
    std::vector<T*> GetComponentsInChildren() const {
        std::vector<T*> out;
        CollectComponents<T>(out);
        return out;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Grows whenever this object or anything below it changes: activity, place, layer,
    // children, components, or what a component reports through `Changed` (a line's points,
    // widths, colours, order). Equal counts mean an unchanged subtree.
    uint64_t changes() const { return changes_; }
    void Changed() {
        for (GameObject* o = this; o; o = o->parent_) ++o->changes_;
    }

private:
    friend class Engine;
    template <class T>
    void CollectComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (const auto& child : children_) child->CollectComponents<T>(out);
    }
    void Attach(std::shared_ptr<Component> c);

    std::string name_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool destroyRequested_ = false;
    bool isRoot_ = false;
    int layer_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    Vec3 localPosition_{0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    uint64_t changes_ = 0;
};

using ObjectHandle = Handle<GameObject>;

}  // namespace engine
