/*
 * Saves the drawn stroke layer to a file and loads it back as a texture, with one key string
 * deciding whether the two belong together. A view goes into KeyOf along with the strokes, so a
 * change of stroke, screen size or camera gives another key. Keep takes the picture during the
 * call and leaves only the file write to a queue, while Find reads the file directly without
 * waiting for that queue.
 */
#include "board/SlateSnapshot.h"

#include <exception>
#include <utility>

#include "platform/engine/Camera.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/WorkQueue.h"
#include "platform/render/LayerSnapshot.h"
#include "platform/render/SceneRenderer.h"
#include "util/FloatText.h"

namespace {
engine::WorkQueue& Writer() {
    // Built on the first call and shared, so WaitForWrites waits on the same queue that Keep
    // fills.
    static engine::WorkQueue queue;
    return queue;
}
}  // namespace

std::filesystem::path SlateSnapshot::File() { return engine::DataFolders::Writable() / FILE_NAME; }

SlateSnapshot::View SlateSnapshot::ViewOf(const engine::Camera& camera) {
    auto& e = engine::Engine::Get();
    const auto pos = camera.gameObject()->position();
    const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
    View v{w, h, pos.x, pos.y, camera.orthographicSize()};  // no clip: zeros
    if (const auto& c = camera.clip()) {
        v[5] = c->left;
        v[6] = c->bottom;
        v[7] = c->right;
        v[8] = c->top;
    }
    return v;
}

std::string SlateSnapshot::KeyOf(const std::string& strokes, const View& view) {
    if (strokes.empty()) return {};
    std::string key = strokes;
    // The space keeps neighbours apart: 12 then 3 must not read like 1 then 23.
    for (float v : view) key += " " + FloatText::RoundTrip(v);
    return key;
}

ui::TextureRef SlateSnapshot::Find(const std::string& key) {
    if (key.empty()) return nullptr;
    auto& e = engine::Engine::Get();
    try {
        auto snap = render::LayerSnapshot::Read(File(), key, e.screenWidth(), e.screenHeight());
        if (!snap) return nullptr;
        return std::make_shared<ui::Texture>(ui::Texture{"", snap->width, snap->height, snap->Rgba(), 1});
    } catch (const engine::Error& failed) {
        engine::PlatformLog::Warn(std::string("the slate starts without its snapshot: ") + failed.what());
        return nullptr;
    }
}

bool SlateSnapshot::Keep(const engine::GameObject& holder, const std::string& key, bool wait) {
    auto* renderer = render::SceneRenderer::Screen();
    if (key.empty() || !renderer) return false;
    auto snap = renderer->SnapshotOf(holder, key);
    auto& e = engine::Engine::Get();
    if (!snap || snap->width != e.screenWidth() || snap->height != e.screenHeight()) return false;
    // The queued write can outlast this call, so the task shares ownership of the picture and
    // holds its own path.
    auto shared = std::make_shared<render::LayerSnapshot>(std::move(*snap));
    Writer().Queue(
        [shared, file = File()] {
            shared->Write(file);
            return true;
        },
        [](std::exception_ptr failure) {
            if (!failure) return;
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& failed) {
                engine::PlatformLog::Warn(std::string("the slate's snapshot was not kept: ") + failed.what());
            }
        });
    if (wait) Writer().Wait();
    // True means queued: a write that fails later is only logged.
    return true;
}

void SlateSnapshot::WaitForWrites() { Writer().Wait(); }
