/*
 * Keeps a preference store in one shared JSON record: construction reloads it from disk, the typed
 * getters convert whatever kind they find there, and each setter changes the record and then
 * rewrites the file. Reading ends with a usable record even when the file is missing or damaged.
 * When a damaged file can be neither read nor moved, a reason is remembered that turns later
 * writes into memory-only changes. The record, path, block reason and failure flag are static, so
 * a reload or reset through one instance affects them all.
 */
#include "prefs/JSONLocalStorage.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/DamagedFile.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/DurableFile.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "util/FloatText.h"
#include "util/JsonReader.h"
#include "util/JsonWriter.h"

namespace fs = std::filesystem;

JsonRecordPtr JSONLocalStorage::DATA;
std::optional<std::string> JSONLocalStorage::_FilePath;
std::optional<std::string> JSONLocalStorage::_Blocked;
// True from the first failed or blocked write until one succeeds; it limits the log to one line
// per run of failures.
bool JSONLocalStorage::_WriteFailing = false;

namespace {

std::int32_t ToInt32(const std::string& key, double d) {
    const double r = std::nearbyint(d);  // to even, as the default rounding mode does
    if (!(r >= INT32_MIN && r <= INT32_MAX))
        throw engine::FormatError("The value " + FloatText::Shortest(d) + " under key '" + key +
                                  "' is outside the 32-bit integer range");
    return static_cast<std::int32_t>(r);
}

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12abc", or "1.5" read as an integer, leaves end short of the text's end and throws. Leading
// spaces and a plus sign are refused too.
template <class N>
N ParseNumber(const std::string& key, const std::string& text, const char* what) {
    N value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw engine::FormatError("The value '" + text + "' under key '" + key + "' is not " + what);
    return value;
}

[[noreturn]] void NotConvertible(const std::string& key, const JsonValue& v, const char* what) {
    throw engine::InvalidCastError("The value under key '" + key + "' is " + JsonValue::KindName(v.GetKind()) +
                                   ", which does not convert to " + what);
}

// A float is kept as the double of its shortest text, so the file shows 0.1, not 0.10000000149.
JsonValue FloatValue(float f) {
    if (!std::isfinite(f)) return JsonValue(static_cast<double>(f));
    const std::string text = FloatText::Shortest(f);
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return JsonValue(d);
}

void Log(const std::string& line) { engine::PlatformLog::Write("[JSONLocalStorage] " + line); }

}  // namespace

// Virtual calls made during construction resolve to this class, so a subclass's overrides of the
// reading steps take effect only if Initialize is called again afterwards.
JSONLocalStorage::JSONLocalStorage() { Initialize(); }

const std::string& JSONLocalStorage::FILE_PATH() {
    if (!_FilePath) _FilePath = engine::DataFolders::PersistentDataPath() + FILE_NAME;
    return *_FilePath;
}

// Leaves no record at all: until an instance is constructed or initialized again, getters return
// their defaults and setters do nothing.
void JSONLocalStorage::ResetForTesting() {
    DATA.reset();
    _FilePath.reset();
    _Blocked.reset();
    _WriteFailing = false;
}

void JSONLocalStorage::Initialize() {
    ReadDataFromFile();
    if (!DATA) DATA = JsonRecord::Make();
}

