/*
 * Implements static helpers for logging, text encoding, JSON and plain files, time, sprites and
 * web requests. A document is saved by turning the record into JSON text, passing it through an
 * encoder and replacing the file by rename; loading runs the same steps backwards and ends in
 * RecordOrNull. The web commands take a number, log a line and then await SendAndReport, which
 * calls back and disposes of the request. State shared between calls is the log observer, guarded
 * by a mutex, and an atomic request counter and reachability flag.
 */
#include "util/Util.h"

#include <tomcrypt.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/engine/DataFolders.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Resources.h"
#include "platform/engine/GameObject.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/PingProbe.h"
#include "platform/services/WebRequest.h"
#include "platform/ui/Sprite.h"
#include "util/JsonReader.h"
#include "util/JsonWriter.h"

namespace fs = std::filesystem;

namespace {
std::mutex g_logMutex;
std::function<void(const std::string&)> g_logObserver;

// Copies the observer under the lock and calls it after the lock is released, so an observer may
// itself call Log or SetLogObserver without deadlocking on the non-recursive mutex. An observer
// that was just replaced can therefore still receive one message already under way.
void Observe(const std::string& message) {
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard lock(g_logMutex);
        observer = g_logObserver;
    }
    if (observer) observer(message);
}

// Returns a value or throws, never nullopt. For an empty file the copy sets the fail bit on `ss`,
// not the bad bit on `in`, so the result is empty text and no error.
std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw engine::IOError("cannot open the file '" + path.string() + "'");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw engine::IOError("cannot read the file '" + path.string() + "'");
    return ss.str();
}

// Maps a JSON null to a null pointer, so callers cannot tell a document that says null from one
// that is absent.
JsonRecordPtr RecordOrNull(const JsonValue& v) {
    if (v.IsNull()) return nullptr;
    return v.AsRecord();  // anything else is an invalid cast
}

// Decodes one UTF-8 sequence; 0xFFFD for a bad byte.
char32_t DecodeUtf8(const std::string& s, std::size_t& i) {
    // Needs i < s.size(). Each path moves i forward by at least one, which is what ends the
    // callers' loops.
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length of the sequence; 0 marks a continuation byte or another byte
    // that cannot start one. A sequence cut off by the end of the text is treated as bad too.
    int n = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask drops the length bits of the lead byte. For C3 A9, n is 2 and the mask 0x1F, so cp
    // starts as 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
    char32_t cp = n == 1 ? b0 : (b0 & (0x7F >> n));
    for (int k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        // Only the lead byte is skipped, so decoding resumes at the byte that broke the sequence
        // and a valid character there is kept.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(n);
    return cp;
}

// Appends cp in one to four bytes, the reverse of DecodeUtf8: 0xE9 becomes 0xC0 | 3 = C3 and 0x80
// | 0x29 = A9.
void EncodeUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// `code` is there for the error message only; the value comes from `c`, for example 'c' gives 12
// in either case.
int HexDigit(char c, const std::string& code) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw engine::FormatError("Could not find any recognizable digits in the colour code '" + code + "'");
}
}  // namespace

// ---- Log

void Util::Log(const std::string& message) { Observe(message); }
void Util::LogError(const std::string& message) { Observe(message); }

void Util::SetLogObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard lock(g_logMutex);
    g_logObserver = std::move(observer);
}

// ---- Sequences

int Util::Median(std::vector<int>& array) {
    if (array.empty()) throw engine::IndexOutOfRangeError("Median of an empty array");
    // Sorts the caller's own vector, which stays sorted after the call. With an even count the
    // mean of the two middle values is cut toward zero: {4, 3} gives 7 / 2 = 3.
    std::sort(array.begin(), array.end());
    const std::size_t mid = array.size() / 2;
    if (array.size() % 2 == 1) return array[mid];
    // Summed in 64 bits: two large middle values must not overflow.
    return static_cast<int>((int64_t{array[mid - 1]} + int64_t{array[mid]}) / 2);
}

// ---- Text

