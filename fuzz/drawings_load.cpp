// Fuzz target: the drawings store loading a Drawings.db whose rows a hostile program changed.
// The input is SQL run on a sound file (a slate drawing and a kept one); the store then opens
// it and reads everything a start and the gallery read. Any value must be read or skipped:
// nothing may throw out of a read, crash or leak.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/DrawingStore.h"
#include "platform/engine/PlatformLog.h"

namespace fs = std::filesystem;

namespace {
std::vector<uint8_t> Picture(const std::vector<StoredStroke>& strokes, const StoredArea& area) {
    size_t points = 0;
    for (const auto& s : strokes) points += s.points.size();
    const bool small = area.width > 0 && area.width < 256;
    return {static_cast<uint8_t>(points & 0xff), static_cast<uint8_t>(small ? area.width : 0)};
}

// The input may change rows, not files or the schema: no ATTACH, no pragmas, no DDL.
int OnlyRows(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

int Enough(void* steps) { return ++*static_cast<int*>(steps) > 2000; }  // 2,000,000 VM steps

const fs::path& Folder() {
    static const fs::path folder = [] {
        // Memory-backed when there is such a folder: the store syncs every commit.
        std::string tmpl = fs::is_directory("/dev/shm") ? "/dev/shm/drawings-fuzz-XXXXXX" : "/tmp/drawings-fuzz-XXXXXX";
        const fs::path root = mkdtemp(tmpl.data());
        fs::create_directories(root / "seed");
        {
            DrawingStore store(root / "seed");
            for (int k = 0; k < 3; ++k) {
                StoredStroke s;
                s.points = std::vector<engine::Vec3>{{0.1f * k, 0.2f, 0}, {0.3f, -0.4f * k, 0}, {0.5f, 0.6f, 0}};
                s.color = {0.1f * k, 0.5f, 0.9f, 1};
                s.width = 4.0f + k;
                s.drawnAtMs = 1700000000000 + k;
                store.AddStroke(std::move(s), {900, 700});
                if (k == 1) store.Keep(Picture);
            }
            store.Flush();
        }
        return root;
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path work = Folder() / "work";
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy_file(Folder() / "seed" / DrawingStore::FILE_NAME, work / DrawingStore::FILE_NAME);

    sqlite3* db = nullptr;
    if (sqlite3_open((work / DrawingStore::FILE_NAME).c_str(), &db) != SQLITE_OK) std::abort();
    int steps = 0;
    sqlite3_set_authorizer(db, OnlyRows, nullptr);
    sqlite3_progress_handler(db, 1000, Enough, &steps);
    const std::string sql(reinterpret_cast<const char*>(data), size);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);

    DrawingStore store(work);
    store.SlateStrokes();
    store.SlateArea();
    store.GalleryCount();
    for (const auto& drawing : store.Gallery(0, 50)) {
        store.Strokes(drawing.id);
        store.Area(drawing.id);
        store.Thumbnail(drawing.id);
    }
    // What was read is written on as the slate would: a stroke, a wipe, a reopening.
    store.AddStroke({}, store.SlateArea());
    store.Keep(Picture);
    store.Flush();
    engine::PlatformLog::Clear();  // the log is kept for a dump: it would only grow here
    return 0;
}
