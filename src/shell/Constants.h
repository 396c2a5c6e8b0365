#pragma once
#include <string>

// Shared constants of the app.
class Constants {
public:
    // "IS_MIGRATE_TO_LATEST_" followed by the latest schema version.
    static const std::string& IS_MIGRATE_TO_LATEST();
};
