#pragma once
// Included before every source of the web build, for what this libc++ (13) lacks of C++20:
// std::bit_cast, std::three_way_comparable, std::atomic<std::shared_ptr>, and floating-point from_chars/to_chars (a double would otherwise bind to the
// deleted bool overload). The latter forward to the portable engine::FloatChars, which the
// desktop tests check against the real ones.
#ifdef __cplusplus
#include <atomic>
#include <bit>
#include <charconv>
#include <compare>
#include <memory>
#include <cstring>
#include <string>

#include "platform/engine/FloatChars.h"

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
// Without the ordering-category check of the standard one: enough to choose <=> over <.
template <class T>
concept three_way_comparable = requires(const remove_reference_t<T>& a, const remove_reference_t<T>& b) {
    { a <=> b };
};
// On the free atomic shared_ptr functions, which this libc++ has.
template <class T>
struct atomic<shared_ptr<T>> {
    atomic() noexcept = default;
    atomic(const atomic&) = delete;
    atomic& operator=(const atomic&) = delete;
    shared_ptr<T> load(memory_order order = memory_order_seq_cst) const noexcept {
        return atomic_load_explicit(&value_, order);
    }
    void store(shared_ptr<T> desired, memory_order order = memory_order_seq_cst) noexcept {
        atomic_store_explicit(&value_, std::move(desired), order);
    }
    shared_ptr<T> exchange(shared_ptr<T> desired, memory_order order = memory_order_seq_cst) noexcept {
        return atomic_exchange_explicit(&value_, std::move(desired), order);
    }

private:
    shared_ptr<T> value_;
};
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const auto r = engine::FloatChars::Parse(first, last, value);
    return {r.end, r.error};
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    const auto r = engine::FloatChars::Parse(first, last, value);
    return {r.end, r.error};
}
template <class T>
to_chars_result slate_shortest_to_chars(char* first, char* last, T value) {
    const std::string text = engine::FloatChars::Shortest(value);
    if (static_cast<size_t>(last - first) < text.size()) return {last, errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), errc()};
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return slate_shortest_to_chars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return slate_shortest_to_chars(first, last, value);
}
}  // namespace std
#endif
#endif
