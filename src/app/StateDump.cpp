/*
 * Collects what can be observed in a running engine into one JSON object and writes it to a file.
 * Build walks the live game objects, then calls each registered section, and reads the event log
 * last. The sections sit in one map shared by the whole process, so they must be added before the
 * dump that should show them. WriteFile has the whole text ready before it touches the file.
 */
#include "app/StateDump.h"

#include <fstream>
#include <map>
#include <type_traits>
#include <variant>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/LineRenderer.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"

namespace app {
namespace {
using nlohmann::json;

// Made on the first call, so a section can be added even while other static objects are still
// being set up.
std::map<std::string, StateDump::Section>& Sections() {
    static std::map<std::string, StateDump::Section> s;
    return s;
}

json Event(const engine::EventRecord& e) {
    // Starts as an object so that an event without fields gives {} and not null.
    json j = json::object();
    for (const auto& f : e.fields())
        std::visit([&](const auto& v) {
            // A field holding no value is left out instead of being written as null.
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) j[f.name] = v;
        }, f.value.variant());
    return j;
}

json Vec(const engine::Vec3& v) { return json::array({v.x, v.y, v.z}); }
json Rgba(const engine::Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
json Rect(const ui::ScreenRect& r) { return json::array({r.left, r.top, r.width, r.height}); }

// The first keys are there for each object; the others appear only when the component is found, so
// a missing "label" means no Label.
json Object(engine::GameObject* o) {
    json j = {{"path", o->Path()},
              {"name", o->name()},
              {"activeSelf", o->activeSelf()},
              {"active", o->activeInHierarchy()},
              {"position", Vec(o->position())},
              {"scale", Vec(o->localScale())}};
    // The collider's bounds come before the widget's, the same order ScriptRunner::CentreOf uses,
    // so the middle of "rect" is where a scripted tap lands: [100, 50, 40, 20] is tapped at (120,
    // 60).
    if (auto* c = o->GetComponent<ui::BoxCollider>()) {
        j["collider"] = c->enabled();
        if (auto r = c->ScreenBounds()) j["rect"] = Rect(*r);
    }
    if (auto* w = o->GetComponent<ui::Widget>()) {
        // Only when there was no collider, or it had no bounds.
        if (!j.contains("rect"))
            if (auto r = w->ScreenBounds()) j["rect"] = Rect(*r);
        j["alpha"] = w->FinalAlpha();
    }
    if (auto* s = o->GetComponent<ui::Sprite>()) j["sprite"] = {{"name", s->spriteName()}, {"color", Rgba(s->color())}};
    if (auto* l = o->GetComponent<ui::Label>()) j["label"] = l->text();
    if (auto* p = o->GetComponent<ui::Panel>()) j["panel"] = json::array({p->width(), p->height()});
    if (auto* s = o->GetComponent<ui::Slider>()) j["slider"] = s->value();
    if (auto* t = o->GetComponent<ui::Toggle>()) j["toggle"] = t->value();
    if (auto* l = o->GetComponent<engine::LineRenderer>())
        j["line"] = {{"vertices", l->positionCount()},    {"startWidth", l->startWidth()},
                     {"endWidth", l->endWidth()},          {"startColor", Rgba(l->startColor())},
                     {"endColor", Rgba(l->endColor())},    {"sortingLayer", l->sortingLayerName()},
                     {"sortingOrder", l->sortingOrder()}};
    return j;
}
}  // namespace

// A second section under the same key replaces the first.
void StateDump::AddSection(const std::string& key, Section section) { Sections()[key] = std::move(section); }

json StateDump::Build(engine::Engine& engine) {
    json objects = json::array();
    engine.ForEachObject([&](engine::GameObject* o) {
        // The walk can still meet objects already marked as destroyed; they are no part of the
        // state.
        if (!o->IsDestroyed()) objects.push_back(Object(o));
    });
    json out = {{"time", engine.time()},
                {"frame", engine.frameCount()},
                {"screen", json::array({engine.screenWidth(), engine.screenHeight()})},
                {"scene", engine.sceneName()},
                {"objects", std::move(objects)}};
    // Sections run in key order and are written over the keys set above, so one named "objects"
    // would replace the object list. "events" is set afterwards and wins over a section of that
    // name.
    for (const auto& [key, section] : Sections()) out[key] = section(engine);
    json events = json::array();
    for (const auto& e : engine.events()) events.push_back(Event(e));
    out["events"] = std::move(events);
    return out;
}

void StateDump::WriteFile(engine::Engine& engine, const std::string& path) {
    // Built before the file is opened: if a section or the conversion to text throws, an earlier
    // dump at this path stays as it was.
    const std::string text = Build(engine).dump(1);
    // Binary mode keeps line ends as '\n' on every platform.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    // The stream creates no folders, so a path into a missing one ends here.
    if (!f) throw engine::IOError("cannot write the dump file '" + path + "'");
    f << text << '\n';
    if (!f) throw engine::IOError("cannot write the dump file '" + path + "'");
}

}  // namespace app