// Whatever the file holds, the store starts; what it cannot read is kept for an adult: moved
// aside to a numbered name, or left in place and never written over when it cannot be moved.
void JSONLocalStorage::ReadDataFromFile() {
    const std::string& path = FILE_PATH();
    engine::DurableFile::RemoveLeftovers(path);
    // Ends with an empty record whether or not the move works. If the move fails, _Blocked is set
    // so that WriteDataToFile does not replace the file still at this path.
    auto keepAside = [&](const std::string& why) {
        try {
            const auto aside = engine::DamagedFile::MoveAside(path);
            Log("The file '" + path + "' " + why + "; moved aside to '" + aside.string() + "'. Starting empty.");
        } catch (const engine::IOError& e) {
            _Blocked = e.what();
            Log("The file '" + path + "' " + why + " and " + e.what() +
                ". Starting empty; the file is left as it is and changes are kept for this run only.");
        }
        DATA = JsonRecord::Make();
    };
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and goes on to
    // the open below, which fails and blocks writing. Only a path with nothing at it is treated as
    // a first start.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
        Deserialize(std::nullopt);
        return;
    }
    std::string text;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in || !fs::is_regular_file(path, ec)) throw engine::IOError("cannot open the file '" + path + "'");
        std::ostringstream buffer;
        buffer << in.rdbuf();
        if (in.bad()) throw engine::IOError("cannot read the file '" + path + "'");
        text = buffer.str();
    } catch (const std::exception& e) {
        // Failing to read says nothing about the content, so the file is not moved; blocking
        // writes keeps the next setter from replacing it with a nearly empty store.
        _Blocked = e.what();
        Log(std::string("Error in ReadDataFromFile - ") + e.what() +
            "; starting empty, the file is left as it is and changes are kept for this run only.");
        DATA = JsonRecord::Make();
        return;
    }
    // This test has to come before Deserialize, which turns empty text into a valid empty record
    // and would hide the damage.
    if (text.empty()) return keepAside("is empty");  // a whole write never leaves an empty file
    try {
        Deserialize(text);
    } catch (const engine::FormatError& e) {
        Log(std::string("Error in ReadDataFromFile - ") + e.what());
        return keepAside("holds no JSON");
    }
    // Valid JSON of another kind, such as [1], leaves DATA null without throwing.
    if (!DATA) keepAside("holds no JSON object");
}

// Missing or empty text gives an empty record, a non-object gives null, and malformed text throws
// before DATA is assigned, so the caller must replace the old record itself.
void JSONLocalStorage::Deserialize(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        DATA = JsonRecord::Make();
        return;
    }
    const JsonValue value = JsonReader::Read(*text);
    DATA = value.IsRecord() ? value.AsRecord() : nullptr;
}

std::optional<std::string> JSONLocalStorage::Serialize(const JsonRecordPtr& data) {
    if (!data) return std::nullopt;
    return JsonWriter::Write(JsonValue(data));
}

// A failed write keeps the change in memory; it is logged once and tried again at the next change.
void JSONLocalStorage::WriteDataToFile() {
    // Nothing in the write path clears _Blocked; only ResetForTesting does, so even a later
    // Initialize that reads the file successfully leaves writing off.
    if (_Blocked) {
        if (!_WriteFailing) Log("Changes are not saved: " + *_Blocked);
        _WriteFailing = true;
        return;
    }
    try {
        const auto text = Serialize(DATA);
        if (text) engine::DurableFile::Replace(FILE_PATH(), *text);
        if (_WriteFailing) Log("The file '" + FILE_PATH() + "' is saved again.");
        _WriteFailing = false;
    } catch (const std::exception& e) {
        if (!_WriteFailing) Log(std::string("Error in WriteDataToFile - ") + e.what() +
                                "; the change is kept in memory and saved at the next change.");
        _WriteFailing = true;
    }
}

// Absent data and an absent key both come back as null, which lets the getters share one test for
// their default.
const JsonValue* JSONLocalStorage::Get(const std::string& key) {
    if (!DATA) return nullptr;
    return DATA->Find(key);
}

// Each call rewrites the whole file through Save, so a batch of n setters costs n full writes.
void JSONLocalStorage::Set(const std::string& key, JsonValue value) {
    if (!DATA) return;
    DATA->Set(key, std::move(value));
    Save();
}

