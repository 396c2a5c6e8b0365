/*
 * Reduces the visible scene to one 64-bit number. Next walks the children of both roots depth
 * first, and Visit feeds addresses, placements and component state into a Hasher, where order
 * matters. Objects with children have an entry in subtrees_; if all below was plain and the change
 * count still holds, the count is hashed in place of the walk. Of starts with no entries and so
 * walks everything.
 */
#include "platform/render/FrameSignature.h"

#include <bit>
#include <cstring>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Toggle.h"

namespace render {
// FNV-1a over the bytes of each value.
class FrameSignature::Hasher {
public:
    template <class T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) h_ = (h_ ^ b) * 1099511628211ull;
    }
    // An object's identity: its address, not what it points at.
    template <class T>
    void Add(T* p) {
        Add(reinterpret_cast<std::uintptr_t>(p));
    }
    void Add(const std::string& s) {
        // The length goes first so that neighbouring strings cannot run together: "ab", "c" and
        // "a", "bc" feed different bytes.
        Add(s.size());
        for (unsigned char c : s) h_ = (h_ ^ c) * 1099511628211ull;
    }
    void Add(const engine::Vec3& v) { Add(v.x), Add(v.y), Add(v.z); }
    void Add(const engine::Color& c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

// Returns whether the object and all below it are plain. An inactive or destroyed object adds
// nothing and counts as plain, so an ancestor's shortcut depends on changes() moving when it is
// switched on.
bool FrameSignature::Visit(const engine::GameObject& o, Hasher& out) {
    if (!o.activeSelf() || o.IsDestroyed()) return true;
    out.Add(&o);
    // Hashed ahead of the shortcut, so a move inherited from an ancestor shows even when the count
    // stands for the rest.
    const auto m = o.LocalToWorld();
    out.Add(m.offset);
    out.Add(m.scale);
    Subtree* kept = nullptr;
    if (!o.children().empty()) {
        // The pointer survives the recursion: an unordered_map keeps its elements in place when it
        // grows, and entries are erased only after the walk. Comparing the owner guards against a
        // new object at a freed object's address.
        kept = &subtrees_[&o];
        kept->seen = call_;
        if (kept->plain && kept->changes == o.changes() && kept->owner.lock().get() == &o) {
            out.Add(o.changes());
            return true;
        }
    }
    Hasher h;  // what is below, unless its count stands for it
    bool plain = true;
    // Widgets, particle systems and cameras clear `plain`, as their state has to be read anew each
    // time. A line adds its version and leaves `plain` alone; other components add only their
    // address.
    for (const auto& c : o.components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        h.Add(c.get());
        if (const auto* w = dynamic_cast<const ui::Widget*>(c.get())) {
            plain = false;
            h.Add(w->width()), h.Add(w->height()), h.Add(w->color()), h.Add(w->alpha()), h.Add(w->depth());
            if (const auto* s = dynamic_cast<const ui::Sprite*>(w)) h.Add(s->spriteName());
            if (const auto* l = dynamic_cast<const ui::Label*>(w)) h.Add(l->shown()), h.Add(l->fontSize());
            if (const auto* s = dynamic_cast<const ui::Slider*>(w)) h.Add(s->value());
            if (const auto* t = dynamic_cast<const ui::Toggle*>(w)) h.Add(t->value());
            if (const auto* t = dynamic_cast<const ui::TextureWidget*>(w)) {
                h.Add(t->mainTexture().get());
                if (const auto& tex = t->mainTexture()) h.Add(tex->version), h.Add(tex->name);
            }
        } else if (const auto* l = dynamic_cast<const engine::LineRenderer*>(c.get())) {
            h.Add(l->version());
        } else if (const auto* p = dynamic_cast<const engine::ParticleSystem*>(c.get())) {
            plain = false;
            for (const auto& particle : p->particles()) h.Add(particle.position), h.Add(particle.color);
            h.Add(p->particleCount());
        } else if (const auto* cam = dynamic_cast<const engine::Camera*>(c.get())) {
            plain = false;
            h.Add(cam->orthographicSize()), h.Add(cam->cullingMask()), h.Add(cam->depth());
            h.Add(cam->backgroundColor()), h.Add(cam->clearsScreen());
        }
    }
    // Visit must stay left of &&: the other way round, the first child that is not plain would
    // stop its later siblings from being hashed.
    for (const auto& child : o.children()) plain = Visit(*child, h) && plain;
    if (kept) *kept = {o.weak_from_this(), o.changes(), call_, plain};
    // A plain subtree gives its count on the full walk too, so the shortcut in the next call
    // produces the same number for an unchanged scene.
    out.Add(kept && plain ? o.changes() : h.value());
    return plain;
}

uint64_t FrameSignature::Of(const engine::Engine& engine) { return FrameSignature().Next(engine); }

uint64_t FrameSignature::Next(const engine::Engine& engine) {
    ++call_;
    Hasher h;
    h.Add(engine.screenWidth());
    h.Add(engine.screenHeight());
    for (const auto* root : {engine.sceneRoot(), engine.persistentRoot()}) {
        h.Add(root);
        for (const auto& child : root->children()) Visit(*child, h);
    }
    // Drops objects that were not reached. Entries below a skipped subtree go as well and are
    // built again when it is next walked.
    std::erase_if(subtrees_, [this](const auto& kv) { return kv.second.seen != call_; });
    return h.value();
}

}  // namespace render
