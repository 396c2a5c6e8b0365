#pragma once
#include <string>
#include <utility>
#include <vector>

#include "prefs/LocalStorage.h"

// The backend over the platform's preference store. Every typed write flushes the store and
// records the key with the type tag of its first write in the key list kept under "__KEYS",
// so the backend can enumerate what it wrote.
class DefaultLocalStorage : public LocalStorage {
public:
    static inline const std::string _KEYS_KEY = "__KEYS";

    DefaultLocalStorage();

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

    // Stores the text only: no key list entry, no flush.
    void SetStringWithoutKey(const std::string& key, const std::string& value);

    // The key list as stored under "__KEYS": "key:tag" entries joined by ','. ',' ':' and '%'
    // inside a key are written as %2C %3A %25, so any key survives; other keys are unchanged.
    std::string SerializeKeys() const;

private:
    void AddKey(const std::string& key, const std::string& tag);
    void RemoveKey(const std::string& key);
    void DeSerializeKeys();

    std::vector<std::pair<std::string, std::string>> _KEYS;  // key, tag; order of first write
};
