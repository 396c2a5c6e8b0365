#pragma once
#include <optional>
#include <string>

// The can-show flag of a catalogue item, kept in LocalStorage under the bare item id, so
// items of every catalogue that share an id share one flag.
class CanShowFlag {
public:
    // True until something sets it false; the first read stores that default. An item
    // without an id has no flag: it reads true and nothing is stored.
    static bool Read(const std::optional<std::string>& id);
    // ArgumentNullError for an item without an id.
    static void Write(const std::optional<std::string>& id, bool value);
};
