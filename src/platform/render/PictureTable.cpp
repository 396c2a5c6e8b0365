/*
 * Keeps one map from sprite names to pictures for the whole process. Register, Find and Names each
 * hold its mutex while they touch the map and hand out copies, so no reference into it outlives
 * the lock.
 */
#include "platform/render/PictureTable.h"

#include <map>
#include <mutex>

#include "platform/engine/Errors.h"

namespace render {
namespace {
struct Table {
    // The pictures are painted ahead on another thread while the main thread may register more.
    std::mutex mutex;
    std::map<std::string, Picture> pictures;
};

Table& Shared() {
    // Built on the first call, once even if threads race, so it is ready for callers that run
    // during static initialisation.
    static Table table;
    return table;
}

bool Same(const Picture& a, const Picture& b) { return a.kind == b.kind && a.color == b.color && a.number == b.number; }
}  // namespace

void PictureTable::Register(const std::string& name, const Picture& picture) {
    auto& t = Shared();
    std::lock_guard lock(t.mutex);
    // emplace leaves an existing entry as it is: repeating a registration is harmless, and a
    // conflicting one throws with the first picture kept.
    const auto [it, added] = t.pictures.emplace(name, picture);
    if (!added && !Same(it->second, picture))
        throw engine::InvalidOperationError("the sprite '" + name + "' is given two different pictures");
}

std::optional<Picture> PictureTable::Find(const std::string& name) {
    auto& t = Shared();
    std::lock_guard lock(t.mutex);
    const auto it = t.pictures.find(name);
    if (it == t.pictures.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> PictureTable::Names() {
    auto& t = Shared();
    std::lock_guard lock(t.mutex);
    std::vector<std::string> names;
    names.reserve(t.pictures.size());
    for (const auto& [name, picture] : t.pictures) names.push_back(name);
    return names;
}

}  // namespace render