std::string Util::ROT47Str(const std::string& value) {
    // Shifts each of the 94 printable characters from '!' to '~' by 47 places, wrapping round: 'A'
    // (65) becomes 33 + 79 = 112, 'p', and 'p' becomes 33 + 126 % 94 = 65 again. Half of 94 is 47,
    // so applying it twice restores the text and one function both encodes and decodes. Spaces,
    // control characters and bytes above 126 pass unchanged, and the length stays the same.
    std::string out = value;
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 33 && c <= 126) ch = static_cast<char>(33 + ((c + 14) % 94));
    }
    return out;
}

std::optional<std::string> Util::ROT47Str(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return ROT47Str(*value);
}

// Works by character, not by byte: the two bytes of "é" become a single '?', as does each bad
// byte.
std::string Util::ToAsciiBytes(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = DecodeUtf8(utf8, i);
        out += cp < 0x80 ? static_cast<char>(cp) : '?';
    }
    return out;
}

// Hashes the ASCII form of the text, in which every other character is a '?', and returns 40
// lowercase hex digits.
std::string Util::SHA1Encode(const std::string& plainText) {
    const std::string bytes = ToAsciiBytes(plainText);
    unsigned char digest[20];
    hash_state md;
    if (sha1_init(&md) != CRYPT_OK ||
        sha1_process(&md, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != CRYPT_OK ||
        sha1_done(&md, digest) != CRYPT_OK)
        throw engine::InvalidOperationError("SHA-1 digest of " + std::to_string(bytes.size()) + " bytes failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char b : digest) {
        // High half first, so the byte 0x3F is written as "3f".
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

std::string Util::Base64Encode(const std::string& bytes) {
    // Room for the terminating zero the library writes.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    // Goes in as the room available and comes back as the characters written, without the
    // terminating zero. Three bytes such as "a:b" get 4 * 1 + 1 = 5 places and give "YTpi", so the
    // resize to 4 drops the zero.
    unsigned long len = out.size();
    if (base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      reinterpret_cast<unsigned char*>(out.data()), &len) != CRYPT_OK)
        throw engine::InvalidOperationError("Base64 encoding of " + std::to_string(bytes.size()) + " bytes failed");
    out.resize(len);
    return out;
}

std::optional<std::string> Util::ToTitleCase(const std::optional<std::string>& word) {
    if (!word) return std::nullopt;
    return ToTitleCase(*word);
}

// Raises the first character only and leaves the rest as it is: "hELLO" becomes "HELLO". Which
// letters outside ASCII have a capital depends on the C locale in force.
std::string Util::ToTitleCase(const std::string& word) {
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < word.size();) cps.push_back(DecodeUtf8(word, i));
    auto upper = [](char32_t c) {
        return static_cast<char32_t>(std::towupper(static_cast<std::wint_t>(c)));
    };
    std::string out;
    if (cps.size() < 2) {
        for (char32_t c : cps) EncodeUtf8(upper(c), out);
        return out;
    }
    EncodeUtf8(upper(cps[0]), out);
    // Decoding the first character again finds the byte where the second one starts, so the rest
    // is copied byte for byte, even where it is not valid UTF-8.
    std::size_t rest = 0;
    DecodeUtf8(word, rest);
    out.append(word, rest, std::string::npos);
    return out;
}

// ---- Resources

std::optional<std::string> Util::ReadTextFromResource(const std::string& name) {
    return engine::Resources::LoadText(name);
}

std::optional<std::vector<uint8_t>> Util::ReadBytesFromResource(const std::string& name) {
    return engine::Resources::LoadBytes(name);
}

// ---- JSON

const Util::TextTransform Util::JSON_ENCODER_DECODER = [](const std::string& s) { return Util::ROT47Str(s); };

std::string Util::FileUpdateLocation() { return engine::DataFolders::PersistentDataPath() + "/njfu"; }

std::string Util::CacheFilePath(const std::string& name) {
    return (fs::path(engine::DataFolders::PersistentDataPath()) / name).string();
}

// Null for no text and for a JSON null; malformed text raises FormatError and a value other than a
// record InvalidCastError.
JsonRecordPtr Util::DeSerializeJSON(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    return RecordOrNull(JsonReader::Read(*text));
}

bool Util::SerializeJsonDocToFile(const std::string& path, const JsonRecordPtr& record) {
    return SerializeJsonDocToFile(path, record, JSON_ENCODER_DECODER);
}

bool Util::SerializeJsonDocToFile(const std::string& path, const JsonRecordPtr& record,
                                  const TextTransform& encoder) {
    // A null record is refused before any file is touched, so an existing document stays. Later
    // failures inside the try, whether from the writer, the encoder or the disk, are logged and
    // also end as false.
    if (!record) return false;
    try {
        std::string text = JsonWriter::Write(JsonValue(record));
        if (text.empty()) return false;
        if (encoder) text = encoder(text);
        if (text.empty()) return false;
        // Written beside the file and renamed over it, so a failed write never leaves the
        // earlier document cut short.
        const fs::path target(path);
        fs::path temp = target;
        temp += ".tmp";
        {
            // The inner block closes the stream before the rename, so the temporary file is
            // complete when it takes the target's name.
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) throw engine::IOError("cannot create the file '" + temp.string() + "'");
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Pushes the buffered bytes out now, so that a full disk shows in the check below
            // while the old document is still in place.
            out.flush();
            if (!out) {
                out.close();
                std::error_code ec;
                fs::remove(temp, ec);
                throw engine::IOError("cannot write the file '" + temp.string() + "'");
            }
        }
        std::error_code ec;
        fs::rename(temp, target, ec);
        if (ec) {
            fs::remove(temp, ec);
            throw engine::IOError("cannot replace the file '" + path + "': " + ec.message());
        }
        return true;
    } catch (const std::exception& ex) {
        engine::PlatformLog::Warn(std::string("[Util] Error in persisting file: ") + ex.what());
        return false;
    }
}

