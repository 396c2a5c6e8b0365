#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "board/DrawingArea.h"
#include "board/DrawingPainter.h"
#include "db/StoredStroke.h"
#include "platform/render/Offscreen.h"

class GameModeScript;

// A drawing as files, painted from the drawing itself whatever the screen shows: a PNG of its
// own area (one pixel a UI unit: 1090x720 for a drawing made on a 1280x720 screen) with the
// board and the page it lies on, and an animated WebP of it being drawn.
class DrawingExport {
public:
    static constexpr const char* FOLDER_NAME = "Tallyhop Slate";
    // The replay takes at most this long; a longer playback is sped up, frames thinned.
    static constexpr double MAX_REPLAY_SECONDS = 5.0;
    static constexpr double FRAME_SECONDS = 0.08;
    static constexpr int LAST_FRAME_MS = 1500;

    // A picture laid over the board, centred, in UI units (a notebook page).
    struct Sheet {
        std::string art;
        float width = 0, height = 0;
    };
    struct Drawing {
        DrawingArea area;
        std::vector<StoredStroke> strokes;
        std::vector<Sheet> pages;
    };
    // The pages the mode menu shows on the slate, bottom first (none: the bare board).
    static std::vector<Sheet> PagesOf(const GameModeScript* menu);

    // The board under the drawing's area, as the slate shows it there, with its pages.
    static render::Image Background(const DrawingArea& area, const std::vector<Sheet>& pages);
    // Paints the drawing's strokes as the slate shows them: inside its area and the board's frame.
    static DrawingPainter Painter(const DrawingArea& area);
    static render::Image Picture(const Drawing& drawing);
    // Returns the number of frames.
    static int Replay(const Drawing& drawing, std::vector<uint8_t>& webp);

    // Written as a new file; engine::IOError when the file exists or cannot be written.
    static void SavePng(const std::filesystem::path& file, const Drawing& drawing);
    static int SaveReplay(const std::filesystem::path& file, const Drawing& drawing);

    // The pictures folder's "Tallyhop Slate", made when missing; engine::IOError when there is
    // none or it cannot be made.
    static std::filesystem::path Folder();
    // A name in `folder` from the local date and time, numbered when that name is taken:
    // never an existing file.
    static std::filesystem::path NewFileIn(const std::filesystem::path& folder, const std::string& extension);
};
