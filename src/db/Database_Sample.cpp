#include "db/Database_Sample.h"

#include "db/Database.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Routine.h"
#include "util/DateTime.h"
#include "util/Util.h"

namespace {
// A migration that stops part way (the scripts log why) is tried again too: the scripts can
// run again over what they left.
bool TryMigrate(bool logFailure) {
    std::string why = "the migration stopped";
    try {
        if (Database::MigrateSchemaToLatest()) return true;
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (logFailure)
        engine::PlatformLog::Warn("[Database] The database could not be brought up to date (" + why +
                                  "); the slate goes on without it and tries again.");
    return false;
}
}  // namespace

// A database that cannot be written (a full disk, a read-only folder) never stops the slate:
// the failure is logged once and the migration is tried again now and then.
void Database_Sample::Start() {
    Util::Log("IS DONE  Database_Sample time" + std::to_string(DateTime::Now().Ticks()));
    // The first screen reads nothing from the database; in a page, where that screen waits for
    // this frame to end, opening and checking the file comes a frame later.
    if (engine::FrameLoop::InPage()) {
        StartCoroutine(MigrateAfterFirstFrame());
        return;
    }
    if (!TryMigrate(true)) StartCoroutine(RetryMigration());
}

engine::Routine Database_Sample::MigrateAfterFirstFrame() {
    co_await engine::NextFrame{};
    if (!TryMigrate(true)) co_await RetryMigration();
}

engine::Routine Database_Sample::RetryMigration() {
    while (true) {
        co_await engine::WaitForSeconds{kRetrySeconds};
        if (TryMigrate(false)) {
            engine::PlatformLog::Write("[Database] The database is up to date again.");
            co_return;
        }
    }
}
