#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Errors.h"
#include "util/JsonValue.h"

namespace catalogue_detail {
// Reading a JSON value as one of the kinds a caller can ask for. The record and list kinds
// give the shared node itself, so a model on the result shares it with the document.
template <class J> struct JsonKind;
template <> struct JsonKind<JsonRecordPtr> {
    static bool Is(const JsonValue& v) { return v.IsRecord(); }
    static JsonRecordPtr As(const JsonValue& v) { return v.AsRecord(); }
};
template <> struct JsonKind<JsonListPtr> {
    static bool Is(const JsonValue& v) { return v.IsList(); }
    static JsonListPtr As(const JsonValue& v) { return v.AsList(); }
};
template <> struct JsonKind<std::string> {
    static bool Is(const JsonValue& v) { return v.IsText(); }
    static std::string As(const JsonValue& v) { return v.AsText(); }
};
template <> struct JsonKind<bool> {
    static bool Is(const JsonValue& v) { return v.IsBool(); }
    static bool As(const JsonValue& v) { return v.AsBool(); }
};
template <> struct JsonKind<int64_t> {
    static bool Is(const JsonValue& v) { return v.IsInt(); }
    static int64_t As(const JsonValue& v) { return v.AsInt(); }
};
template <> struct JsonKind<double> {
    static bool Is(const JsonValue& v) { return v.IsDouble(); }
    static double As(const JsonValue& v) { return v.AsDouble(); }
};
template <class J>
inline constexpr bool IsNode = std::is_same_v<J, JsonRecordPtr> || std::is_same_v<J, JsonListPtr>;
// Nodes are null as an empty pointer; every other kind as an empty optional.
template <class J>
using Nullable = std::conditional_t<IsNode<J>, J, std::optional<J>>;
}  // namespace catalogue_detail

// A record model: typed reads and writes of one raw record that it shares with the document
// the record came from. Nothing is copied, so a write through the model is a write to the
// document. Models compare by identity.
class BaseModel {
public:
    BaseModel();
    explicit BaseModel(JsonRecordPtr record);
    virtual ~BaseModel();
    BaseModel(const BaseModel&) = delete;
    BaseModel& operator=(const BaseModel&) = delete;

    // A subclass that overrides this must call it from its own constructor too: a base
    // constructor cannot reach the override.
    virtual void UpdateDoc(JsonRecordPtr record);
    const JsonRecordPtr& GetRaw() const { return _Record; }

    // The value under the key; KeyNotFoundError when absent (or when there is no record).
    const JsonValue& operator[](std::string_view key) const;
    // The indexer's set: adds or replaces; InvalidOperationError when there is no record.
    void SetItem(const std::string& key, JsonValue value);
    // Adds or replaces in place; nothing at all when there is no record.
    void Set(const std::string& key, JsonValue value);

    // Number reads parse the value's text form; FormatError when it is not such a number.
    int32_t GetInt(std::string_view key) const;
    int64_t GetLong(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    // InvalidCastError when present and not a boolean.
    bool GetBool(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    std::string GetAsString(std::string_view key) const;
    std::vector<std::string> GetStringList(std::string_view key) const;

    // T is JsonRecordPtr, JsonListPtr, std::string, bool, int64_t or double.
    template <class T>
    catalogue_detail::Nullable<T> Get(std::string_view key) const {
        const JsonValue* v = Find(key);
        if (!v || !catalogue_detail::JsonKind<T>::Is(*v)) return {};
        return catalogue_detail::JsonKind<T>::As(*v);
    }

    // The member whose name is the text under the key, from the enumeration's name table;
    // ArgumentError when absent or naming no member.
    template <class T>
    T GetEnum(std::string_view key, std::initializer_list<std::pair<std::string_view, T>> members) const {
        const auto name = GetString(key);
        if (name)
            for (const auto& [memberName, value] : members)
                if (memberName == *name) return value;
        throw engine::ArgumentError("The value " + (name ? "'" + *name + "'" : std::string("null")) +
                                    " under key '" + std::string(key) + "' names no member of the enumeration");
    }

    template <class T, class F>
    T GetModel(std::string_view key, F converter) const {
        return converter(Get<JsonRecordPtr>(key));
    }

    // None when the key holds no list or there is no converter; elements of other kinds and
    // null elements are skipped.
    template <class J, class T>
    std::optional<std::vector<T>> GetModelListFromArray(std::string_view key,
                                                        const std::function<T(const J&)>& converter) const {
        const auto list = Get<JsonListPtr>(key);
        if (!list || !converter) return std::nullopt;
        std::vector<T> out;
        for (const JsonValue& e : *list)
            if (catalogue_detail::JsonKind<J>::Is(e)) out.push_back(converter(catalogue_detail::JsonKind<J>::As(e)));
        return out;
    }
    template <class T>
    std::optional<std::vector<T>> GetModelListFromArray(
        std::string_view key, const std::function<T(const JsonRecordPtr&)>& converter) const {
        return GetModelListFromArray<JsonRecordPtr, T>(key, converter);
    }

    // The class name, as the root object's text form.
    virtual std::string ToString() const;

    // The ordinary text form of a value: integers in decimal, doubles shortest (3.0 is "3"),
    // True/False, text as it is, records and lists as compact JSON, null as empty text.
    static std::string TextForm(const JsonValue& value);

protected:
    // None when absent or null: a present null reads like an absent key.
    const JsonValue* Find(std::string_view key) const;

    JsonRecordPtr _Record;
};
