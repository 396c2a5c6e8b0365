#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The persistent key-value store: typed getters and setters over a backend, plus booleans
// (the int 1 or 0), comma-joined string arrays, defaults for missing keys, counters and a
// one-line text form of the stored data.
class LocalStorage {
public:
    // A stored value; monostate is a missing value.
    using Value = std::variant<std::monostate, std::int32_t, float, std::string>;
    // Key-value pairs in enumeration order, each key once.
    using Map = std::vector<std::pair<std::string, Value>>;

    static constexpr std::int32_t DEFAULT_INT = 0;
    static constexpr float DEFAULT_FLOAT = 0.0f;
    static inline const std::string DEFAULT_STRING = "";
    static inline const std::string TYPE_INT = "int";
    static inline const std::string TYPE_FLOAT = "float";
    static inline const std::string TYPE_STRING = "string";

    virtual ~LocalStorage() = default;

    // The shared instance, a DefaultLocalStorage created on first use; not initialised here.
    static LocalStorage& Instance();
    // For tests and data-folder changes: the next Instance creates a new DefaultLocalStorage,
    // which reloads its key list from the preference store.
    static void ResetInstanceForTesting();
    // For tests: `storage` becomes the shared instance (a backend that counts or fails).
    static void SetInstanceForTesting(std::unique_ptr<LocalStorage> storage);

    virtual char SEPARATOR() const;
    virtual std::int32_t GetInt(const std::string& key) = 0;
    virtual float GetFloat(const std::string& key) = 0;
    virtual std::string GetString(const std::string& key) = 0;
    virtual std::optional<std::vector<std::string>> GetStringArray(const std::string& key);
    virtual bool GetBool(const std::string& key);
    virtual std::int32_t GetIntOrDefault(const std::string& key);
    virtual float GetFloatOrDefault(const std::string& key);
    virtual std::string GetStringOrDefault(const std::string& key);
    virtual bool GetBoolOrDefault(const std::string& key);
    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetStringArray(const std::string& key, const std::vector<std::string>& values);
    virtual void SetBool(const std::string& key, bool value);
    virtual void Increment(const std::string& key);
    virtual void Decrement(const std::string& key);
    virtual void Initialize() = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void Save() = 0;
    virtual void SaveWithHash();
    virtual bool ValidateStorage() = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual Map GetSerializedData() = 0;
    virtual Map GetSerializedDataForHash() = 0;

    std::string GetSerializedDataJSON();
    std::string GetSerializedDataJSON(const Map& dict);
    std::string GetSerializeDataForHashJSON();

private:
    static std::unique_ptr<LocalStorage> _Instance;
};
