/*
 * Reads and writes typed values by key in the one record a model holds. The typed getters look a
 * key up through Find, which treats a missing record, a missing key and a null value alike, so
 * these yield zero, false or empty text. Numbers not already stored in a fitting kind are turned
 * into text by TextForm and parsed strictly, so a number kept as text still reads, while malformed
 * text raises FormatError naming the key.
 */
#include "catalogue/BaseModel.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "util/FloatText.h"
#include "util/JsonWriter.h"

namespace {

// The result is a view into the caller's characters, so the text must outlive it.
std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

[[noreturn]] void NotA(const char* what, std::string_view key, const std::string& text) {
    throw engine::FormatError("The value '" + text + "' under key '" + std::string(key) + "' is not " + what);
}

// Decimal with an optional sign and surrounding blanks, nothing else.
template <class I>
I ParseInteger(std::string_view key, const std::string& text, const char* what) {
    std::string_view s = Trimmed(text);
    // from_chars accepts a minus sign but no plus, so "+7" would fail without this step.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    I value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end check rejects leftovers: "12.5" stops after 12 and fails instead of being cut to 12.
    // Overflow is reported through ec.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) NotA(what, key, text);
    return value;
}

float ParseFloat(std::string_view key, const std::string& text) {
    std::string_view s = Trimmed(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) NotA("a 32-bit float", key, text);
    return value;
}

}  // namespace

BaseModel::BaseModel() = default;

BaseModel::BaseModel(JsonRecordPtr record) : _Record(std::move(record)) {}

BaseModel::~BaseModel() = default;

// Only the pointer is replaced; the previous record keeps its values. With null, Find returns
// nothing from then on.
void BaseModel::UpdateDoc(JsonRecordPtr record) { _Record = std::move(record); }

const JsonValue& BaseModel::operator[](std::string_view key) const {
    if (!_Record)
        throw engine::KeyNotFoundError("The given key '" + std::string(key) + "' was not present: the model has no record");
    return _Record->At(key);
}

// Throws without a record, whereas Set silently drops the value.
void BaseModel::SetItem(const std::string& key, JsonValue value) {
    if (!_Record) throw engine::InvalidOperationError("Cannot store key '" + key + "': the model has no record");
    _Record->Set(key, std::move(value));
}

void BaseModel::Set(const std::string& key, JsonValue value) {
    if (_Record) _Record->Set(key, std::move(value));
}

const JsonValue* BaseModel::Find(std::string_view key) const {
    if (!_Record) return nullptr;
    const JsonValue* v = _Record->Find(key);
    return v && !v->IsNull() ? v : nullptr;
}

// Records and lists become JSON text, so the numeric getters reject them in the parser with
// FormatError.
std::string BaseModel::TextForm(const JsonValue& value) {
    switch (value.GetKind()) {
        case JsonValue::Kind::Null: return "";
        case JsonValue::Kind::Bool: return FloatText::Bool(value.AsBool());
        case JsonValue::Kind::Int: return std::to_string(value.AsInt());
        case JsonValue::Kind::Double: return FloatText::Shortest(value.AsDouble());
        case JsonValue::Kind::Text: return value.AsText();
        case JsonValue::Kind::Record:
        case JsonValue::Kind::List: return JsonWriter::Write(value);
    }
    return "";
}

int32_t BaseModel::GetInt(std::string_view key) const {
    const JsonValue* v = Find(key);
    if (!v) return 0;
    if (v->IsInt()) {  // the common case, without a round trip through text
        const int64_t i = v->AsInt();
        // An integer outside the range falls through to the parser: 3000000000 becomes text,
        // overflows int32_t and raises FormatError instead of wrapping.
        if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<int32_t>(i);
    }
    return ParseInteger<int32_t>(key, TextForm(*v), "a 32-bit integer");
}

int64_t BaseModel::GetLong(std::string_view key) const {
    const JsonValue* v = Find(key);
    if (!v) return 0;
    if (v->IsInt()) return v->AsInt();
    return ParseInteger<int64_t>(key, TextForm(*v), "a 64-bit integer");
}

float BaseModel::GetFloat(std::string_view key) const {
    const JsonValue* v = Find(key);
    if (!v) return 0;
    // Stored integers and doubles also pass through text here, so one too large for a float fails
    // instead of becoming infinity.
    return ParseFloat(key, TextForm(*v));
}

bool BaseModel::GetBool(std::string_view key) const {
    const JsonValue* v = Find(key);
    if (!v) return false;
    // Unlike the numeric getters, no conversion is tried: the text "true" or the number 1 throws.
    if (!v->IsBool())
        throw engine::InvalidCastError("The value under key '" + std::string(key) + "' is " +
                                       JsonValue::KindName(v->GetKind()) + ", not a boolean");
    return v->AsBool();
}

std::optional<std::string> BaseModel::GetString(std::string_view key) const { return Get<std::string>(key); }

std::string BaseModel::GetAsString(std::string_view key) const {
    const JsonValue* v = Find(key);
    return v ? TextForm(*v) : std::string();
}

std::vector<std::string> BaseModel::GetStringList(std::string_view key) const {
    std::vector<std::string> out;
    // Elements that are not text are skipped, so positions can differ from the stored list: "a",
    // 5, "b" gives "a", "b".
    if (const auto list = Get<JsonListPtr>(key))
        for (const JsonValue& e : *list)
            if (e.IsText()) out.push_back(e.AsText());
    return out;
}

std::string BaseModel::ToString() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled name is allocated with malloc, hence the free deleter; if demangling fails,
    // the mangled name is returned.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}
