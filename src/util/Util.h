#pragma once
#include <algorithm>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/Errors.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "util/DateTime.h"
#include "util/FloatText.h"
#include "util/JsonValue.h"
#include "util/XmlObject.h"

namespace ui { class Sprite; }
namespace services { class WebRequest; }

namespace util_detail {
template <class T> struct IsNullable : std::is_pointer<T> {};
template <class T> struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsNullable<std::unique_ptr<T>> : std::true_type {};
template <class T> struct IsNullable<std::optional<T>> : std::true_type {};
template <class T> struct IsNullable<std::function<T>> : std::true_type {};

// A sequence is a container, or a pointer-like holder of one that may be absent (null).
template <class S>
const auto* SeqOf(const S& s) {
    if constexpr (IsNullable<S>::value) {
        return s ? &*s : nullptr;
    } else {
        return &s;
    }
}
template <class S>
using Elem = std::remove_cvref_t<decltype(*std::begin(*SeqOf(std::declval<const S&>())))>;

template <class F>
bool IsAbsent(const F& f) {
    if constexpr (IsNullable<F>::value) return !f;
    else return false;
}

template <class K>
int DefaultCompare(const K& a, const K& b) {
    if constexpr (std::three_way_comparable<K>) {
        const auto c = a <=> b;
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        return a < b ? -1 : (b < a ? 1 : 0);
    }
}

template <class T> struct IsVariant : std::false_type {};
template <class... T> struct IsVariant<std::variant<T...>> : std::true_type {};

// The text form of a map key; a key of several kinds (a variant) by the kind it holds.
template <class K>
std::string KeyText(const K& k) {
    if constexpr (IsVariant<K>::value) return std::visit([](const auto& x) { return KeyText(x); }, k);
    else if constexpr (std::is_same_v<K, bool>) return FloatText::Bool(k);
    else if constexpr (std::is_floating_point_v<K>) return FloatText::Shortest(k);
    else if constexpr (std::is_arithmetic_v<K>) return std::to_string(k);
    else return std::string(k);
}
}  // namespace util_detail

// The static toolbox shared by the whole system.
class Util {
public:
    // ---- Debug log: takes any object and discards it.
    template <class T> static void Log(const T&) {}
    template <class T, class C> static void Log(const T&, const C&) {}
    template <class T> static void LogError(const T&) {}
    static void Log(const std::string& message);
    static void Log(const char* message) { Log(std::string(message)); }
    static void LogError(const std::string& message);
    static void LogError(const char* message) { LogError(std::string(message)); }
    // For tests only: sees the text messages that Log and LogError discard. Empty to stop.
    static void SetLogObserver(std::function<void(const std::string&)> observer);

    // ---- Sequences. Every list returned is new; an absent sequence is a null pointer-like.
    template <class S, class F>
    static auto Select(const S& seq, F selector) {
        using V = std::remove_cvref_t<std::invoke_result_t<F&, const util_detail::Elem<S>&>>;
        std::vector<V> out;
        if (auto* s = util_detail::SeqOf(seq))
            for (const auto& e : *s) out.push_back(selector(e));
        return out;
    }

    template <class S, class F>
    static auto FilterList(const S& seq, F comparator) {
        std::vector<util_detail::Elem<S>> out;
        if (auto* s = util_detail::SeqOf(seq))
            for (const auto& e : *s)
                if (comparator(e)) out.push_back(e);
        return out;
    }

    template <class S, class F>
    static auto SelectMany(const S& seq, F selector) {
        using Inner = std::remove_cvref_t<std::invoke_result_t<F&, const util_detail::Elem<S>&>>;
        std::vector<util_detail::Elem<Inner>> out;
        if (auto* s = util_detail::SeqOf(seq))
            for (const auto& e : *s) {
                const auto inner = selector(e);
                if (auto* in = util_detail::SeqOf(inner)) out.insert(out.end(), std::begin(*in), std::end(*in));
            }
        return out;
    }

    // The empty value of the element type when nothing matches (null, 0, a pair of 0 and null).
    template <class S, class F>
    static util_detail::Elem<S> FirstOrDefault(const S& seq, F comparator) {
        if (auto* s = util_detail::SeqOf(seq))
            for (const auto& e : *s)
                if (comparator(e)) return e;
        return util_detail::Elem<S>{};
    }

    template <class S, class F>
    static bool Any(const S& seq, F comparator) {
        if (auto* s = util_detail::SeqOf(seq))
            for (const auto& e : *s)
                if (comparator(e)) return true;
        return false;
    }

    template <class S, class F>
    static bool All(const S& seq, F predicate) {
        if (auto* s = util_detail::SeqOf(seq))
            for (const auto& e : *s)
                if (!predicate(e)) return false;
        return true;
    }

