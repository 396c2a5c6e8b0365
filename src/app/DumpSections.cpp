#include "app/DumpSections.h"

#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "board/ChalkSlateDrawLine.h"
#include "db/DrawingStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Translation.h"
#include "prefs/Settings.h"

namespace app {
namespace {
using nlohmann::json;

// The keys repeat the member names, and readers of the dump depend on them. Entries with
// parentheses are read through calls, the others straight from fields. A list of pairs that each
// start with a string becomes a JSON object.
json SettingsSection() {
    auto& s = Settings::get();
    return {
        {"isCapLockOn", s.isCapLockOn},
        {"iAdShowCounter", s.iAdShowCounter},
        {"iAdCount", s.iAdCount},
        {"isShowDotsLine", s.isShowDotsLine},
        {"isPauseScreenOpen", s.isPauseScreenOpen},
        {"iMaxPointInAlph", s.iMaxPointInAlph},
        {"iCollectPointCountInAlph", s.iCollectPointCountInAlph},
        {"iWrongQusCount", s.iWrongQusCount},
        {"bTapOnMoreButton", s.bTapOnMoreButton},
        {"bTapOnPlayButton", s.bTapOnPlayButton},
        {"bTapOnReadButton", s.bTapOnReadButton},
        {"bTapOnBigWriteButton", s.bTapOnBigWriteButton},
        {"bTapOnSmallWriteButton", s.bTapOnSmallWriteButton},
        {"bTapOnSpellButton", s.bTapOnSpellButton},
        {"bTapOnCardButton", s.bTapOnCardButton},
        {"bTapOnMatchButton", s.bTapOnMatchButton},
        {"bTapOnBoardButton", s.bTapOnBoardButton},
        {"bTapOnAutoPlayButton", s.bTapOnAutoPlayButton},
        {"isGotThreeStars", s.isGotThreeStars()},
        {"bAutoPlay", s.bAutoPlay()},
        {"iActiveReadLetter", s.iActiveReadLetter()},
        {"iActiveWriteLetter", s.iActiveWriteLetter()},
        {"iActiveSpellLetter", s.iActiveSpellLetter()},
        {"isGameSoundActive", s.isGameSoundActive()},
        {"isMigrateToLatestDone", s.isMigrateToLatestDone()},
        {"iRed", s.iRed()},
        {"iGreen", s.iGreen()},
        {"iBlue", s.iBlue()},
        {"isChildLock", s.isChildLock()},
    };
}

json Rgba(const engine::Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

json CanvasSection(engine::Engine& engine) {
    ChalkSlateDrawLine* canvas = nullptr;
    engine.ForEachObject([&](engine::GameObject* o) {
        if (!canvas) canvas = o->GetComponent<ChalkSlateDrawLine>();
    });
    if (!canvas) return nullptr;
    json recorded = json::array();
    for (const auto& r : canvas->recordings) {
        json points = json::array();
        for (const auto& p : r.points) points.push_back(json::array({p.x, p.y, p.z}));
        recorded.push_back({{"points", std::move(points)}, {"color", Rgba(r.color)}, {"width", r.width}});
    }
    size_t strokeObjects = 0;
    for (const auto& h : canvas->lineRendererList) strokeObjects += h ? 1 : 0;
    return {{"recorded", std::move(recorded)},
            {"strokeObjects", strokeObjects},
            {"isMousePressed", canvas->isMousePressed},
            {"isRecordingPlayBack", canvas->isRecordingPlayBack},
            {"isPlayInLoop", canvas->isPlayInLoop},
            {"ColorSelected", Rgba(canvas->ColorSelected)},
            {"SizeSelected", canvas->SizeSelected},
            {"area", json::array({canvas->drawingArea().width, canvas->drawingArea().height})}};
}

// The kept drawings, newest first.
json GallerySection() {
    auto& store = DrawingStore::Shared();
    if (!store.available()) return nullptr;
    json out = json::array();
    // Asks for the full count from index 0, so the whole gallery comes back in a single call.
    for (const auto& d : store.Gallery(0, store.GalleryCount()))
        out.push_back({{"id", d.id}, {"strokes", d.strokes}, {"points", d.points}, {"created", d.createdMs},
                       {"time", d.keptMs}});
    return out;
}

json PrefsSection() {
    // Starts as an object so that an empty store gives {} and not null.
    json out = json::object();
    for (const auto& e : engine::PreferenceStore::Entries()) {
        json value;
        // The visit assigns the value in its own type, so a string stays a string and a number a
        // number; `type` records the stored kind beside it.
        std::visit([&](const auto& v) { value = v; }, e.value);
        out[e.key] = {{"type", engine::PreferenceStore::KindName(e.kind())}, {"value", value}};
    }
    return out;
}
}  // namespace

void DumpSections::Register() {
    StateDump::AddSection("settings", [](engine::Engine&) { return SettingsSection(); });
    StateDump::AddSection("canvas", CanvasSection);
    StateDump::AddSection("prefs", [](engine::Engine&) { return PrefsSection(); });
    StateDump::AddSection("gallery", [](engine::Engine&) { return GallerySection(); });
    StateDump::AddSection("language", [](engine::Engine&) {
        return json{{"shown", engine::Language()}, {"stored", Settings::get().interfaceLanguage()}};
    });
}

}  // namespace app
