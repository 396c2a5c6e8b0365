#pragma once
// Checks on the state dump that tests of the headless program and of the window share.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

// The first object of the dump whose `key` ("name" or "path") is `value`, or null; with
// `activeOnly`, the first active one.
inline const nlohmann::json* FindInDump(const nlohmann::json& dump, const char* key, const std::string& value,
                                        bool activeOnly = false) {
    for (const auto& o : dump["objects"])
        if (o[key] == value && (!activeOnly || o["active"] == true)) return &o;
    return nullptr;
}
inline const nlohmann::json* FindObject(const nlohmann::json& dump, const std::string& name) {
    return FindInDump(dump, "name", name);
}

struct ControlsSeen {
    int count = 0;                     // controls that take a touch
    std::vector<std::string> outside;  // those not wholly inside the screen: "path [l, t, w, h]"
};

// Every active object with an enabled collider; the closed menu's panel and its entries wait off
// screen at the right (its tab shows), so they count only when `menuOpen`.
inline ControlsSeen ControlsOnScreen(const nlohmann::json& dump, bool menuOpen) {
    const float w = dump["screen"][0].get<float>(), h = dump["screen"][1].get<float>();
    ControlsSeen seen;
    for (const auto& o : dump["objects"]) {
        if (o["active"] != true || !o.contains("collider") || o["collider"] != true || !o.contains("rect")) continue;
        const std::string path = o["path"];
        if (!menuOpen && path.find("ModeMenu/Bg") != std::string::npos && o["name"] != "OpenButton") continue;
        ++seen.count;
        const auto r = o["rect"].get<std::vector<float>>();
        if (r[0] < -0.5f || r[1] < -0.5f || r[0] + r[2] > w + 0.5f || r[1] + r[3] > h + 0.5f)
            seen.outside.push_back(path + " " + o["rect"].dump());
    }
    return seen;
}

}  // namespace testsupport
