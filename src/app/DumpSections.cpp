#include "app/DumpSections.h"

#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "platform/engine/PreferenceStore.h"
#include "prefs/Settings.h"

namespace app {
namespace {
using nlohmann::json;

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
    };
}

json PrefsSection() {
    json out = json::object();
    for (const auto& e : engine::PreferenceStore::Entries()) {
        json value;
        std::visit([&](const auto& v) { value = v; }, e.value);
        out[e.key] = {{"type", engine::PreferenceStore::KindName(e.kind())}, {"value", value}};
    }
    return out;
}
}  // namespace

void DumpSections::Register() {
    StateDump::AddSection("settings", [](engine::Engine&) { return SettingsSection(); });
    StateDump::AddSection("prefs", [](engine::Engine&) { return PrefsSection(); });
}

}  // namespace app