JsonRecordPtr Util::DeSerializeJsonDocFromFile(const std::string& path) {
    return DeSerializeJsonDocFromFile(path, JSON_ENCODER_DECODER);
}

// A missing or empty file gives null, while an unreadable or malformed one throws. The decoder
// must undo the encoder used for saving; an empty decoder reads the text as it stands.
JsonRecordPtr Util::DeSerializeJsonDocFromFile(const std::string& path, const TextTransform& decoder) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;
    std::string text = *ReadWholeFile(path);
    if (decoder && !text.empty()) text = decoder(text);
    if (text.empty()) return nullptr;
    return RecordOrNull(JsonReader::Read(text));
}

// More lenient than the file read: text that is not JSON gives null like a missing resource. Valid
// JSON that is neither a record nor null still throws.
JsonRecordPtr Util::DeSerializeJsonDocFromResource(const std::string& name) {
    auto text = ReadTextFromResource(name);
    if (!text) return nullptr;
    JsonValue v;
    if (!JsonReader::TryRead(*text, v)) return nullptr;
    return RecordOrNull(v);
}

JsonRecordPtr Util::DeSerializeJsonDocFromCacheOrResource(const std::string& name) {
    const std::string path = CacheFilePath(name);
    std::error_code ec;
    // The cache file wins over the resource of the same name. Only a null result, from an empty
    // file or a JSON null, moves on to the resource; an exception from the cache read leaves this
    // method.
    if (fs::is_regular_file(path, ec)) {
        Log("[DE-SERIALIZE] OPENING FILE :" + path);
        // Cache files hold plain JSON: no decoder.
        if (auto rec = DeSerializeJsonDocFromFile(path, TextTransform())) return rec;
    }
    Log("[DE-SERIALIZE] OPENING RESOURCE :" + name);
    return DeSerializeJsonDocFromResource(name);
}

// ---- XML files

void Util::WriteWholeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw engine::IOError("cannot create the file '" + path + "'");
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing before the check makes a failure to write the last buffered bytes count as an error.
    out.close();
    if (!out) throw engine::IOError("cannot write the file '" + path + "'");
}

std::optional<std::string> Util::ReadFileIfPresent(const std::string& path) {
    if (!FileExists(path)) return std::nullopt;
    return ReadWholeFile(path);
}

