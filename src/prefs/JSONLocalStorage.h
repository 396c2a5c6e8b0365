#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "prefs/LocalStorage.h"
#include "util/JsonValue.h"

// The backend over one JSON object file, "/systemfile.sf" in the writable data folder, held
// whole in memory (shared by all instances) and written whole on every change. A write goes
// to a temporary file that is synced and renamed into place, so a crash or kill during it
// leaves the previous store intact. A file it cannot read is never lost: it is moved aside to a
// numbered "<file>.damaged.N", or, when even that fails, left in place and never written over.
class JSONLocalStorage : public LocalStorage {
public:
    static inline const std::string FILE_NAME = "/systemfile.sf";

    JSONLocalStorage();

    // The writable data folder's path followed by "/systemfile.sf", fixed on first use.
    static const std::string& FILE_PATH();
    // For tests and data-folder changes: forgets the file path and the data in memory.
    static void ResetForTesting();

    std::int32_t GetInt(const std::string& key) override;
    float GetFloat(const std::string& key) override;
    std::string GetString(const std::string& key) override;
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void Initialize() override;
    bool HasKey(const std::string& key) override;
    void Save() override;
    bool ValidateStorage() override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    Map GetSerializedData() override;
    Map GetSerializedDataForHash() override;

protected:
    virtual void ReadDataFromFile();
    virtual void Deserialize(const std::optional<std::string>& text);
    virtual void WriteDataToFile();
    virtual std::optional<std::string> Serialize(const JsonRecordPtr& data);
    // None when there is no data or no such key.
    virtual const JsonValue* Get(const std::string& key);
    void Set(const std::string& key, JsonValue value);

private:
    static JsonRecordPtr DATA;
    static std::optional<std::string> _FilePath;
    // Why the file must not be written over this run, when it could not be read or moved.
    static std::optional<std::string> _Blocked;
    static bool _WriteFailing;
};
