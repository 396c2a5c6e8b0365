#pragma once
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Errors.h"

namespace engine {

// Values by name, shared by every thread; what scenes and templates are looked up in.
template <class T>
class NamedRegistry {
public:
    // `kind` names an entry in errors: "no <kind> named 'x'".
    explicit NamedRegistry(std::string kind) : kind_(std::move(kind)) {}

    // A second registration under a name replaces the first.
    void Register(const std::string& name, T value) {
        std::lock_guard lock(mutex_);
        entries_[name] = std::move(value);
    }

    bool Has(const std::string& name) const {
        std::lock_guard lock(mutex_);
        return entries_.count(name) != 0;
    }

    // A copy, so the caller can run it while another thread registers, or while it replaces
    // itself. Throws KeyNotFoundError.
    T Get(const std::string& name) const {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(name);
        if (it == entries_.end()) throw KeyNotFoundError("no " + kind_ + " named '" + name + "'");
        return it->second;
    }

    std::vector<std::string> Names() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& entry : entries_) out.push_back(entry.first);
        return out;
    }

private:
    const std::string kind_;
    mutable std::mutex mutex_;
    std::map<std::string, T> entries_;
};

}  // namespace engine
