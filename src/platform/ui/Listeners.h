#pragma once
#include <functional>
#include <vector>

namespace ui {

// Callbacks added beside each other; dispatch runs over a copy so a callback may add or
// remove callbacks safely.
template <class... Args>
class Listeners {
public:
    using Fn = std::function<void(Args...)>;
    void Add(Fn fn) { fns_.push_back(std::move(fn)); }
    void Clear() { fns_.clear(); }
    size_t size() const { return fns_.size(); }
    void operator()(Args... args) const {
        auto copy = fns_;
        for (auto& f : copy) f(args...);
    }

private:
    std::vector<Fn> fns_;
};

}  // namespace ui
