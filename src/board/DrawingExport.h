#pragma once
#include <filesystem>
#include <vector>

#include "board/DrawingPainter.h"
#include "board/StoredStroke.h"
#include "platform/render/Offscreen.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// A drawing as files: a PNG of the slate as the child sees it (the board, any page, the
// strokes) at the screen's resolution, and an animated WebP of it being drawn.
class DrawingExport {
public:
    static constexpr const char* FOLDER_NAME = "Tallyhop Slate";
    // The replay takes at most this long; a longer playback is sped up, frames thinned.
    static constexpr double MAX_REPLAY_SECONDS = 5.0;
    static constexpr double FRAME_SECONDS = 0.08;
    static constexpr int LAST_FRAME_MS = 1500;

    // The slate's drawing area in screen pixels (its full height, less the side bands), and
    // where drawing units land in a picture of it.
    struct Area {
        int left = 0, top = 0, width = 0, height = 0;
        DrawingPainter::View view;
    };
    static Area SlateArea(int screenWidth, int screenHeight);

    // The screen inside `area` as it is now, with the stroke objects under `strokes` hidden.
    static render::Image Background(engine::Engine& engine, engine::GameObject* strokes, const Area& area);
    static render::Image Picture(const render::Image& background, const std::vector<StoredStroke>& drawing,
                                 const Area& area);
    // Returns the number of frames.
    static int Replay(const render::Image& background, const std::vector<StoredStroke>& drawing, const Area& area,
                      std::vector<uint8_t>& webp);

    // The current screen's drawing written as a new file; engine::IOError when the file
    // exists or cannot be written.
    static void SavePng(const std::filesystem::path& file, engine::Engine& engine, engine::GameObject* strokes,
                        const std::vector<StoredStroke>& drawing);
    static int SaveReplay(const std::filesystem::path& file, engine::Engine& engine, engine::GameObject* strokes,
                          const std::vector<StoredStroke>& drawing);

    // A name in the pictures folder's "Tallyhop Slate" (made when missing) from the local date
    // and time, numbered when that name is taken: never an existing file.
    static std::filesystem::path NewFile(const std::string& extension);
};
