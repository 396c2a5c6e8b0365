#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "db/DbConnection.h"
#include "db/StoredStroke.h"
#include "platform/engine/FileLock.h"
#include "platform/engine/WorkQueue.h"

// The drawings of one data folder in their own SQLite file, "Drawings.db" (WAL): the slate's
// drawing, stroke by stroke, and the gallery of kept drawings with their thumbnails.
//
// Changes and reads go one after another through the store's own `engine::WorkQueue`, each
// change in one transaction, so the frame never waits for the disk: a read queued behind
// changes sees them, and its answer comes back on the main thread at a later frame. A change
// that fails for want of space (or any I/O failure) stays queued, is logged once, and is
// retried every few seconds until it lands; meanwhile the store answers from a copy in memory
// that holds every change, so nothing drawn or kept goes missing from the screen. A folder that
// cannot be written is read as it is and its changes are kept the same way. A damaged file is rebuilt from its readable
// rows (DatabaseRepair) and kept aside under a fresh name; a folder whose drawings another program holds is left alone
// (`available()` is false).
//
// Every value read is checked: a row of the wrong type or out of range is skipped, counted and
// logged, and the rest loads.
class DrawingStore {
public:
    static constexpr const char* FILE_NAME = "Drawings.db";
    // A stroke longer than this is not one a child drew: ten minutes of one finger at 60 Hz.
    static constexpr int64_t MAX_STROKE_POINTS = 36000;
    // How often writes the disk refused are tried again.
    static constexpr std::chrono::milliseconds RETRY{3000};
    // A kept drawing's picture for the gallery, PNG bytes, painted by whoever draws strokes.
    using ThumbnailPainter = std::function<std::vector<uint8_t>(const std::vector<StoredStroke>&, const StoredArea&)>;

    // Why changes wait in memory.
    enum class Trouble { None, DiskFull, ReadOnly };

    // The store of the current writable folder; a change of folder closes the old one.
    static DrawingStore& Shared();
    // The shared store when one is open, without opening one.
    static DrawingStore* SharedIfOpen();
    // Tries once more to write what is queued and closes the shared store (program end, tests).
    static void CloseShared();

    explicit DrawingStore(std::filesystem::path folder);
    ~DrawingStore();
    DrawingStore(const DrawingStore&) = delete;
    DrawingStore& operator=(const DrawingStore&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    bool available() const { return available_; }
    // Another program (or another store here) holds the folder's drawings.
    bool heldElsewhere() const { return heldElsewhere_; }

    // Queued changes. The slate's drawing is made by its first stroke, on `area`.
    void AddStroke(StoredStroke stroke, StoredArea area);
    void Undo();  // drops the slate's newest stroke
    // The slate's drawing, when it has strokes, goes into the gallery with its thumbnail.
    void Keep(ThumbnailPainter thumbnail);
    // Keep(), then the slate starts on a copy of the gallery drawing `id` (its strokes and area),
    // which stays in the gallery as it is.
    void CopyToSlate(int64_t id, ThumbnailPainter thumbnail);
    void Delete(int64_t id);

    // A drawing's strokes and the area it was made on.
    struct Content {
        std::vector<StoredStroke> strokes;
        StoredArea area;
    };
    // A page of the gallery, newest first: how many are kept, and these with their thumbnails
    // (PNG bytes, empty when none).
    struct GalleryPage {
        int count = 0;
        std::vector<StoredDrawing> drawings;
        std::vector<std::vector<uint8_t>> thumbnails;
    };
    template <class T>
    using Answer = std::function<void(T)>;

    // Reads queued behind the changes queued so far, answered on the main thread at a later
    // frame, never inside the call (empty while the folder is unavailable). A read that fails
    // is logged and answers with what it had read.
    // The slate's drawing, where the slate starts.
    void ReadSlate(Answer<Content> answer);
    // The gallery's drawing `id`.
    void ReadDrawing(int64_t id, Answer<Content> answer);
    // `limit` drawings from the `offset`-th newest.
    void ReadGallery(int offset, int limit, Answer<GalleryPage> answer);

    // The same reads, waiting for the changes queued before them: tests and the state dump,
    // never a frame.
    std::vector<StoredStroke> SlateStrokes();
    std::vector<StoredStroke> Strokes(int64_t id);
    // The area a drawing was made on (the legacy area for one kept before areas were, or for
    // none).
    StoredArea SlateArea();
    // What names the slate's strokes as they are now, read without their points ("" for a
    // slate without strokes). Strokes only come and go at the top, so the drawing and its top
    // stroke's place and time tell every state apart.
    std::string SlateKey();
    StoredArea Area(int64_t id);
    int Version();  // the file's schema version
    int GalleryCount();
    std::vector<StoredDrawing> Gallery(int offset, int limit);  // newest first
    std::vector<uint8_t> Thumbnail(int64_t id);                 // PNG bytes, empty when none
    // Tries the queued changes now, and waits until each is written or one of them failed.
    void Flush();

    // Testing: the file may not grow beyond its current size, or may again (0).
    void LimitGrowthForTesting(bool limited);
    // Changes written, and changes waiting for the disk.
    int64_t written() const;
    size_t pending() const;
    // Why changes wait in memory now (None once they have all landed).
    Trouble trouble() const;
    // The trouble the first time it is asked after it began, so that it is told once a run.
    std::optional<Trouble> TakeNews();

private:
    using Job = std::function<void(DbConnection&)>;
    enum class Reads { Current, DiskOnly };

    void OpenOrRepair();
    void OpenFile();
    void MoveDamagedAside(const std::string& reason);
    void StartInMemory(Trouble why, const std::string& reason);
    void Enqueue(Job change);
    // On the queue: `read` on what reads see, after the changes before it.
    void Read(const Job& read, Reads from);
    // Waits for `read` (tests, the dump).
    void Run(Job read, Reads from = Reads::Current);
    template <class T>
    void Ask(std::function<void(DbConnection&, T&)> read, Answer<T> answer);
    // Main thread, every frame: the writes the disk refused are tried again when due.
    static void RetryWhenDue();
    void Accept(const Job& change);
    void Save(bool force);
    bool TryWrite(const Job& change);
    bool Reconnect();
    void SetTrouble(Trouble t);

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::unique_ptr<engine::FileLock> lock_;
    bool available_ = false;
    bool heldElsewhere_ = false;

    // The queue's own: the file (none until it opens for writing), and the copy in memory
    // that answers while changes wait for the disk.
    std::shared_ptr<DbConnection> disk_;
    std::shared_ptr<DbConnection> memory_;
    // The file's content could not be read: its changes must never land on it, ids would clash.
    bool memoryOnly_ = false;
    std::chrono::steady_clock::time_point nextTry_{};

    mutable std::mutex mutex_;
    size_t queued_ = 0;        // changes on the queue, not yet accepted
    std::deque<Job> unsaved_;  // applied to what reads see, not yet on the disk
    bool failing_ = false;     // the head change failed and waits for a retry
    bool retrying_ = false;    // a retry is on the queue
    int64_t written_ = 0;
    Trouble trouble_ = Trouble::None;
    bool told_ = false;
    // Last, so that it ends first: its jobs use everything above.
    engine::WorkQueue queue_{engine::WorkQueue::Pace::SettledEachFrame};
};
