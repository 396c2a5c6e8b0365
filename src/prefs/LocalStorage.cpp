/*
 * Builds the convenience calls shared by the storage backends (booleans, lists, counters, defaults
 * and a JSON dump) out of the typed getters and setters a backend supplies. It also owns the
 * process-wide instance, created on first use as a DefaultLocalStorage unless another was set
 * before.
 */
#include "prefs/LocalStorage.h"

#include "platform/engine/Errors.h"
#include "prefs/DefaultLocalStorage.h"
#include "util/FloatText.h"

std::unique_ptr<LocalStorage> LocalStorage::_Instance;

// The reference is valid only until the instance is reset or replaced, so callers should not hold
// on to it across either.
LocalStorage& LocalStorage::Instance() {
    if (!_Instance) _Instance = std::make_unique<DefaultLocalStorage>();
    return *_Instance;
}

void LocalStorage::ResetInstanceForTesting() { _Instance.reset(); }

void LocalStorage::SetInstanceForTesting(std::unique_ptr<LocalStorage> storage) {
    if (!storage) throw engine::ArgumentNullError("storage");
    _Instance = std::move(storage);
}

// DefaultLocalStorage joins its key list with this, while GetStringArray splits at a literal ',';
// the two must stay equal for the list to be read back.
char LocalStorage::SEPARATOR() const { return ','; }

// Empty items are kept: "a,,b" gives "a", "" and "b", and "a," gives "a" and "". Empty text gives
// no list at all.
std::optional<std::vector<std::string>> LocalStorage::GetStringArray(const std::string& key) {
    const std::string text = GetString(key);
    if (text.empty()) return std::nullopt;
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        items.push_back(text.substr(start, comma - start));
    items.push_back(text.substr(start));
    return items;
}

// Only 1 is true; a stored 2 reads as false.
bool LocalStorage::GetBool(const std::string& key) { return GetInt(key) == 1; }

std::int32_t LocalStorage::GetIntOrDefault(const std::string& key) {
    return HasKey(key) ? GetInt(key) : DEFAULT_INT;
}

float LocalStorage::GetFloatOrDefault(const std::string& key) {
    return HasKey(key) ? GetFloat(key) : DEFAULT_FLOAT;
}

std::string LocalStorage::GetStringOrDefault(const std::string& key) {
    return HasKey(key) ? GetString(key) : DEFAULT_STRING;
}

bool LocalStorage::GetBoolOrDefault(const std::string& key) {
    return HasKey(key) ? GetInt(key) == 1 : false;
}

// Items must not contain a comma, since nothing is escaped. An empty list and a list of one empty
// item are both stored as empty text.
void LocalStorage::SetStringArray(const std::string& key, const std::vector<std::string>& values) {
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) joined += ',';
        joined += values[i];
    }
    SetString(key, joined);
}

void LocalStorage::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

// Counters wrap around at the ends of the 32-bit range instead of overflowing.
void LocalStorage::Increment(const std::string& key) {
    // Unsigned arithmetic gives the wrap: 2147483647 becomes -2147483648. A missing key counts
    // from DEFAULT_INT.
    SetInt(key, static_cast<std::int32_t>(static_cast<std::uint32_t>(GetIntOrDefault(key)) + 1u));
}

void LocalStorage::Decrement(const std::string& key) {
    SetInt(key, static_cast<std::int32_t>(static_cast<std::uint32_t>(GetIntOrDefault(key)) - 1u));
}

void LocalStorage::SaveWithHash() { Save(); }

std::string LocalStorage::GetSerializedDataJSON() { return GetSerializedDataJSON(GetSerializedData()); }

std::string LocalStorage::GetSerializeDataForHashJSON() {
    return GetSerializedDataJSON(GetSerializedDataForHash());
}

// Quotation marks and backslashes inside keys and values stay as they are.
std::string LocalStorage::GetSerializedDataJSON(const Map& dict) {
    // Entries keep the map's order: a=1 and b="x" give { "a":1, "b":"x" }.
    std::string text = "{ ";
    bool first = true;
    for (const auto& [key, value] : dict) {
        if (!first) text += ", ";
        first = false;
        text += "\"" + key + "\":";
        if (auto* i = std::get_if<std::int32_t>(&value)) {
            text += std::to_string(*i);
        } else if (auto* f = std::get_if<float>(&value)) {
            text += FloatText::Shortest(*f);
        } else if (auto* s = std::get_if<std::string>(&value)) {
            text += "\"" + *s + "\"";
        } else {
            // A value with no type, such as a null from the JSON backend, is written as an empty
            // text.
            text += "\"\"";
        }
    }
    return text + " }";
}
