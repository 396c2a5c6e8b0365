#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/CategoryManager.h"
#include "catalogue/ReadAlphabetManager.h"
#include "catalogue/SpellAlphabetManager.h"
#include "catalogue/WriteAlphabetManager.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/PreferenceStore.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"

// A fresh writable folder per test, as a fresh install, with no catalogue loaded. The app
// resources are the real assets; a test puts a fixture document in front of one as a cache
// file of the same name.
class CatalogueFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "slate-catalogue-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::DataFolders::SetWritable(dir);
        engine::PlatformLog::Clear();
        Restart();
    }

    void TearDown() override {
        Restart();
        std::filesystem::remove_all(dir);
    }

    // What the next launch of the app sees: only what reached the disk.
    static void Restart() {
        ReadAlphabetManager::ResetForTesting();
        SpellAlphabetManager::ResetForTesting();
        WriteAlphabetManager::ResetForTesting();
        CategoryManager::ResetForTesting();
        Settings::ResetForTesting();
        LocalStorage::ResetInstanceForTesting();
        engine::PreferenceStore::Reload();
    }

    void WriteCache(const std::string& name, const std::string& json) const {
        std::ofstream(dir / name, std::ios::binary) << json;
    }
};
