// What of the drawings survives each kind of damage to Drawings.db, and what is not damage.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "db/DrawingStore.h"
#include "platform/engine/PlatformLog.h"
#include "support/TempFolder.h"

namespace {

constexpr int kStrokes = 34;

// Stroke i: 40 points no other stroke has.
StoredStroke StrokeNumber(int i) {
    std::vector<engine::Vec3> points;
    for (int p = 0; p < 40; ++p)
        points.push_back({0.001f * static_cast<float>(i * 100 + p), -0.5f + 0.01f * static_cast<float>(p), 0});
    StoredStroke s;
    s.points = engine::PointList(std::move(points));
    s.color = {0.2f, 0.4f, 0.6f, 1};
    s.width = 3;
    s.drawnAtMs = 1000 + i;
    return s;
}

std::string PackedPoints(const StoredStroke& s) {
    std::string out(s.points.size() * 8, '\0');
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        std::memcpy(&out[i * 8], &s.points[i].x, 4);
        std::memcpy(&out[i * 8 + 4], &s.points[i].y, 4);
    }
    return out;
}

std::vector<std::filesystem::path> Aside(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        if (const auto name = e.path().filename().string();
            name.rfind(file.filename().string() + ".damaged", 0) == 0 && name.find('-') == std::string::npos)
            out.push_back(e.path());
    return out;
}

}  // namespace

class DrawingsDamage : public ::testing::Test {
protected:
    void SetUp() override {
        DrawingStore store(tmp.Path());
        for (int i = 0; i < kStrokes; ++i) store.AddStroke(StrokeNumber(i), {});
        store.Flush();
        ASSERT_EQ(store.SlateStrokes().size(), static_cast<std::size_t>(kStrokes));
    }
    std::filesystem::path File() const { return tmp / DrawingStore::FILE_NAME; }

    // Compacted, so the bytes of a stroke are only on the page it lives on (a page split
    // leaves stale copies in the free space of the page it split from).
    void Compact() const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    TempFolder tmp;
};

// A damaged file keeps every stroke whose bytes are still sound in it (found there as they
// were written), and loses only the others.
TEST_F(DrawingsDamage, EveryStrokeStillSoundInADamagedFileIsKept) {
    Compact();
    const std::string sound = TempFolder::Read(File());
    ASSERT_EQ(sound.size() % 4096, 0u);
    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;
        int atLeast;  // strokes that must survive
    };
    const Case cases[] = {
        {"the last page scrambled",
         [](std::string b) {
             for (std::size_t i = b.size() - 4096; i < b.size(); ++i) b[i] = static_cast<char>(0x5A ^ (i * 7));
             return b;
         },
         kStrokes - 12},
        // Rows kept on the inner page between two lost ones are found too.
        {"its last two pages cut off", [](std::string b) { return b.substr(0, b.size() - 2 * 4096); }, 12},
        {"not a database", [](std::string) { return std::string(9000, 'x'); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& f : Aside(File())) std::filesystem::remove(f);
        for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(File().string() + suffix);
        const std::string damaged = c.damage(sound);
        tmp.Write(DrawingStore::FILE_NAME, damaged);
        std::vector<int> expected;
        for (int i = 0; i < kStrokes; ++i)
            if (damaged.find(PackedPoints(StrokeNumber(i))) != std::string::npos) expected.push_back(i);
        EXPECT_GE(static_cast<int>(expected.size()), c.atLeast);

        engine::PlatformLog::Clear();
        DrawingStore store(tmp.Path());
        ASSERT_TRUE(store.available());
        EXPECT_THAT(engine::PlatformLog::Lines(), testing::Contains(testing::HasSubstr("is damaged")));
        std::vector<int> kept;  // which strokes, each as it was drawn
        for (const auto& s : store.SlateStrokes()) {
            int i = 0;
            while (i < kStrokes && PackedPoints(StrokeNumber(i)) != PackedPoints(s)) ++i;
            kept.push_back(i);
        }
        EXPECT_EQ(kept, expected);
        const auto aside = Aside(File());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TempFolder::Read(aside[0]), damaged);
        // The store goes on keeping strokes in the rebuilt file.
        store.AddStroke(StrokeNumber(99), {});
        store.Flush();
        EXPECT_EQ(store.SlateStrokes().size(), expected.size() + 1);
    }
}

// What cannot be opened is not damage: left as it is, the slate works in memory for the run, and
// once it can be read again every stroke is back.
TEST_F(DrawingsDamage, AFileThatCannotBeOpenedIsLeftAloneAndReadOnceItCanBe) {
    const std::string sound = TempFolder::Read(File());
    struct Case {
        const char* name;
        std::function<void()> block, unblock;
    };
    const Case cases[] = {
        {"mode 000", [&] { chmod(File().c_str(), 0); }, [&] { chmod(File().c_str(), 0644); }},
        {"a folder in its place",
         [&] {
             std::filesystem::rename(File(), tmp / "kept.db");
             std::filesystem::create_directories(File() / "inside");
         },
         [&] {
             std::filesystem::remove_all(File());
             std::filesystem::rename(tmp / "kept.db", File());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "mode 000" && geteuid() == 0) {
            std::cout << "root reads a file of mode 000: that case needs another user\n";
            continue;
        }
        c.block();
        engine::PlatformLog::Clear();
        {
            DrawingStore store(tmp.Path());
            ASSERT_TRUE(store.available());
            EXPECT_TRUE(store.SlateStrokes().empty());
            store.AddStroke(StrokeNumber(50), {});
            store.Flush();
            EXPECT_EQ(store.SlateStrokes().size(), 1u);
        }
        EXPECT_THAT(engine::PlatformLog::Lines(), testing::Contains(testing::HasSubstr("cannot be opened")));
        EXPECT_TRUE(Aside(File()).empty());
        c.unblock();
        EXPECT_EQ(TempFolder::Read(File()), sound);
        DrawingStore store(tmp.Path());
        EXPECT_EQ(store.SlateStrokes().size(), static_cast<std::size_t>(kStrokes));
    }
}
