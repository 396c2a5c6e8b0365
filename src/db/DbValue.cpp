/*
 * Reads the held value out in the type a caller asks for, converting where the method allows it
 * and throwing an engine error that names the actual kind where it does not. AsInt falls back on
 * AsInt64, which parses text through ParseWhole. GetKind is the variant's index, so ToString
 * relies on Kind listing its values in the order of the variant's types.
 */
#include "db/DbValue.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/engine/Errors.h"
#include "util/FloatText.h"

namespace {
// The words complete the sentence "The database value is ...", hence the articles.
const char* KindName(DbValue::Kind k) {
    switch (k) {
        case DbValue::Kind::Null: return "none";
        case DbValue::Kind::Integer: return "an integer";
        case DbValue::Kind::Real: return "a real";
        case DbValue::Kind::Text: return "text";
        case DbValue::Kind::Blob: return "a blob";
    }
    return "unknown";
}

// The whole text must be the number: "-42" is read, while "42 ", "+42", "4.0" and values beyond 64
// bits fail.
int64_t ParseWhole(const std::string& s) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty())
        throw engine::FormatError("The text '" + s + "' is not a whole number");
    return v;
}
}  // namespace

int64_t DbValue::AsInt64() const {
    if (auto p = std::get_if<int64_t>(&v_)) return *p;
    if (auto p = std::get_if<std::string>(&v_)) return ParseWhole(*p);
    throw engine::InvalidCastError(std::string("The database value is ") + KindName(GetKind()) +
                                   ", not an integer");
}

int DbValue::AsInt() const {
    int64_t v;
    if (auto p = std::get_if<double>(&v_)) {
        // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives
        // 4.
        const double r = std::nearbyint(*p);
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too.
        if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
            throw engine::ArgumentError("The value " + FloatText::Shortest(*p) + " does not fit a 32-bit int");
        return static_cast<int>(r);
    }
    v = AsInt64();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw engine::ArgumentError("The value " + std::to_string(v) + " does not fit a 32-bit int");
    return static_cast<int>(v);
}

// Text is not parsed here, unlike in AsInt64. Integers beyond 2^53 may lose their last digits.
double DbValue::AsDouble() const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    if (auto p = std::get_if<int64_t>(&v_)) return static_cast<double>(*p);
    throw engine::InvalidCastError(std::string("The database value is ") + KindName(GetKind()) +
                                   ", not a number");
}

// The reference points into this value and ends with it.
const std::string& DbValue::AsText() const {
    if (auto p = std::get_if<std::string>(&v_)) return *p;
    throw engine::InvalidCastError(std::string("The database value is ") + KindName(GetKind()) + ", not text");
}

const std::vector<uint8_t>& DbValue::AsBlob() const {
    if (auto p = std::get_if<std::vector<uint8_t>>(&v_)) return *p;
    throw engine::InvalidCastError(std::string("The database value is ") + KindName(GetKind()) + ", not a blob");
}

std::string DbValue::ToString() const {
    switch (GetKind()) {
        case Kind::Null: return {};
        case Kind::Integer: return std::to_string(std::get<int64_t>(v_));
        case Kind::Real: return FloatText::Shortest(std::get<double>(v_));
        case Kind::Text: return std::get<std::string>(v_);
        case Kind::Blob: {
            const auto& b = std::get<std::vector<uint8_t>>(v_);
            return std::string(b.begin(), b.end());
        }
    }
    return {};
}
