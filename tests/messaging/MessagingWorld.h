/*
 * Gives each messaging test its own preferences folder and an engine that advances only when the
 * test asks for frames.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/headless/HeadlessBackend.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"
#include "support/Preferences.h"
#include "support/TempFolder.h"

// A fresh install: a new writable folder, settings and store, and a headless engine.
class MessagingWorld : public ::testing::Test {
protected:
    MessagingWorld() {
        // The folder is set before the preferences are reopened, so they open there.
        temp.UseAsWritable();
        Restart();
        auto b = std::make_unique<headless::HeadlessBackend>(1280, 720, 60);
        backend = b.get();
        engine = std::make_unique<engine::Engine>(std::move(b));
    }
    ~MessagingWorld() override {
        engine.reset();
        Restart();
    }
    static void Restart() { testsupport::ReopenPreferences(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame();
    }

    TempFolder temp;
    // Not owned: the engine holds the backend, so this pointer dangles once the engine is reset.
    headless::HeadlessBackend* backend = nullptr;
    std::unique_ptr<engine::Engine> engine;
};
