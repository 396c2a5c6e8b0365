#pragma once
#include "platform/engine/PreferenceStore.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"

namespace testsupport {

// What the next launch of the app sees: the settings and storage objects are dropped and the
// preference store is read back from disk, so only what was flushed survives.
inline void ReopenPreferences() {
    Settings::ResetForTesting();
    LocalStorage::ResetInstanceForTesting();
    engine::PreferenceStore::Reload();
}

}  // namespace testsupport
