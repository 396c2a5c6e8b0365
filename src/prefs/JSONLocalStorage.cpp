#include "prefs/JSONLocalStorage.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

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

namespace {

std::int32_t ToInt32(const std::string& key, double d) {
    const double r = std::nearbyint(d);  // to even, as the default rounding mode does
    if (!(r >= INT32_MIN && r <= INT32_MAX))
        throw engine::FormatError("The value " + FloatText::Shortest(d) + " under key '" + key +
                                  "' is outside the 32-bit integer range");
    return static_cast<std::int32_t>(r);
}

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

// A file that holds no JSON object is kept beside the store for recovery instead of being
// lost to the next save.
void MoveAside(const std::string& path) {
    std::error_code ec;
    fs::rename(path, path + ".damaged", ec);
    engine::PlatformLog::Write("[JSONLocalStorage] The file '" + path + "' holds no JSON object" +
                               (ec ? "; it could not be moved aside: " + ec.message()
                                   : std::string("; moved aside to '") + path + ".damaged'"));
}

}  // namespace

JSONLocalStorage::JSONLocalStorage() { Initialize(); }

const std::string& JSONLocalStorage::FILE_PATH() {
    if (!_FilePath) _FilePath = engine::DataFolders::PersistentDataPath() + FILE_NAME;
    return *_FilePath;
}

void JSONLocalStorage::ResetForTesting() {
    DATA.reset();
    _FilePath.reset();
}

void JSONLocalStorage::Initialize() {
    ReadDataFromFile();
    if (!DATA) DATA = JsonRecord::Make();
}

void JSONLocalStorage::ReadDataFromFile() {
    const std::string& path = FILE_PATH();
    try {
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            Deserialize(std::nullopt);
            return;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) throw engine::IOError("cannot open the file '" + path + "'");
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) throw engine::IOError("cannot read the file '" + path + "'");
        in.close();
        try {
            Deserialize(text.str());
        } catch (const engine::FormatError&) {
            MoveAside(path);
            throw;
        }
        if (!DATA) MoveAside(path);
    } catch (const std::exception& e) {
        engine::PlatformLog::Write(std::string("[JSONLocalStorage] Error in ReadDataFromFile - ") + e.what());
        DATA = JsonRecord::Make();
    }
}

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

void JSONLocalStorage::WriteDataToFile() {
    try {
        const auto text = Serialize(DATA);
        if (text) engine::DurableFile::Replace(FILE_PATH(), *text);
    } catch (const std::exception& e) {
        engine::PlatformLog::Write(std::string("[JSONLocalStorage] Error in WriteDataToFile - ") + e.what());
    }
}

const JsonValue* JSONLocalStorage::Get(const std::string& key) {
    if (!DATA) return nullptr;
    return DATA->Find(key);
}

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
        const std::int64_t i = v->AsInt();
        if (i < INT32_MIN || i > INT32_MAX)
            throw engine::FormatError("The value " + std::to_string(i) + " under key '" + key +
                                      "' is outside the 32-bit integer range");
        return static_cast<std::int32_t>(i);
    }
    if (v->IsDouble()) return ToInt32(key, v->AsDouble());
    if (v->IsBool()) return v->AsBool() ? 1 : 0;
    if (v->IsText()) return ParseNumber<std::int32_t>(key, v->AsText(), "a 32-bit integer");
    NotConvertible(key, *v, "an integer");
}

float JSONLocalStorage::GetFloat(const std::string& key) {
    const JsonValue* v = Get(key);
    if (!v || v->IsNull()) return DEFAULT_FLOAT;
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
        default: return JsonWriter::Write(*v);
    }
}

void JSONLocalStorage::SetInt(const std::string& key, std::int32_t value) { Set(key, JsonValue(value)); }
void JSONLocalStorage::SetFloat(const std::string& key, float value) { Set(key, FloatValue(value)); }
void JSONLocalStorage::SetString(const std::string& key, const std::string& value) { Set(key, JsonValue(value)); }

bool JSONLocalStorage::HasKey(const std::string& key) { return DATA && DATA->Contains(key); }

void JSONLocalStorage::Save() { WriteDataToFile(); }

bool JSONLocalStorage::ValidateStorage() { return true; }

void JSONLocalStorage::DeleteKey(const std::string& key) {
    if (DATA && DATA->Remove(key)) Save();
}

void JSONLocalStorage::DeleteAll() {
    if (!DATA) return;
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
                if (value.AsInt() >= INT32_MIN && value.AsInt() <= INT32_MAX)
                    map.emplace_back(key, static_cast<std::int32_t>(value.AsInt()));
                else
                    map.emplace_back(key, static_cast<float>(value.AsInt()));
                break;
            case JsonValue::Kind::Double: map.emplace_back(key, static_cast<float>(value.AsDouble())); break;
            case JsonValue::Kind::Text: map.emplace_back(key, value.AsText()); break;
            default: map.emplace_back(key, std::monostate{});
        }
    }
    return map;
}

LocalStorage::Map JSONLocalStorage::GetSerializedDataForHash() { return GetSerializedData(); }