bool Util::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Plain concatenation, so `name` must bring its own leading slash. CacheFilePath joins with a
// separator instead, and there a leading slash would make the name replace the folder.
std::string Util::PersistentPathPlus(const std::string& name) {
    return engine::DataFolders::PersistentDataPath() + name;
}

// ---- Clock, device, display

int64_t Util::ToUnixTimestamp(const DateTime& t) {
    // The kind of the reading is ignored, so pass a UTC one to get true Unix time. A reading 1.5 s
    // after the epoch gives 1, one 1.5 s before it gives -1.
    static const int64_t epoch = DateTime(1970, 1, 1).Ticks();
    return (t.Ticks() - epoch) / DateTime::kTicksPerSecond;  // toward zero
}

DateTime Util::FromUnixTimestamp(int64_t seconds) {
    return DateTime(1970, 1, 1).AddSeconds(seconds);
}

int32_t Util::CurrentUTCTimestamp() {
    // Keeps the low 32 bits: after 2147483647 the result continues at -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(ToUnixTimestamp(DateTime::UtcNow())));
}

double Util::GetTimeZone() {
    const DateTime local = DateTime::Now();
    const DateTime utc = DateTime::UtcNow();
    // Both readings come from separate clock samples; whole seconds keep the jitter out.
    const double seconds = std::round(static_cast<double>(local.Ticks() - utc.Ticks()) / DateTime::kTicksPerSecond);
    // Hours to one decimal, negative west of UTC: an offset of 5:30 gives 5.5, and 5:45 gives
    // 5.75, rounded to 5.8.
    return std::round(seconds / 3600.0 * 10.0) / 10.0;
}

std::string Util::DeviceId() { return services::DeviceInfo::Id(); }
std::string Util::DeviceModel() { return services::DeviceInfo::Model(); }

engine::Vec3 Util::UpdateVector3(const engine::Vec3&, float x, float y, float z) { return {x, y, z}; }

// Reads RRGGBB without a leading '#', which would raise FormatError. No code or an empty one gives
// opaque white; characters after the sixth are ignored and alpha is always 1. In "FF8000" green is
// 8 * 16 + 0 = 128, divided by 255, about 0.502.
engine::Color Util::GetColorByCode(const std::optional<std::string>& colorCode) {
    if (!colorCode || colorCode->empty()) return {1, 1, 1, 1};
    const std::string& code = *colorCode;
    if (code.size() < 6)
        throw engine::IndexOutOfRangeError("The colour code '" + code + "' is shorter than six characters");
    auto channel = [&](std::size_t at) {
        return static_cast<float>(HexDigit(code[at], code) * 16 + HexDigit(code[at + 1], code)) / 255.0f;
    };
    return {channel(0), channel(2), channel(4), 1.0f};
}

namespace {
// False tells the callers to leave the sprite alone. The name is tested first, so a null sprite is
// an error only when there is an icon to show.
bool ShowPixelPerfect(ui::Sprite* sprite, const std::string& iconName) {
    if (iconName.empty()) return false;
    if (!sprite) throw engine::ArgumentNullError("sprite");
    sprite->spriteName(iconName);
    sprite->MakePixelPerfect();
    return true;
}
}  // namespace

void Util::SetSpriteWithScale(ui::Sprite* sprite, const std::string& iconName, float scale) {
    // A scale of 0 still changes the image but keeps the object's present scale.
    if (!ShowPixelPerfect(sprite, iconName) || scale == 0.0f) return;
    if (auto* go = sprite->gameObject()) {
        const engine::Vec3 s = go->localScale();
        go->localScale({scale, scale, s.z});
    }
}

void Util::SetSpriteWithHeight(ui::Sprite* sprite, const std::string& iconName, float height) {
    if (!ShowPixelPerfect(sprite, iconName) || height == 0.0f) return;
    // Must come after ShowPixelPerfect, so that the height read belongs to the new image. A wanted
    // height of 50 on a sprite 100 high gives 0.5, applied to all three axes to keep the
    // proportions.
    const float factor = height / sprite->height();
    if (auto* go = sprite->gameObject()) go->localScale({factor, factor, factor});
}

// ---- Web requests

