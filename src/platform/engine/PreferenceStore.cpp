#include "platform/engine/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/DataFolders.h"
#include "platform/engine/DurableFile.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"

namespace engine {
namespace {

using Json = nlohmann::json;

struct State {
    bool open = false;
    std::filesystem::path file;
    std::map<std::string, PreferenceStore::Value> values;
    // What the file holds as far as this process knows; a flush of the same text is skipped,
    // so callers that write unchanged values every frame cost no disk writes.
    std::optional<std::string> onDisk;
};

std::mutex g_mutex;
State g_state;

struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// JSON has no NaN or infinities; they are kept as these texts.
Json FloatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);  // exact; the writer prints doubles round-trip
}

float FloatFromJson(const Json& j) {
    if (j.is_number()) return static_cast<float>(j.get<double>());
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    throw Damaged("a float value is not a number");
}

std::int32_t IntFromJson(const Json& j) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(hi)) return static_cast<std::int32_t>(v);
    } else if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v >= lo && v <= hi) return static_cast<std::int32_t>(v);
    }
    throw Damaged("an int value is not a 32-bit integer");
}

std::map<std::string, PreferenceStore::Value> Parse(const std::string& text) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw Damaged(e.what());
    }
    if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_object())
        throw Damaged("no \"entries\" object");
    std::map<std::string, PreferenceStore::Value> values;
    for (const auto& [key, entry] : doc["entries"].items()) {
        if (!entry.is_object() || !entry.contains("kind") || !entry["kind"].is_string() ||
            !entry.contains("value"))
            throw Damaged("entry '" + key + "' has no kind or value");
        const auto& kind = entry["kind"].get_ref<const std::string&>();
        const auto& v = entry["value"];
        if (kind == "int") {
            values[key] = IntFromJson(v);
        } else if (kind == "float") {
            values[key] = FloatFromJson(v);
        } else if (kind == "string" && v.is_string()) {
            values[key] = v.get<std::string>();
        } else {
            throw Damaged("entry '" + key + "' has a bad kind or value");
        }
    }
    return values;
}

std::string Serialize(const std::map<std::string, PreferenceStore::Value>& values) {
    Json entries = Json::object();
    for (const auto& [key, value] : values) {
        Json v;
        switch (value.index()) {
            case 0: v = std::get<std::int32_t>(value); break;
            case 1: v = FloatToJson(std::get<float>(value)); break;
            default: v = std::get<std::string>(value); break;
        }
        entries[key] = {{"kind", PreferenceStore::KindName(static_cast<PreferenceStore::Kind>(value.index()))},
                        {"value", std::move(v)}};
    }
    return Json{{"version", 1}, {"entries", std::move(entries)}}.dump(1) + "\n";
}

void MoveAside(const std::filesystem::path& file, const std::string& reason) {
    auto aside = DataFolders::FreeAsidePath(file);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        PlatformLog::Write("[PreferenceStore] The store file " + file.string() + " is damaged (" + reason +
                           ") and could not be moved aside to " + aside.string() + " (" + ec.message() +
                           "); it will be replaced at the next save. Starting with an empty store.");
    } else {
        PlatformLog::Write("[PreferenceStore] The store file " + file.string() + " is damaged (" + reason +
                           "); moved it to " + aside.string() + ". Starting with an empty store.");
    }
}

std::string ReadWhole(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw IOError("cannot read the preference store '" + file.string() + "': " + std::strerror(errno));
    std::string text;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            throw IOError("cannot read the preference store '" + file.string() + "': " + std::strerror(err));
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

void OpenLocked() {
    if (g_state.open) return;
    State fresh;
    fresh.file = DataFolders::Writable() / PreferenceStore::FILE_NAME;
    std::error_code ec;
    if (std::filesystem::exists(fresh.file, ec)) {
        const std::string text = ReadWhole(fresh.file);
        try {
            fresh.values = Parse(text);
            fresh.onDisk = text;
        } catch (const Damaged& e) {
            MoveAside(fresh.file, e.what());
            fresh.values.clear();
        }
    }
    fresh.open = true;
    g_state = std::move(fresh);
}

// The JSON writer refuses invalid UTF-8; refusing it here keeps the store saveable.
void RequireUtf8(const std::string& text, const std::string& what) {
    try {
        (void)Json(text).dump();
    } catch (const Json::type_error&) {
        throw ArgumentError("the preference " + what + " is not valid UTF-8: '" + text + "'");
    }
}

void Set(const std::string& key, PreferenceStore::Value value) {
    RequireUtf8(key, "key");
    if (auto* s = std::get_if<std::string>(&value)) RequireUtf8(*s, "text of key '" + key + "'");
    std::lock_guard lock(g_mutex);
    OpenLocked();
    g_state.values[key] = std::move(value);
}

template <class T>
T Get(const std::string& key, const T& defaultValue) {
    std::lock_guard lock(g_mutex);
    OpenLocked();
    auto it = g_state.values.find(key);
    if (it == g_state.values.end()) return defaultValue;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

}  // namespace

std::int32_t PreferenceStore::GetInt(const std::string& key, std::int32_t defaultValue) {
    return Get<std::int32_t>(key, defaultValue);
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    return Get<float>(key, defaultValue);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}

void PreferenceStore::SetInt(const std::string& key, std::int32_t value) { Set(key, value); }
void PreferenceStore::SetFloat(const std::string& key, float value) { Set(key, value); }
void PreferenceStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool PreferenceStore::HasKey(const std::string& key) {
    std::lock_guard lock(g_mutex);
    OpenLocked();
    return g_state.values.count(key) != 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(g_mutex);
    OpenLocked();
    g_state.values.erase(key);
}

void PreferenceStore::DeleteAll() {
    std::lock_guard lock(g_mutex);
    OpenLocked();
    g_state.values.clear();
}

void PreferenceStore::Save() {
    std::lock_guard lock(g_mutex);
    OpenLocked();
    std::string text = Serialize(g_state.values);
    std::error_code ec;
    if (g_state.onDisk == text && std::filesystem::exists(g_state.file, ec)) return;
    try {
        DurableFile::Replace(g_state.file, text);
    } catch (const IOError& e) {
        throw IOError(std::string("cannot save the preference store: ") + e.what());
    }
    g_state.onDisk = std::move(text);
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() {
    std::lock_guard lock(g_mutex);
    OpenLocked();
    std::vector<Entry> out;
    out.reserve(g_state.values.size());
    for (const auto& [key, value] : g_state.values) out.push_back({key, value});
    return out;
}

const char* PreferenceStore::KindName(Kind kind) {
    switch (kind) {
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
    }
    return "string";
}

std::filesystem::path PreferenceStore::FilePath() {
    std::lock_guard lock(g_mutex);
    OpenLocked();
    return g_state.file;
}

void PreferenceStore::Reload() {
    std::lock_guard lock(g_mutex);
    g_state = State{};
    OpenLocked();
}

}  // namespace engine
