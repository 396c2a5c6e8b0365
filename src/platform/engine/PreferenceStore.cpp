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

#include "platform/engine/DamagedFile.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/DurableFile.h"
#include "platform/engine/Engine.h"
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
    // Set when the file could not be read or moved aside: it is left as it is and never
    // written over; changes live in memory for this run.
    std::optional<std::string> blocked;
    bool blockedLogged = false;
    // The last save failed and was logged; the next failures stay quiet until one succeeds.
    bool failing = false;
    // Changes in memory that are not on disk yet.
    bool pending = false;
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
    // The parser would stop at a NUL byte as if the text ended there.
    if (auto at = text.find('\0'); at != std::string::npos)
        throw Damaged("a NUL byte at offset " + std::to_string(at));
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {  // syntax, and numbers out of range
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

void Log(const std::string& line) { PlatformLog::Write("[PreferenceStore] " + line); }

// Moves a damaged file aside; when even that fails the file stays as it is and blocks saves.
void MoveAside(State& state, const std::string& reason) {
    try {
        const auto aside = DamagedFile::MoveAside(state.file);
        Log("The store file " + state.file.string() + " is damaged (" + reason + "); moved it to " + aside.string() +
            ". Starting with an empty store.");
    } catch (const IOError& e) {
        state.blocked = e.what();
        Log("The store file " + state.file.string() + " is damaged (" + reason + ") and " + e.what() +
            ". Starting with an empty store; the file is left as it is and changes are kept for this run only.");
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

// Every failure to read ends in a working store: defaults, and the file kept for an adult.
void OpenLocked() {
    if (g_state.open) return;
    State fresh;
    fresh.file = DataFolders::Writable() / PreferenceStore::FILE_NAME;
    DurableFile::RemoveLeftovers(fresh.file);
    std::error_code ec;
    const bool exists = std::filesystem::symlink_status(fresh.file, ec).type() != std::filesystem::file_type::not_found;
    if (exists) {
        std::optional<std::string> text;
        try {
            text = ReadWhole(fresh.file);
        } catch (const IOError& e) {
            fresh.blocked = e.what();
            Log(std::string(e.what()) +
                ". Starting with defaults; the file is left as it is and changes are kept for this run only.");
            fresh.blockedLogged = true;
        }
        if (text) {
            try {
                fresh.values = Parse(*text);
                fresh.onDisk = std::move(text);
            } catch (const Damaged& e) {
                fresh.values.clear();
                MoveAside(fresh, e.what());
                fresh.blockedLogged = fresh.blocked.has_value();
            }
        }
    }
    fresh.open = true;
    g_state = std::move(fresh);
}

// Writes the store when it differs from the file. A failure keeps everything in memory and is
// logged once; the next save tries again.
bool SaveLocked() {
    OpenLocked();
    if (g_state.blocked) {
        if (!g_state.blockedLogged) Log("Changes are not saved: " + *g_state.blocked);
        g_state.blockedLogged = true;
        return false;
    }
    std::string text = Serialize(g_state.values);
    std::error_code ec;
    if (g_state.onDisk == text && std::filesystem::exists(g_state.file, ec)) {
        g_state.pending = false;
        return true;
    }
    try {
        DurableFile::Replace(g_state.file, text);
    } catch (const IOError& e) {
        g_state.pending = true;
        if (!g_state.failing)
            Log(std::string("Cannot save the preference store: ") + e.what() +
                ". The change is kept in memory and saved at the next change.");
        g_state.failing = true;
        return false;
    }
    if (g_state.failing) Log("The preference store " + g_state.file.string() + " is saved again.");
    g_state.failing = false;
    g_state.pending = false;
    g_state.onDisk = std::move(text);
    return true;
}

bool IsUtf8(const std::string& text);

// The bytes of a text, with those that are not printable ASCII written as \xNN.
std::string Shown(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void Set(const std::string& key, PreferenceStore::Value value) {
    PreferenceStore::RequireValidKey(key);
    if (auto* s = std::get_if<std::string>(&value))
        if (!IsUtf8(*s))
            throw ArgumentError("the preference text of key '" + Shown(key) + "' is not valid UTF-8: '" + Shown(*s) + "'");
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

// The JSON writer refuses invalid UTF-8; refusing it before a change keeps the store saveable.
bool IsUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// Retries a failed save now and then, so a change made while the disk was full lands once
// there is room again, even if nothing else changes.
void RegisterRetry() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::AddFrameService([] {
            static unsigned frames = 0;
            if (++frames % 120 != 0) return;
            std::lock_guard lock(g_mutex);
            if (g_state.open && g_state.pending && !g_state.blocked) SaveLocked();
        });
    });
}

}  // namespace

void PreferenceStore::RequireValidKey(const std::string& key) {
    if (!IsUtf8(key)) throw ArgumentError("the preference key '" + Shown(key) + "' is not valid UTF-8");
}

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

bool PreferenceStore::Save() {
    RegisterRetry();
    std::lock_guard lock(g_mutex);
    return SaveLocked();
}

bool PreferenceStore::SaveFailing() {
    std::lock_guard lock(g_mutex);
    return g_state.open && (g_state.pending || g_state.blocked);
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
