#include "db/Database_Sample.h"

#include "db/Database.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Routine.h"
#include "util/DateTime.h"
#include "util/Util.h"

namespace {
bool TryMigrate(bool logFailure) {
    try {
        Database::MigrateSchemaToLatest();
        return true;
    } catch (const std::exception& e) {
        if (logFailure)
            engine::PlatformLog::Write(std::string("[Database] The database could not be brought up to date (") +
                                       e.what() + "); the slate goes on without it and tries again.");
        return false;
    }
}
}  // namespace

// A database that cannot be written (a full disk, a read-only folder) never stops the slate:
// the failure is logged once and the migration is tried again now and then.
void Database_Sample::Start() {
    Util::Log("IS DONE  Database_Sample time" + std::to_string(DateTime::Now().Ticks()));
    if (!TryMigrate(true)) StartCoroutine(RetryMigration());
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
