#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "util/FloatText.h"

namespace tuple_detail {
template <class T> struct IsNullable : std::is_pointer<T> {};
template <class T> struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsNullable<std::unique_ptr<T>> : std::true_type {};
template <class T> struct IsNullable<std::weak_ptr<T>> : std::false_type {};

// The text form an element shows in a tuple's text: numbers in their shortest form, booleans
// as True/False, objects through their own ToString(); a null element is empty text.
template <class T>
std::string Text(const T& v) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return v ? std::string(v) : std::string();
    } else if constexpr (IsNullable<T>::value) {
        if (!v) return {};
        return Text(*v);
    } else if constexpr (std::is_same_v<T, bool>) {
        return FloatText::Bool(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return FloatText::Shortest(v);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(v);
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(v);
    } else if constexpr (requires { v.ToString(); }) {
        return v.ToString();
    } else {
        std::ostringstream os;
        os << v;
        return os.str();
    }
}

template <class T>
std::size_t Hash(const T& v) {
    if constexpr (IsNullable<T>::value) {
        return v ? Hash(*v) : 0;
    } else if constexpr (requires { v.GetHashCode(); }) {
        return static_cast<std::size_t>(v.GetHashCode());
    } else {
        return std::hash<T>{}(v);
    }
}
// Text literals are kept as text, not as a pointer.
template <class A>
using Stored = std::conditional_t<std::is_same_v<std::decay_t<A>, const char*> ||
                                      std::is_same_v<std::decay_t<A>, char*>,
                                  std::string, std::decay_t<A>>;
}  // namespace tuple_detail

template <class T1 = void, class T2 = void, class T3 = void>
class Tuple;

// The small generic pair. Equality is deliberately not defined: two tuples are the same only
// when they are one object.
template <class T1, class T2>
class Tuple<T1, T2, void> {
public:
    static constexpr char SEPARATOR = '|';

    Tuple(T1 f, T2 s) : first(std::move(f)), second(std::move(s)) {}
    virtual ~Tuple() = default;

    const T1& First() const { return first; }
    void First(T1 v) { first = std::move(v); }
    const T2& Second() const { return second; }
    void Second(T2 v) { second = std::move(v); }

    virtual std::string ToString() const {
        return tuple_detail::Text(first) + SEPARATOR + tuple_detail::Text(second);
    }
    virtual std::size_t GetHashCode() const {
        return tuple_detail::Hash(first) ^ tuple_detail::Hash(second);
    }

protected:
    T1 first;
    T2 second;
};

// The triple: the pair with a third element.
template <class T1, class T2, class T3>
class Tuple : public Tuple<T1, T2, void> {
public:
    Tuple(T1 f, T2 s, T3 t) : Tuple<T1, T2, void>(std::move(f), std::move(s)), third(std::move(t)) {}

    const T3& Third() const { return third; }
    void Third(T3 v) { third = std::move(v); }

    std::string ToString() const override {
        return Tuple<T1, T2, void>::ToString() + Tuple<T1, T2, void>::SEPARATOR + tuple_detail::Text(third);
    }
    std::size_t GetHashCode() const override {
        return Tuple<T1, T2, void>::GetHashCode() ^ tuple_detail::Hash(third);
    }

protected:
    T3 third;
};

// The factories: Tuple<>::Create(a, b) and Tuple<>::Creat(a, b, c).
template <>
class Tuple<void, void, void> {
public:
    template <class A, class B>
    static Tuple<tuple_detail::Stored<A>, tuple_detail::Stored<B>> Create(A&& a, B&& b) {
        return {std::forward<A>(a), std::forward<B>(b)};
    }
    template <class A, class B, class C>
    static Tuple<tuple_detail::Stored<A>, tuple_detail::Stored<B>, tuple_detail::Stored<C>> Creat(A&& a, B&& b, C&& c) {
        return {std::forward<A>(a), std::forward<B>(b), std::forward<C>(c)};
    }
};