    template <class S, class F>
    static int Count(const S& seq, F comparator) {
        int n = 0;
        if (auto* s = util_detail::SeqOf(seq))
            for (const auto& e : *s)
                if (comparator(e)) ++n;
        return n;
    }

    // By the element's own equality; an absent sequence contains nothing.
    template <class S, class V>
    static bool Contains(const S& seq, const V& value) {
        if (auto* s = util_detail::SeqOf(seq))
            for (const auto& e : *s)
                if (e == value) return true;
        return false;
    }

    template <class T>
    static std::vector<T> UniqueList(const std::vector<T>& list) {
        std::vector<T> out;
        for (const auto& e : list)
            if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
        return out;
    }

    template <class T, class V>
    static void AddElementToArray(std::vector<T>& array, V&& item) {
        array.push_back(std::forward<V>(item));
    }

    // A shuffled copy; the generator is seeded with the millisecond of the local clock.
    template <class T>
    static std::vector<T> Shuffle(const std::vector<T>& list) {
        std::mt19937 gen(static_cast<uint32_t>(DateTime::Now().Millisecond()));
        std::vector<T> copy = list;
        std::size_t n = copy.size();
        while (n > 1) {
            const std::size_t k = std::uniform_int_distribution<std::size_t>(0, n - 1)(gen);
            --n;
            std::swap(copy[k], copy[n]);
        }
        return copy;
    }

    template <class S, class F>
    static void ForEach(const S& seq, F action) {
        if (auto* s = util_detail::SeqOf(seq))
            for (const auto& e : *s) action(e);
    }

    template <class S, class F>
    static util_detail::Elem<S> MaxBy(const S& seq, F selector) {
        using K = std::remove_cvref_t<std::invoke_result_t<F&, const util_detail::Elem<S>&>>;
        return MaxBy(seq, selector, [](const K& a, const K& b) { return util_detail::DefaultCompare(a, b); });
    }

    // The element with the greatest key; the earliest wins among equal keys.
    template <class S, class F, class C>
    static util_detail::Elem<S> MaxBy(const S& seq, F selector, C comparer) {
        auto* s = util_detail::SeqOf(seq);
        if (!s) throw engine::ArgumentNullError("source");
        if (util_detail::IsAbsent(selector)) throw engine::ArgumentNullError("selector");
        if (util_detail::IsAbsent(comparer)) throw engine::ArgumentNullError("comparer");
        auto it = std::begin(*s);
        const auto end = std::end(*s);
        if (it == end) throw engine::InvalidOperationError("Sequence contains no elements");
        auto best = it;
        auto bestKey = selector(*it);
        for (++it; it != end; ++it) {
            auto key = selector(*it);
            if (comparer(key, bestKey) > 0) {
                best = it;
                bestKey = std::move(key);
            }
        }
        return *best;
    }

    // Sorts the array in place; the middle value, or the mean of the two middle values rounded
    // toward zero.
    static int Median(std::vector<int>& array);

    // ---- Comparisons: negative, zero or positive.
    template <class T, class F>
    static std::function<int(const T&, const T&)> GetComparisonAscending(F fieldSelector) {
        return [fieldSelector](const T& a, const T& b) {
            return util_detail::DefaultCompare(fieldSelector(a), fieldSelector(b));
        };
    }
    template <class T, class F>
    static std::function<int(const T&, const T&)> GetComparisonDescending(F fieldSelector) {
        return [fieldSelector](const T& a, const T& b) {
            return util_detail::DefaultCompare(fieldSelector(b), fieldSelector(a));
        };
    }

    // ---- Text.
    static std::string ROT47Str(const std::string& value);
    static std::optional<std::string> ROT47Str(const std::optional<std::string>& value);
    static std::string SHA1Encode(const std::string& plainText);
    // RFC 4648 standard alphabet, with padding.
    static std::string Base64Encode(const std::string& bytes);
    // The ASCII bytes of the text: every character outside ASCII becomes '?'.
    static std::string ToAsciiBytes(const std::string& utf8);

    template <class M>
    static std::string ConvertToString(const M& map) {
        std::string out;
        for (const auto& [k, v] : map) {
            out += k;
            out += ':';
            out += v;
            out += ',';
        }
        while (!out.empty() && out.back() == ',') out.pop_back();
        return out;
    }

    static std::optional<std::string> ToTitleCase(const std::optional<std::string>& word);
    static std::string ToTitleCase(const std::string& word);

    template <class T>
    static constexpr bool IsNumber(const T&) {
        using U = std::remove_cvref_t<T>;
        return std::is_same_v<U, int32_t> || std::is_same_v<U, int64_t> || std::is_same_v<U, float> ||
               std::is_same_v<U, double>;
    }
    static bool IsNumber(const JsonValue& value) { return value.IsNumber(); }

    // ---- App resources (text assets addressed by path without extension).
    static std::optional<std::string> ReadTextFromResource(const std::string& name);
    static std::optional<std::vector<uint8_t>> ReadBytesFromResource(const std::string& name);

