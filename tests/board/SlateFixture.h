#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/ChalkSlateDrawLine.h"
#include "board/ChooseColorScript.h"
#include "db/DrawingStore.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/ui/BoxCollider.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"
#include "scenes/SlateScene.h"
#include "support/Preferences.h"
#include "support/TempFolder.h"

// The slate scene on the headless backend, on a fresh data folder (a fresh install).
class SlateFixture : public ::testing::Test {
protected:
    TempFolder tmp{"slate-board-"};
    const std::filesystem::path dir = tmp.Path();
    headless::HeadlessBackend* backend = nullptr;
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        engine::DataFolders::SetWritable(dir);
        RestartPreferences();
        scenes::RegisterSlateScene();
        Launch();
    }

    void TearDown() override {
        engine.reset();
        DrawingStore::CloseShared();
        RestartPreferences();
    }

    // What the next run of the app sees: only what was flushed.
    static void RestartPreferences() { testsupport::ReopenPreferences(); }

    // A new run of the app: a new engine opens the slate and runs its first frame.
    void Launch(int width = 1280, int height = 720) {
        engine.reset();
        auto b = std::make_unique<headless::HeadlessBackend>(width, height);
        backend = b.get();
        engine = std::make_unique<engine::Engine>(std::move(b));
        engine->LoadSceneNow(scenes::SlateScene::NAME);
        Frames(1);
    }

    // The next Launch finds no kept drawings, as on a fresh install.
    void ForgetDrawings() {
        engine.reset();
        DrawingStore::CloseShared();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(dir / (std::string(DrawingStore::FILE_NAME) + suffix));
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine->RunFrame();
    }

    void Pointer(engine::InputEvent::Type type, engine::Vec2 at, int pointer = 0) {
        backend->Push({type, pointer, at.x, at.y});
        Frames(1);
    }
    void Down(engine::Vec2 at, int pointer = 0) { Pointer(engine::InputEvent::Type::PointerDown, at, pointer); }
    void Move(engine::Vec2 at, int pointer = 0) { Pointer(engine::InputEvent::Type::PointerMove, at, pointer); }
    void Up(engine::Vec2 at, int pointer = 0) { Pointer(engine::InputEvent::Type::PointerUp, at, pointer); }

    // Screen pixels of a point given in slate units (origin at the centre, y up).
    engine::Vec2 Screen(float x, float y) const {
        const float ppu = static_cast<float>(engine->screenHeight()) / 720.0f;
        return {static_cast<float>(engine->screenWidth()) / 2 + x * ppu,
                static_cast<float>(engine->screenHeight()) / 2 - y * ppu};
    }

    engine::GameObject* Object(const std::string& name) const {
        auto* o = engine->Find(name);
        if (!o) throw engine::KeyNotFoundError("no object '" + name + "' in the slate scene");
        return o;
    }
public:
    // The first T on the object or below it.
    template <class T>
    static T& Part(const engine::GameObject* o) {
        T* t = o ? o->GetComponentInChildren<T>() : nullptr;
        if (!t) throw engine::KeyNotFoundError("missing component below '" + (o ? o->name() : "<none>") + "'");
        return *t;
    }
    template <class T>
    static T& Ref(const engine::Handle<T>& h) {
        T* t = h.get();
        if (!t) throw engine::InvalidOperationError("the reference reads null");
        return *t;
    }
    // The polyline of a stroke object.
    static engine::LineRenderer& Line(const engine::ObjectHandle& stroke) {
        return Part<engine::LineRenderer>(&Ref(stroke));
    }

protected:
    ChalkSlateDrawLine& Canvas() const { return Part<ChalkSlateDrawLine>(Object("ChalkSlate")); }
    ChooseColorScript& Picker() const { return Part<ChooseColorScript>(Object("ChooseColorPanel")); }

    // A press and release on the middle of the object's collider.
    void Tap(const std::string& name, int pointer = 0) {
        auto bounds = Part<ui::BoxCollider>(Object(name)).ScreenBounds();
        ASSERT_TRUE(bounds.has_value()) << name;
        const engine::Vec2 at{bounds->left + bounds->width / 2, bounds->top + bounds->height / 2};
        Down(at, pointer);
        Up(at, pointer);
    }

    int TapSounds() const {
        int n = 0;
        for (const auto& e : engine->events())
            if (e["kind"] == "sound" && e["clip"] == "Sounds/onec/ButtonTap") ++n;
        return n;
    }
};
