#pragma once
#include <functional>
#include <string>

namespace engine {

class GameObject;

// Scene object templates: named factories that build a fresh object tree.
class Templates {
public:
    // The factory builds the tree under `parent` (null: the scene root) and returns its root.
    using Factory = std::function<GameObject*(GameObject* parent)>;
    static void Register(const std::string& name, Factory factory);
    static bool Has(const std::string& name);
    // A copy of the template; its components get their created calls once it is whole.
    static GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);
};

}  // namespace engine
