/*
 * Implements the tagged JSON value and the ordered record. The kind of a value is the position of
 * the alternative its variant holds, and a typed read checks that alternative and throws through
 * BadCast when another one is there. A record keeps its entries in a vector, in insertion order,
 * and adds a hash index from key to position once it is large enough. Lookups, replacements and
 * removals find their entry through IndexOf, which uses the index if it has content and scans the
 * vector otherwise. Code that changes the entries must therefore leave the index either empty or
 * complete.
 */
#include "util/JsonValue.h"

#include "platform/engine/Errors.h"

namespace {
[[noreturn]] void BadCast(JsonValue::Kind have, const char* want) {
    throw engine::InvalidCastError(std::string("JSON value is ") + JsonValue::KindName(have) +
                                   ", not " + want);
}
}  // namespace

JsonValue::JsonValue(JsonRecordPtr r) {
    // An empty pointer leaves the variant at its default null state, so a Record value built here
    // has a record that operator== and the writer can dereference.
    if (r) v_ = std::move(r);
}

JsonValue::JsonValue(JsonListPtr l) {
    if (l) v_ = std::move(l);
}

const char* JsonValue::KindName(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a boolean";
        case Kind::Int: return "an integer";
        case Kind::Double: return "a double";
        case Kind::Text: return "text";
        case Kind::Record: return "a record";
        case Kind::List: return "a list";
    }
    return "unknown";
}

bool JsonValue::AsBool() const {
    if (auto p = std::get_if<bool>(&v_)) return *p;
    BadCast(GetKind(), "a boolean");
}

int64_t JsonValue::AsInt() const {
    if (auto p = std::get_if<int64_t>(&v_)) return *p;
    BadCast(GetKind(), "an integer");
}

double JsonValue::AsDouble() const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    BadCast(GetKind(), "a double");
}

double JsonValue::AsNumber() const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<int64_t>(&v_)) return static_cast<double>(*p);
    BadCast(GetKind(), "a number");
}

const std::string& JsonValue::AsText() const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    BadCast(GetKind(), "text");
}

const JsonRecordPtr& JsonValue::AsRecord() const {
    if (auto p = std::get_if<JsonRecordPtr>(&v_)) return *p;
    BadCast(GetKind(), "a record");
}

const JsonListPtr& JsonValue::AsList() const {
    if (auto p = std::get_if<JsonListPtr>(&v_)) return *p;
    BadCast(GetKind(), "a list");
}

bool operator==(const JsonValue& a, const JsonValue& b) {
    // Kinds are not converted for the comparison: the integer 1 and the double 1.0 are unequal.
    if (a.GetKind() != b.GetKind()) return false;
    switch (a.GetKind()) {
        case JsonValue::Kind::Null: return true;
        case JsonValue::Kind::Bool: return a.AsBool() == b.AsBool();
        case JsonValue::Kind::Int: return a.AsInt() == b.AsInt();
        case JsonValue::Kind::Double: return a.AsDouble() == b.AsDouble();
        case JsonValue::Kind::Text: return a.AsText() == b.AsText();
        case JsonValue::Kind::Record: {
            const auto& ra = *a.AsRecord();
            const auto& rb = *b.AsRecord();
            // One shared node equals itself without a walk, even when it holds a NaN, which would
            // compare unequal entry by entry.
            if (&ra == &rb) return true;
            return ra.Entries() == rb.Entries();
        }
        case JsonValue::Kind::List: {
            const auto& la = *a.AsList();
            const auto& lb = *b.AsList();
            return &la == &lb || la == lb;
        }
    }
    return false;
}

std::ptrdiff_t JsonRecord::IndexOf(std::string_view key) const {
    if (!index_.empty()) {
        auto it = index_.find(key);
        return it == index_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

void JsonRecord::Reindex() {
    index_.clear();
    if (entries_.size() < kIndexFrom) return;
    index_.reserve(entries_.size());
    // For a repeated key emplace keeps the first position, the same one the linear scan would
    // find.
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

const JsonValue* JsonRecord::Find(std::string_view key) const {
    auto i = IndexOf(key);
    return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
}

JsonValue* JsonRecord::Find(std::string_view key) {
    // The pointer goes into the entries vector, so it is good only until the next append, removal
    // or clear.
    auto i = IndexOf(key);
    return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
}

const JsonValue& JsonRecord::At(std::string_view key) const {
    if (auto p = Find(key)) return *p;
    throw engine::KeyNotFoundError("The given key '" + std::string(key) +
                                   "' was not present in the record.");
}

void JsonRecord::Set(std::string key, JsonValue value) {
    if (auto p = Find(key)) {
        *p = std::move(value);
        return;
    }
    AppendNew(std::move(key), std::move(value));
}

void JsonRecord::AppendNew(std::string key, JsonValue value) {
    entries_.emplace_back(std::move(key), std::move(value));
    // The index is extended once it exists and built in one go when the 16th entry arrives; below
    // that it stays empty.
    if (!index_.empty())
        index_.emplace(entries_.back().first, entries_.size() - 1);
    else if (entries_.size() == kIndexFrom)
        Reindex();
}

bool JsonRecord::Remove(std::string_view key) {
    auto i = IndexOf(key);
    if (i < 0) return false;
    entries_.erase(entries_.begin() + i);
    // Erasing shifts the later entries down by one, so the stored positions are rebuilt. Going
    // from 16 entries to 15 drops the index and returns to scanning.
    if (!index_.empty()) Reindex();
    return true;
}

void JsonRecord::Clear() {
    entries_.clear();
    index_.clear();
}
