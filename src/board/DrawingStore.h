#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "board/DrawingArea.h"
#include "board/StoredStroke.h"
#include "db/DbConnection.h"
#include "platform/engine/FileLock.h"

// The drawings of one data folder in their own SQLite file, "Drawings.db" (WAL): the slate's
// drawing, stroke by stroke, and the gallery of kept drawings with their thumbnails.
//
// Changes are queued and written on a thread of the store's own, one transaction each, so the
// frame never waits for the disk. A change that fails for want of space (or any I/O failure)
// stays queued, is logged once, and is written when it can be. Reads wait for the changes
// queued before them. A damaged file is moved aside under a fresh name and a new one started;
// a folder whose drawings another program holds is left alone (`available()` is false).
class DrawingStore {
public:
    static constexpr const char* FILE_NAME = "Drawings.db";
    static constexpr int THUMB_WIDTH = 300;
    static constexpr int THUMB_HEIGHT = 198;

    // The store of the current writable folder; a change of folder closes the old one.
    static DrawingStore& Shared();
    // Writes what is queued and closes the shared store (program end, tests).
    static void CloseShared();

    explicit DrawingStore(std::filesystem::path folder);
    ~DrawingStore();
    DrawingStore(const DrawingStore&) = delete;
    DrawingStore& operator=(const DrawingStore&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    bool available() const { return connection_ != nullptr; }
    // Another program (or another store here) holds the folder's drawings.
    bool heldElsewhere() const { return heldElsewhere_; }

    // Queued changes. The slate's drawing is made by its first stroke, on `area`.
    void AddStroke(StoredStroke stroke, DrawingArea area);
    void Undo();  // drops the slate's newest stroke
    void Keep();  // the slate's drawing, when it has strokes, goes into the gallery
    void Reopen(int64_t id);  // Keep(), then the gallery drawing `id` becomes the slate's
    // Keep(), then the slate starts on a copy of the gallery drawing `id` (its strokes and area),
    // which stays in the gallery as it is.
    void CopyToSlate(int64_t id);
    void Delete(int64_t id);

    // Reads, after the changes queued so far (none while the folder is unavailable).
    std::vector<StoredStroke> SlateStrokes();
    std::vector<StoredStroke> Strokes(int64_t id);
    // The area a drawing was made on (the legacy area for one kept before areas were, or for
    // none).
    DrawingArea SlateArea();
    DrawingArea Area(int64_t id);
    int Version();  // the file's schema version
    int GalleryCount();
    std::vector<StoredDrawing> Gallery(int offset, int limit);  // newest first
    std::vector<uint8_t> Thumbnail(int64_t id);                 // PNG bytes, empty when none
    // Waits until every queued change is written, or until a write tried since has failed.
    void Flush();

    // Testing: the file may not grow beyond its current size, or may again (0).
    void LimitGrowthForTesting(bool limited);
    // Changes written, and changes waiting after a failure.
    int64_t written() const;
    size_t pending() const;

private:
    using Job = std::function<void(DbConnection&)>;

    void Open();
    void OpenFile();
    void MoveDamagedAside(const std::string& reason);
    void Queue(Job change);
    void RunRead(Job read);
    void Work();
    bool TryWrite(Job& change);

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::unique_ptr<engine::FileLock> lock_;
    std::shared_ptr<DbConnection> connection_;
    bool heldElsewhere_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> changes_;
    std::deque<Job> reads_;
    bool busy_ = false;     // the worker is running a job
    bool failing_ = false;  // the head change failed and waits for a retry
    bool stop_ = false;
    int64_t written_ = 0;
    int64_t failures_ = 0;  // failed write attempts
    std::thread worker_;
};