    // ---- JSON documents and files.
    using TextTransform = std::function<std::string(const std::string&)>;
    static const TextTransform JSON_ENCODER_DECODER;
    static std::string FileUpdateLocation();

    static JsonRecordPtr DeSerializeJSON(const std::optional<std::string>& text);
    static bool SerializeJsonDocToFile(const std::string& path, const JsonRecordPtr& record);
    static bool SerializeJsonDocToFile(const std::string& path, const JsonRecordPtr& record,
                                       const TextTransform& encoder);
    static JsonRecordPtr DeSerializeJsonDocFromFile(const std::string& path);
    static JsonRecordPtr DeSerializeJsonDocFromFile(const std::string& path, const TextTransform& decoder);
    static JsonRecordPtr DeSerializeJsonDocFromResource(const std::string& name);
    static JsonRecordPtr DeSerializeJsonDocFromCacheOrResource(const std::string& name);
    // The writable folder joined with the name by one separator.
    static std::string CacheFilePath(const std::string& name);

    // Entries of any map in its order; keys become their text form, the first of equal texts wins.
    template <class M>
    static JsonRecordPtr ConvertToGenericDictionary(const M& map) {
        auto out = JsonRecord::Make();
        for (const auto& [k, v] : map) {
            std::string key = util_detail::KeyText(k);
            if (!out->Contains(key)) out->AppendNew(std::move(key), JsonValue(v));
        }
        return out;
    }

    // ---- XML objects (types described for XmlObject).
    template <class T>
    static void SerializeToXML(const T& object, const std::string& path) {
        Log("Starting XML Serialization");
        const std::string xml = XmlObject::Write(object);
        WriteWholeFile(path, xml);  // closes the file on every path; failures pass on
        Log("XML Serialization Complete - " + path);
    }
    // None when there is no file at the path.
    template <class T>
    static std::shared_ptr<T> DeSerializeFromFile(const std::string& path) {
        auto text = ReadFileIfPresent(path);
        if (!text) return nullptr;
        return std::make_shared<T>(XmlObject::Read<T>(*text, "'" + path + "'"));
    }
    template <class T>
    static std::shared_ptr<T> DeSerializeFromResource(const std::string& name) {
        auto text = ReadTextFromResource(name);
        if (!text) return nullptr;
        return std::make_shared<T>(XmlObject::Read<T>(*text, "resource '" + name + "'"));
    }
    // The writable folder's path with the name appended as it is (no separator added).
    template <class T>
    static std::shared_ptr<T> DeSerializeGameResourceObject(const std::string& name) {
        const std::string path = PersistentPathPlus(name);
        if (FileExists(path)) return DeSerializeFromFile<T>(path);
        return DeSerializeFromResource<T>(name);
    }

    // ---- Web requests: routines that the caller starts on one of its components. The callback
    // (null allowed) receives the finished request, or null for a GET while the internet is
    // unreachable; the request is released as soon as the callback returns.
    using WebRequestCallback = std::function<void(services::WebRequest*)>;
    static int32_t GetRequestNumber();
    static bool IsInternetReachable();
    static void IsInternetReachable(bool value);
    static engine::Routine ExecuteGetCommand(std::string url, WebRequestCallback callback);
    static engine::Routine ExecutePostCommand(std::string url, std::string data, WebRequestCallback callback);
    static engine::Routine ExecutePostCommandWithBasicAuth(std::string url, std::string username,
                                                           std::string password, std::string data,
                                                           WebRequestCallback callback);
    // Reports the time waited, in steps of 0.1 s; timeOut or more: no answer in time.
    static engine::Routine ExecutePingCommand(std::string address, float timeOut,
                                              std::function<void(float)> callback);

    // ---- Clock, device, display.
    static int64_t ToUnixTimestamp(const DateTime& t);
    static DateTime FromUnixTimestamp(int64_t seconds);
    static int32_t CurrentUTCTimestamp();
    static double GetTimeZone();
    static std::string DeviceId();
    static std::string DeviceModel();
    static engine::Vec3 UpdateVector3(const engine::Vec3& vector, float x, float y, float z);
    static engine::Color GetColorByCode(const std::optional<std::string>& colorCode);
    // Shows the named image at its own pixel size; a scale other than 0 sets the x and y scale
    // and keeps z. An empty name changes nothing.
    static void SetSpriteWithScale(ui::Sprite* sprite, const std::string& iconName, float scale);
    // As above, then a height other than 0 scales all three axes to height / pixel height.
    static void SetSpriteWithHeight(ui::Sprite* sprite, const std::string& iconName, float height);

private:
    static void WriteWholeFile(const std::string& path, const std::string& content);
    static std::optional<std::string> ReadFileIfPresent(const std::string& path);
    static bool FileExists(const std::string& path);
    static std::string PersistentPathPlus(const std::string& name);
};
