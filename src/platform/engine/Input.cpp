#include "platform/engine/Input.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace engine {

void Input::BeginFrame(const std::vector<InputEvent>& events) {
    for (auto& p : pointers_) {
        p.down = p.up = false;
        if (!p.pressed) p.claimed = false;
        p.path.clear();
    }
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const Pointer& p) { return !p.pressed && p.id != 0; }),
                    pointers_.end());
    keysDown_.clear();
    pending_.insert(pending_.end(), events.begin(), events.end());

    auto find = [this](int id) -> Pointer& {
        for (auto& p : pointers_)
            if (p.id == id) return p;
        pointers_.push_back(Pointer{id, {}, false, false, false, false, {}});
        return pointers_.back();
    };
    // A pointer or key whose next event must wait holds back only its own later events, so a
    // backlog of one finger's dabs never delays another finger or a key.
    std::vector<int> heldPointers;
    std::vector<Key> heldKeys;
    std::deque<InputEvent> waiting;
    for (const InputEvent& e : pending_) {
        const bool isPointer = e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::PointerUp ||
                               e.type == InputEvent::Type::PointerMove;
        const bool held = isPointer ? std::find(heldPointers.begin(), heldPointers.end(), e.pointer) != heldPointers.end()
                                    : std::find(heldKeys.begin(), heldKeys.end(), e.key) != heldKeys.end();
        if (held) {
            waiting.push_back(e);
            continue;
        }
        if (isPointer) {
            Pointer& p = find(e.pointer);
            // A press and its release may share a frame (a quick dab is seen whole); what comes
            // after the release, a second press or a move, belongs to the next frame.
            if (p.up || (p.down && e.type == InputEvent::Type::PointerDown)) {
                heldPointers.push_back(e.pointer);
                waiting.push_back(e);
                continue;
            }
            if (e.type == InputEvent::Type::PointerDown) {
                p.down = p.pressed = true;
                p.path.clear();  // where it hovered before does not belong to the touch
            } else if (e.type == InputEvent::Type::PointerUp) {
                if (!p.pressed) continue;  // an up without a down carries no edge
                p.up = true;
                p.pressed = false;
            }
            p.position = {e.x, e.y};
            p.path.push_back(p.position);
        } else if (e.type == InputEvent::Type::KeyDown) {
            if (std::find(keysDown_.begin(), keysDown_.end(), e.key) != keysDown_.end()) {
                heldKeys.push_back(e.key);
                waiting.push_back(e);
                continue;
            }
            keysDown_.push_back(e.key);
        }
    }
    pending_ = std::move(waiting);
    if (modal())
        for (auto& p : pointers_)
            if (p.down) p.claimed = true;
}

void Input::Claim(int id) {
    for (auto& p : pointers_)
        if (p.id == id && (p.pressed || p.down)) p.claimed = true;
}

const Input::Pointer* Input::pointer(int id) const {
    for (const auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

bool Input::keyDown(Key key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

void Input::OpenModal(GameObject* root) {
    if (root) modals_.emplace_back(root);
}

GameObject* Input::modal() const {
    while (!modals_.empty()) {
        auto* top = modals_.back().get();
        if (top && top->activeInHierarchy()) return top;
        modals_.pop_back();
    }
    return nullptr;
}

namespace {
// The pointer as the game sees it: none while a modal object is open, nor one the UI took.
const Input::Pointer* GamePointer(int id) {
    const auto& input = Engine::Get().input();
    if (input.modal()) return nullptr;
    const auto* p = input.pointer(id);
    return p && !p->claimed ? p : nullptr;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    const auto* p = GamePointer(button);
    return p && p->down;
}
bool Input::GetMouseButtonUp(int button) {
    const auto* p = GamePointer(button);
    return p && p->up;
}
bool Input::GetMouseButton(int button) {
    const auto* p = GamePointer(button);
    return p && p->pressed;
}
Vec3 Input::mousePosition() {
    const auto* p = Engine::Get().input().pointer(0);
    return p ? Vec3{p->position.x, p->position.y, 0} : Vec3{};
}
std::vector<Vec3> Input::mousePath() {
    std::vector<Vec3> out;
    if (const auto* p = GamePointer(0))
        for (const auto& at : p->path) out.push_back({at.x, at.y, 0});
    return out;
}
bool Input::GetKeyDown(Key key) {
    const auto& input = Engine::Get().input();
    return !input.modal() && input.keyDown(key);
}

}  // namespace engine
