#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// The platform's preferences store: one typed value (32-bit int, 32-bit float or text) per
// key, kept in memory and written whole to "prefs.json" in the writable data folder on every
// Save. A Save lands whole or not at all, so a kill during it leaves the previous saved state.
// A damaged file is moved aside, logged, and the store starts empty.
//
// Process-wide: opened lazily from the writable folder on first use and bound to that folder
// until Reload. Reading a key with another kind than it holds gives the default.
//
// No failure of the file ends the program: a file that cannot be read is left as it is (and
// never written over) and the store starts with defaults; a failed save keeps every change in
// memory, is logged once, and is tried again at the next save and every two seconds or so.
class PreferenceStore {
public:
    static constexpr const char* FILE_NAME = "prefs.json";

    enum class Kind { Int, Float, String };
    using Value = std::variant<std::int32_t, float, std::string>;  // index matches Kind
    struct Entry {
        std::string key;
        Value value;
        Kind kind() const { return static_cast<Kind>(value.index()); }
    };

    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    // Texts and keys must be valid UTF-8 (ArgumentError naming the key otherwise, and nothing
    // changes); writes stay in memory until Save.
    static void SetInt(const std::string& key, std::int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);  // whatever the kind
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // ArgumentError naming the key when it is not valid UTF-8.
    static void RequireValidKey(const std::string& key);

    // Flushes the whole store to disk. False when it could not (logged once, kept in memory,
    // tried again later); never throws for the file's sake.
    static bool Save();
    // Whether changes are waiting for a save that failed or cannot be made.
    static bool SaveFailing();

    // Every entry, sorted by key.
    static std::vector<Entry> Entries();
    static const char* KindName(Kind kind);  // "int", "float", "string"

    // The file the store is bound to (opens the store if needed).
    static std::filesystem::path FilePath();

    // For tests and data-folder changes: drops the in-memory store, unsaved changes
    // included, and re-reads it from the current writable folder.
    static void Reload();
};

}  // namespace engine
