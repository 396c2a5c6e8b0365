#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// One SQLite value: none (SQL NULL), integer, real, text or blob. Also the form in which
// statement parameters are bound.
class DbValue {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    DbValue() = default;
    DbValue(std::nullptr_t) {}
    DbValue(int v) : v_(int64_t{v}) {}
    DbValue(int64_t v) : v_(v) {}
    DbValue(double v) : v_(v) {}
    DbValue(std::string v) : v_(std::move(v)) {}
    DbValue(const char* v) : v_(std::string(v)) {}
    DbValue(std::vector<uint8_t> v) : v_(std::move(v)) {}

    Kind GetKind() const { return static_cast<Kind>(v_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }

    int64_t AsInt64() const;  // integer, or text holding a whole number
    // A 32-bit int: an integer in range, a real rounded to even, or text holding a whole
    // number. Anything else fails with engine::InvalidCastError / FormatError / ArgumentError.
    int AsInt() const;
    double AsDouble() const;
    const std::string& AsText() const;  // text only
    const std::vector<uint8_t>& AsBlob() const;
    // The text form: decimal numbers, the text itself, the blob's bytes, empty for none.
    std::string ToString() const;

    friend bool operator==(const DbValue&, const DbValue&) = default;

private:
    std::variant<std::monostate, int64_t, double, std::string, std::vector<uint8_t>> v_;
};
