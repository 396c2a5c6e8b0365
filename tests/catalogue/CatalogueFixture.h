#pragma once
#include <fstream>
#include <string>

#include "catalogue/CategoryManager.h"
#include "catalogue/ReadAlphabetManager.h"
#include "catalogue/SpellAlphabetManager.h"
#include "catalogue/WriteAlphabetManager.h"
#include "prefs/PrefsFixture.h"

// A fresh install with no catalogue loaded. The app resources are the real assets; a test
// puts a fixture document in front of one as a cache file of the same name.
class CatalogueFixture : public PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        Restart();
    }

    void TearDown() override {
        Restart();
        PrefsFixture::TearDown();
    }

    // What the next launch of the app sees: only what reached the disk.
    static void Restart() {
        ReadAlphabetManager::ResetForTesting();
        SpellAlphabetManager::ResetForTesting();
        WriteAlphabetManager::ResetForTesting();
        CategoryManager::ResetForTesting();
        PrefsFixture::Restart();
    }

    void WriteCache(const std::string& name, const std::string& json) const { WriteFile(dir / name, json); }
};
