#include "prefs/DefaultLocalStorage.h"

#include "util/Util.h"

#include <algorithm>

#include "platform/engine/PreferenceStore.h"

using engine::PreferenceStore;

namespace {

// Only the three characters that would break the key list are escaped, so the keys the app
// writes today are stored exactly as before.
std::string EscapeKey(const std::string& key) {
    std::string out;
    for (char c : key) {
        switch (c) {
            case '%': out += "%25"; break;
            case ',': out += "%2C"; break;
            case ':': out += "%3A"; break;
            default: out += c;
        }
    }
    return out;
}

char Decoded(const std::string& code) {
    if (code == "25") return '%';
    if (code == "2C" || code == "2c") return ',';
    if (code == "3A" || code == "3a") return ':';
    return '\0';
}

// Any other '%' sequence is kept literally, as in a key stored before escaping existed.
std::string UnescapeKey(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            if (const char c = Decoded(text.substr(i + 1, 2)); c != '\0') {
                out += c;
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

using KeyList = std::vector<std::pair<std::string, std::string>>;

KeyList::iterator FindKey(KeyList& keys, const std::string& key) {
    return std::find_if(keys.begin(), keys.end(), [&](const auto& entry) { return entry.first == key; });
}

}  // namespace

DefaultLocalStorage::DefaultLocalStorage() { DeSerializeKeys(); }

std::int32_t DefaultLocalStorage::GetInt(const std::string& key) { return PreferenceStore::GetInt(key); }

float DefaultLocalStorage::GetFloat(const std::string& key) { return PreferenceStore::GetFloat(key); }

std::string DefaultLocalStorage::GetString(const std::string& key) { return PreferenceStore::GetString(key); }

void DefaultLocalStorage::SetInt(const std::string& key, std::int32_t value) {
    PreferenceStore::SetInt(key, value);  // refuses a bad key or text before anything changes
    AddKey(key, TYPE_INT);
    Save();
}

void DefaultLocalStorage::SetFloat(const std::string& key, float value) {
    PreferenceStore::SetFloat(key, value);  // refuses a bad key or text before anything changes
    AddKey(key, TYPE_FLOAT);
    Save();
}

void DefaultLocalStorage::SetString(const std::string& key, const std::string& value) {
    PreferenceStore::SetString(key, value);  // refuses a bad key or text before anything changes
    AddKey(key, TYPE_STRING);
    Save();
}

void DefaultLocalStorage::SetStringWithoutKey(const std::string& key, const std::string& value) {
    PreferenceStore::SetString(key, value);
}

void DefaultLocalStorage::Initialize() {}

bool DefaultLocalStorage::HasKey(const std::string& key) { return PreferenceStore::HasKey(key); }

void DefaultLocalStorage::Save() { PreferenceStore::Save(); }

bool DefaultLocalStorage::ValidateStorage() { return true; }

void DefaultLocalStorage::DeleteKey(const std::string& key) {
    RemoveKey(key);
    PreferenceStore::DeleteKey(key);
}

void DefaultLocalStorage::DeleteAll() {
    Util::Log("[DefaultLocalStorage] DeleteAll - " + std::to_string(_KEYS.size()));
    _KEYS.clear();
    PreferenceStore::DeleteAll();
}

LocalStorage::Map DefaultLocalStorage::GetSerializedData() {
    Map data;
    for (const auto& [key, tag] : _KEYS) {
        if (!PreferenceStore::HasKey(key)) continue;
        if (tag == TYPE_INT) {
            data.emplace_back(key, PreferenceStore::GetInt(key));
        } else if (tag == TYPE_FLOAT) {
            data.emplace_back(key, PreferenceStore::GetFloat(key));
        } else if (tag == TYPE_STRING) {
            data.emplace_back(key, PreferenceStore::GetString(key));
        }
    }
    return data;
}

LocalStorage::Map DefaultLocalStorage::GetSerializedDataForHash() { return {}; }

void DefaultLocalStorage::AddKey(const std::string& key, const std::string& tag) {
    if (FindKey(_KEYS, key) != _KEYS.end()) return;
    _KEYS.emplace_back(key, tag);
    PreferenceStore::SetString(_KEYS_KEY, SerializeKeys());
}

void DefaultLocalStorage::RemoveKey(const std::string& key) {
    auto it = FindKey(_KEYS, key);
    if (it == _KEYS.end()) return;
    _KEYS.erase(it);
    PreferenceStore::SetString(_KEYS_KEY, SerializeKeys());
}

std::string DefaultLocalStorage::SerializeKeys() const {
    std::string text;
    for (const auto& [key, tag] : _KEYS) {
        if (!text.empty()) text += SEPARATOR();
        text += EscapeKey(key) + ":" + tag;
    }
    return text;
}

// A stored list the app never writes (a piece without ':', a key twice) is read leniently:
// such pieces are skipped and the first entry of a key wins.
void DefaultLocalStorage::DeSerializeKeys() {
    const auto pieces = GetStringArray(_KEYS_KEY);
    if (!pieces) return;
    for (const auto& piece : *pieces) {
        const std::size_t colon = piece.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = UnescapeKey(piece.substr(0, colon));
        const std::size_t tagEnd = piece.find(':', colon + 1);  // further parts are ignored
        if (FindKey(_KEYS, key) == _KEYS.end())
            _KEYS.emplace_back(key, piece.substr(colon + 1, tagEnd == std::string::npos ? std::string::npos
                                                                                        : tagEnd - colon - 1));
    }
}
