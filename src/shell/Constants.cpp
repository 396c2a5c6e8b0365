#include "shell/Constants.h"

#include "db/Database.h"
#include "util/FloatText.h"

const std::string& Constants::IS_MIGRATE_TO_LATEST() {
    static const std::string key = "IS_MIGRATE_TO_LATEST_" + FloatText::Shortest(Database::DB_VERSION_LATEST);
    return key;
}
