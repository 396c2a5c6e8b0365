#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

// The observable state of a running app as one JSON object.
class StateDump {
public:
    using Section = std::function<nlohmann::json(engine::Engine&)>;
    // Subsystems add their own top-level keys ("canvas", "settings", "prefs").
    static void AddSection(const std::string& key, Section section);
    static nlohmann::json Build(engine::Engine& engine);
    static void WriteFile(engine::Engine& engine, const std::string& path);  // throws IOError
};

}  // namespace app
