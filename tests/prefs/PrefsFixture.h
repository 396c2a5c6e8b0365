/*
 * Points the data folder at a temporary directory, empties the log and opens the store there, then
 * resets the settings and storage singletons so no state reaches the next test.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/DataFolders.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/PreferenceStore.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"
#include "support/Preferences.h"
#include "support/TempFolder.h"

// Each test runs on a fresh writable folder, as a fresh install.
class PrefsFixture : public ::testing::Test {
protected:
    TempFolder tmp{"slate-prefs-"};
    // Taken from tmp, which must stay declared above it because members are initialised in that
    // order.
    const std::filesystem::path dir = tmp.Path();

    void SetUp() override {
        // The folder has to be set before Restart, which opens the store inside it.
        engine::DataFolders::SetWritable(dir);
        engine::PlatformLog::Clear();
        Restart();
    }

    void TearDown() override {
        Settings::ResetForTesting();
        LocalStorage::ResetInstanceForTesting();
    }

    // What the next launch of the app sees: only what was flushed.
    static void Restart() { testsupport::ReopenPreferences(); }

    // Follows the store's own file name, while several tests spell out prefs.json for the files
    // beside it.
    std::filesystem::path StoreFile() const { return dir / engine::PreferenceStore::FILE_NAME; }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::string text;
        for (char c; in.get(c);) text += c;
        return text;
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
};
