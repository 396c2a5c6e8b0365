#include "db/Database_Sample.h"

#include "db/Database.h"
#include "util/DateTime.h"
#include "util/Util.h"

void Database_Sample::Start() {
    Util::Log("IS DONE  Database_Sample time" + std::to_string(DateTime::Now().Ticks()));
    Database::MigrateSchemaToLatest();
}