// Conversions of a value the file may hold in any JSON kind: numbers round to even,
// texts are parsed, booleans are 1 and 0; null reads as missing.
std::int32_t JSONLocalStorage::GetInt(const std::string& key) {
    const JsonValue* v = Get(key);
    if (!v || v->IsNull()) return DEFAULT_INT;
    if (v->IsInt()) {
        // The stored integer is 64 bits wide; 3000000000 throws here instead of being cut down to
        // a wrong 32-bit value.
        const std::int64_t i = v->AsInt();
        if (i < INT32_MIN || i > INT32_MAX)
            throw engine::FormatError("The value " + std::to_string(i) + " under key '" + key +
                                      "' is outside the 32-bit integer range");
        return static_cast<std::int32_t>(i);
    }
    if (v->IsDouble()) return ToInt32(key, v->AsDouble());
    if (v->IsBool()) return v->AsBool() ? 1 : 0;
    if (v->IsText()) return ParseNumber<std::int32_t>(key, v->AsText(), "a 32-bit integer");
    // Reached by the remaining kinds, such as a nested record. The helper is [[noreturn]], so no
    // return value follows.
    NotConvertible(key, *v, "an integer");
}

float JSONLocalStorage::GetFloat(const std::string& key) {
    const JsonValue* v = Get(key);
    if (!v || v->IsNull()) return DEFAULT_FLOAT;
    // Narrowing is silent here, unlike in GetInt: the integer 16777217 comes back as 16777216.
    if (v->IsNumber()) return static_cast<float>(v->AsNumber());
    if (v->IsBool()) return v->AsBool() ? 1.0f : 0.0f;
    if (v->IsText()) return ParseNumber<float>(key, v->AsText(), "a float");
    NotConvertible(key, *v, "a float");
}

std::string JSONLocalStorage::GetString(const std::string& key) {
    const JsonValue* v = Get(key);
    if (!v || v->IsNull()) return DEFAULT_STRING;
    switch (v->GetKind()) {
        case JsonValue::Kind::Text: return v->AsText();
        case JsonValue::Kind::Int: return std::to_string(v->AsInt());
        case JsonValue::Kind::Double: return FloatText::Shortest(v->AsDouble());
        case JsonValue::Kind::Bool: return FloatText::Bool(v->AsBool());
        // Nested values are returned as their JSON text, so this getter has no kind it refuses.
        default: return JsonWriter::Write(*v);
    }
}

void JSONLocalStorage::SetInt(const std::string& key, std::int32_t value) { Set(key, JsonValue(value)); }
void JSONLocalStorage::SetFloat(const std::string& key, float value) { Set(key, FloatValue(value)); }
void JSONLocalStorage::SetString(const std::string& key, const std::string& value) { Set(key, JsonValue(value)); }

bool JSONLocalStorage::HasKey(const std::string& key) { return DATA && DATA->Contains(key); }

void JSONLocalStorage::Save() { WriteDataToFile(); }

bool JSONLocalStorage::ValidateStorage() { return true; }

// Deleting an absent key leaves the file untouched, because Save runs only when Remove reports a
// change.
void JSONLocalStorage::DeleteKey(const std::string& key) {
    if (DATA && DATA->Remove(key)) Save();
}

void JSONLocalStorage::DeleteAll() {
    if (!DATA) return;
    // The record is emptied, not dropped: with a null DATA later setters would be ignored.
    DATA->Clear();
    Save();
}

// Ints and floats as they were written; texts as texts; any other kind a hand-edited file
// may hold reads as a missing value.
LocalStorage::Map JSONLocalStorage::GetSerializedData() {
    Map map;
    if (!DATA) return map;
    for (const auto& [key, value] : *DATA) {
        switch (value.GetKind()) {
            case JsonValue::Kind::Int:
                // Integers beyond 32 bits go out as floats, the only wider numeric type used in
                // the map, and may lose digits.
                if (value.AsInt() >= INT32_MIN && value.AsInt() <= INT32_MAX)
                    map.emplace_back(key, static_cast<std::int32_t>(value.AsInt()));
                else
                    map.emplace_back(key, static_cast<float>(value.AsInt()));
                break;
            case JsonValue::Kind::Double: map.emplace_back(key, static_cast<float>(value.AsDouble())); break;
            case JsonValue::Kind::Text: map.emplace_back(key, value.AsText()); break;
            // Booleans land here as well, although GetInt reads them as 1 or 0.
            default: map.emplace_back(key, std::monostate{});
        }
    }
    return map;
}

LocalStorage::Map JSONLocalStorage::GetSerializedDataForHash() { return GetSerializedData(); }
