#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/Texture.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// The slate's stroke layer as it last showed, kept in the data folder with a key of the strokes
// (the store's) and of where they were shown (the screen and the drawing camera): a start whose
// key matches shows it for the first frame and reads the strokes after it. Written off the frame.
class SlateSnapshot {
public:
    static constexpr const char* FILE_NAME = "SlateLayer.snapshot";
    static std::filesystem::path File();  // in the writable data folder

    // Where `camera` shows strokes on this screen: the screen's size, the camera's place, size
    // and clip.
    using View = std::array<float, 9>;
    static View ViewOf(const engine::Camera& camera);
    // The key of `strokes` (DrawingStore::SlateKey) as shown from `view`; "" without strokes.
    static std::string KeyOf(const std::string& strokes, const View& view);
    // The snapshot made for `key` on this screen, as a picture of the screen's size; none
    // when there is none (or it cannot be read: that is logged).
    static ui::TextureRef Find(const std::string& key);
    // The layer that shows `holder`'s strokes, from the screen's renderer, to the file under
    // `key`, written on a worker (and waited for with `wait`). False when no renderer shows
    // them alone at the screen's size.
    static bool Keep(const engine::GameObject& holder, const std::string& key, bool wait);
    // Blocks until the writes queued so far are done (tests).
    static void WaitForWrites();
};
