#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

class JsonRecord;
class JsonValue;

// A raw list: an ordered list of values, shared by pointer like a record.
using JsonList = std::vector<JsonValue>;
using JsonRecordPtr = std::shared_ptr<JsonRecord>;
using JsonListPtr = std::shared_ptr<JsonList>;

// One JSON value of a document. Records and lists are held by shared pointer, so copying a
// value shares the node: a model made over a record and the document it came from see the
// same entries.
class JsonValue {
public:
    enum class Kind { Null, Bool, Int, Double, Text, Record, List };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : v_(b) {}
    JsonValue(int i) : v_(int64_t{i}) {}
    JsonValue(int64_t i) : v_(i) {}
    JsonValue(double d) : v_(d) {}
    JsonValue(float f) : v_(double{f}) {}
    JsonValue(std::string s) : v_(std::move(s)) {}
    JsonValue(const char* s) : v_(std::string(s)) {}
    JsonValue(std::string_view s) : v_(std::string(s)) {}
    // An empty pointer is the null value.
    JsonValue(JsonRecordPtr r);
    JsonValue(JsonListPtr l);

    Kind GetKind() const { return static_cast<Kind>(v_.index()); }
    static const char* KindName(Kind k);

    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsInt() const { return GetKind() == Kind::Int; }
    bool IsDouble() const { return GetKind() == Kind::Double; }
    bool IsNumber() const { return IsInt() || IsDouble(); }
    bool IsText() const { return GetKind() == Kind::Text; }
    bool IsRecord() const { return GetKind() == Kind::Record; }
    bool IsList() const { return GetKind() == Kind::List; }

    // Typed reads; the wrong kind fails with engine::InvalidCastError naming both kinds.
    bool AsBool() const;
    int64_t AsInt() const;
    double AsDouble() const;   // a double only
    double AsNumber() const;   // an integer or a double
    const std::string& AsText() const;
    const JsonRecordPtr& AsRecord() const;
    const JsonListPtr& AsList() const;

    // Deep structural equality (records compare entries in order).
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, JsonRecordPtr, JsonListPtr> v_;
};

// A raw record: a map from text key to value that keeps the keys in insertion order.
class JsonRecord {
public:
    using Entry = std::pair<std::string, JsonValue>;

    static JsonRecordPtr Make() { return std::make_shared<JsonRecord>(); }

    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // None when the key is absent.
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    // Fails with engine::KeyNotFoundError naming the key.
    const JsonValue& At(std::string_view key) const;

    // Replaces the value in place when the key exists (its position stays), else appends.
    void Set(std::string key, JsonValue value);
    // Appends without looking for the key; the caller knows it is new.
    void AppendNew(std::string key, JsonValue value);
    bool Remove(std::string_view key);
    void Clear();

    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr std::size_t kIndexFrom = 16;

    std::ptrdiff_t IndexOf(std::string_view key) const;
    void Reindex();

    std::vector<Entry> entries_;
    // Built only for larger records; small ones are searched in order.
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};
