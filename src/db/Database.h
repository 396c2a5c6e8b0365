#pragma once

// The app's SQLite database.
class Database {
public:
    static constexpr float DB_VERSION_LATEST = 1.0f;
};
