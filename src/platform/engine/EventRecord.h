#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// One field's value in the event log: only what the dump prints. Kept free of any document
// library so the engine's header stays light.
class EventValue {
public:
    using Texts = std::vector<std::string>;
    using Variant = std::variant<std::monostate, bool, long long, double, std::string, Texts>;

    EventValue() = default;  // absent
    EventValue(bool v) : value_(v) {}
    EventValue(int v) : value_(static_cast<long long>(v)) {}
    EventValue(long long v) : value_(v) {}
    EventValue(double v) : value_(v) {}
    EventValue(const char* v) : value_(std::string(v)) {}
    EventValue(std::string v) : value_(std::move(v)) {}
    EventValue(Texts v) : value_(std::move(v)) {}

    const Variant& variant() const { return value_; }
    bool absent() const { return std::holds_alternative<std::monostate>(value_); }
    // The text of a text field; throws InvalidCastError for any other.
    const std::string& text() const;
    // The value of a number field; throws InvalidCastError for any other.
    double number() const;

    friend bool operator==(const EventValue&, const EventValue&) = default;

private:
    Variant value_;
};

struct EventField {
    std::string name;
    EventValue value;
};

// {frame, time, kind, ...}: the fields in the order they were given, each name once.
class EventRecord {
public:
    EventRecord(long long frame, double time, std::string kind, std::vector<EventField> fields);

    const std::vector<EventField>& fields() const { return fields_; }
    bool contains(std::string_view name) const;
    // The named field, or an absent value.
    const EventValue& operator[](std::string_view name) const;

private:
    std::vector<EventField> fields_;
};

}  // namespace engine
