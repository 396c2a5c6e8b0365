#include "app/DrawingCommands.h"

#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "board/ChalkSlateDrawLine.h"
#include "board/DrawingExport.h"
#include "board/GalleryScript.h"
#include "db/DrawingStore.h"
#include "menu/GameModeScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/WorkQueue.h"
#include "scenes/GalleryScene.h"
#include "scenes/SlateScene.h"
#include "shell/SceneManager.h"

namespace app {
namespace {
template <class T>
T* Find(engine::Engine& engine) {
    T* found = nullptr;
    engine.ForEachObject([&](engine::GameObject* o) {
        // The first live match wins; `found` stays null when no object carries the component, so
        // callers must check it.
        if (!found && !o->IsDestroyed()) found = o->GetComponent<T>();
    });
    return found;
}

GalleryScript& Gallery(engine::Engine& engine) {
    auto* gallery = Find<GalleryScript>(engine);
    if (!gallery) throw engine::InvalidOperationError("the gallery is not open (scene '" + engine.sceneName() + "')");
    return *gallery;
}

// Frames until `scene` is loaded and has run a frame.
void Reach(engine::Engine& engine, ScriptRunner& runner, const std::string& scene) {
    // Gives a scene change at most ten frames, so a scene that does not load ends in an error and
    // not in an endless loop.
    for (int i = 0; i < 10 && engine.sceneName() != scene; ++i) runner.Frames(1);
    if (engine.sceneName() != scene) throw engine::InvalidOperationError("the scene '" + scene + "' did not open");
    runner.Frames(1);
}

// The slate's drawing on the page the slate shows, or the drawing open in the gallery.
DrawingExport::Drawing Current(engine::Engine& engine) {
    if (auto* canvas = Find<ChalkSlateDrawLine>(engine)) {
        if (!canvas->keptDrawingIn()) {
            // Its read has not answered yet (the first frame has not run): read it here, between frames.
            auto& store = DrawingStore::Shared();
            canvas->TakeKeptDrawing({store.SlateStrokes(), store.SlateArea()});
        }
        const auto* screen = canvas->_WriteSceenScript.get();
        return {canvas->drawingArea(), canvas->recordings,
                DrawingExport::PagesOf(screen ? screen->gameModeScript.get() : nullptr)};
    }
    auto& gallery = Gallery(engine);
    if (!gallery.openDrawing()) throw engine::InvalidOperationError("no drawing is open in the gallery");
    return {gallery.openArea(), gallery.openStrokes(), {}};
}
}  // namespace

void DrawingCommands::Register(engine::Engine& engine, ScriptRunner& runner) {
    runner.On("gallery", [&engine, &runner](const ScriptCommand&) {
        SceneManager::ChangeScene(scenes::GalleryScene::NAME, true);
        Reach(engine, runner, scenes::GalleryScene::NAME);
    });
    runner.On("open-drawing", [&engine, &runner](const ScriptCommand& c) {
        Gallery(engine).OpenDrawing(static_cast<int>(c.numbers[0]) - 1);
        // Between frames, as a tap's would be at the frame's end: the replay starts now.
        engine::WorkQueue::Settle();
        runner.Frames(1);
    });
    runner.On("draw-on", [&engine, &runner](const ScriptCommand&) {
        Gallery(engine).DrawOn();
        Reach(engine, runner, scenes::SlateScene::NAME);
    });
    runner.On("export", [&engine](const ScriptCommand& c) {
        const auto drawing = Current(engine);
        if (c.words[0] == "png")
            DrawingExport::SavePng(c.text, drawing);
        else
            DrawingExport::SaveReplay(c.text, drawing);
    });
}

}  // namespace app