namespace {
std::atomic<int32_t> g_requestNumber{0};
std::atomic<bool> g_isInternetReachable{true};

// Takes the pointer by value so that the routine's frame owns the request while the wait holds a
// raw pointer to it. The callback runs for failed requests as well as successful ones and must
// check which it got; it must take what it needs at once, because Dispose follows.
engine::Routine SendAndReport(std::shared_ptr<services::WebRequest> request, Util::WebRequestCallback callback) {
    engine::WaitUntil finished{[r = request.get()] { return r->isDone(); }};
    co_await finished;
    // Releasing `request` when this frame ends also covers a callback that throws and a routine
    // that is stopped while it waits.
    if (callback) callback(request.get());
    request->Dispose();
}
}  // namespace

// fetch_add returns the old value, so the first request is number 1, and calls from several
// threads get different numbers.
int32_t Util::GetRequestNumber() { return g_requestNumber.fetch_add(1) + 1; }

bool Util::IsInternetReachable() { return g_isInternetReachable.load(); }
void Util::IsInternetReachable(bool value) { g_isInternetReachable.store(value); }

engine::Routine Util::ExecuteGetCommand(std::string url, WebRequestCallback callback) {
    const int32_t number = GetRequestNumber();
    Log("[HTTP GET] Request " + std::to_string(number) + " " + services::WebRequest::Redacted(url));
    // While the flag is off nothing is sent and the callback receives null, so a callback given to
    // this command must accept a null request. The request has already used up a number and a log
    // line.
    if (!IsInternetReachable()) {
        if (callback) callback(nullptr);
        co_return;
    }
    // Named, not temporaries in the awaited call: g++ 12 may destroy such temporaries twice.
    auto send = SendAndReport(services::WebRequest::Get(url), std::move(callback));
    co_await send;
}

// The body goes out as JSON but is not checked here, and it is logged in full. The parameters are
// taken by value because a routine can outlive the arguments of its caller.
engine::Routine Util::ExecutePostCommand(std::string url, std::string data, WebRequestCallback callback) {
    const services::WebRequest::Headers headers{{"Content-Type", "application/json"}};
    const int32_t number = GetRequestNumber();
    Log("[HTTP POST] Request " + std::to_string(number) + " " + services::WebRequest::Redacted(url) + " " + data);
    auto send = SendAndReport(services::WebRequest::Post(url, std::vector<uint8_t>(data.begin(), data.end()), headers),
                              std::move(callback));
    co_await send;
}

engine::Routine Util::ExecutePostCommandWithBasicAuth(std::string url, std::string username, std::string password,
                                                      std::string data, WebRequestCallback callback) {
    // Basic authentication joins name and password with a colon and encodes the result in Base64,
    // so "a" and "b" are sent as "Basic YTpi". The ASCII step turns each character outside ASCII
    // into '?' first.
    const services::WebRequest::Headers headers{
        {"Content-Type", "application/json"},
        {"Authorization", "Basic " + Base64Encode(ToAsciiBytes(username + ":" + password))}};
    const int32_t number = GetRequestNumber();
    // The password stays out of every log, and so does any user information in the URL.
    Log("[HTTP POST] Request " + std::to_string(number) + " " + services::WebRequest::Redacted(url) + " " + username +
        " " + data);
    auto send = SendAndReport(services::WebRequest::Post(url, std::vector<uint8_t>(data.begin(), data.end()), headers),
                              std::move(callback));
    co_await send;
}

// Checks the probe every 0.1 s and counts those steps instead of measuring time, so the result is
// a multiple of the step. With a timeOut of 0.25 the loop gives up after the third step, at about
// 0.3.
engine::Routine Util::ExecutePingCommand(std::string address, float timeOut, std::function<void(float)> callback) {
    services::PingProbe probe(address);
    constexpr float step = 0.1f;
    float elapsed = 0;
    while (!probe.isDone()) {
        co_await engine::WaitForSeconds{step};
        elapsed += step;
        if (elapsed >= timeOut) break;
    }
    // Called after an answer and after a timeout alike; with a positive timeOut, a value of at
    // least timeOut means that time ran out, and a probe already done at the first check reports
    // 0.
    if (callback) callback(elapsed);
}
