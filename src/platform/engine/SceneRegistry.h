#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Engine;

// Scene builders by name: a builder creates the scene's objects in the engine's scene root.
class SceneRegistry {
public:
    using Builder = std::function<void(Engine&)>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    static Builder Get(const std::string& name);  // throws KeyNotFoundError
    static std::vector<std::string> Names();
};

}  // namespace engine
