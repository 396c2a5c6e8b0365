/*
 * Builds one log entry as an ordered list of named values and reads it back. The constructor puts
 * frame, time and kind first, then merges the caller's fields into them. Lookups scan that list
 * from the front, and the typed getters throw when the value is of another kind.
 */
#include "platform/engine/EventRecord.h"

#include <algorithm>

#include "platform/engine/Errors.h"

namespace engine {

const std::string& EventValue::text() const {
    if (const auto* s = std::get_if<std::string>(&value_)) return *s;
    throw InvalidCastError("the event field is not a text (it holds alternative " + std::to_string(value_.index()) +
                           ")");
}

// Integers are widened to double, so those beyond 2^53 may be rounded; a bool throws.
double EventValue::number() const {
    if (const auto* i = std::get_if<long long>(&value_)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value_)) return *d;
    throw InvalidCastError("the event field is not a number (it holds alternative " + std::to_string(value_.index()) +
                           ")");
}

EventRecord::EventRecord(long long frame, double time, std::string kind, std::vector<EventField> fields) {
    fields_.reserve(fields.size() + 3);
    fields_.push_back({"frame", frame});
    fields_.push_back({"time", time});
    fields_.push_back({"kind", std::move(kind)});
    // A later field of the same name wins, as it would in a document.
    for (auto& f : fields) {
        // The search covers the built-in fields too: a caller's "kind" overwrites the third entry
        // and keeps its place.
        auto same = std::find_if(fields_.begin(), fields_.end(), [&](const EventField& g) { return g.name == f.name; });
        if (same != fields_.end())
            same->value = std::move(f.value);
        else
            fields_.push_back(std::move(f));
    }
}

bool EventRecord::contains(std::string_view name) const { return !(*this)[name].absent(); }

const EventValue& EventRecord::operator[](std::string_view name) const {
    // Static, so the returned reference stays valid after a miss.
    static const EventValue absent;
    for (const auto& f : fields_)
        if (f.name == name) return f.value;
    return absent;
}

}  // namespace engine
