/*
 * Turns a JSON value into compact text by walking it recursively and appending to a single output
 * string. Scalars are written directly, while records and lists call back into WriteValue with a
 * depth one higher. Record keys and text values share the same escaping routine, which also
 * replaces malformed UTF-8. The overload that returns a string wraps the appending one.
 */
#include "util/JsonWriter.h"

#include <cmath>

#include "platform/engine/Errors.h"
#include "util/FloatText.h"
#include "util/JsonReader.h"

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t n;
    uint32_t cp;
    if (b0 < 0x80) return 1;
    if ((b0 & 0xE0) == 0xC0) { n = 2; cp = b0 & 0x1Fu; }
    else if ((b0 & 0xF0) == 0xE0) { n = 3; cp = b0 & 0x0Fu; }
    else if ((b0 & 0xF8) == 0xF0) { n = 4; cp = b0 & 0x07u; }
    else return 0;
    // A sequence cut off by the end of the string is invalid, and this test keeps the loop below
    // from reading past it.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects code points that a shorter sequence could hold, surrogates and values above the
    // Unicode range. The bytes C0 80, for example, decode to 0 with n = 2, below the minimum 0x80.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

void WriteText(const std::string& s, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t n = Utf8Length(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                // Only the one bad byte is skipped, so the bytes after it are judged afresh: E2 82
                // 41 gives two replacement characters and then A.
                ++i;
            } else {
                out.append(s, i, n);
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

void WriteDouble(double d, std::string& out) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    const std::string s = FloatText::RoundTrip(d);
    out += s;
    // Text such as 3 has no point or exponent and would read back as an integer, so it becomes
    // 3.0.
    if (s.find_first_of(".eE") == std::string::npos) out += ".0";
}

void WriteValue(const JsonValue& v, std::string& out, int depth) {
    switch (v.GetKind()) {
        case JsonValue::Kind::Null: out += "null"; return;
        case JsonValue::Kind::Bool: out += v.AsBool() ? "true" : "false"; return;
        case JsonValue::Kind::Int: out += std::to_string(v.AsInt()); return;
        case JsonValue::Kind::Double: WriteDouble(v.AsDouble(), out); return;
        case JsonValue::Kind::Text: WriteText(v.AsText(), out); return;
        default: break;
    }
    // Scalars have already returned, so the limit counts containers only. The root has depth 0,
    // which allows kMaxDepth nested containers and fails on the next one. Since nodes are shared
    // by pointer, this also ends the walk of a record that contains itself.
    if (depth >= JsonReader::kMaxDepth)
        throw engine::FormatError("JSON document nested deeper than " +
                                  std::to_string(JsonReader::kMaxDepth) + " levels");
    if (v.IsRecord()) {
        out += '{';
        bool first = true;
        for (const auto& [k, item] : *v.AsRecord()) {
            if (!first) out += ',';
            first = false;
            WriteText(k, out);
            out += ':';
            WriteValue(item, out, depth + 1);
        }
        out += '}';
    } else {
        out += '[';
        bool first = true;
        for (const auto& item : *v.AsList()) {
            if (!first) out += ',';
            first = false;
            WriteValue(item, out, depth + 1);
        }
        out += ']';
    }
}

}  // namespace

// Appends to whatever out already holds; if the walk throws, the text written so far stays in it.
void JsonWriter::Write(const JsonValue& value, std::string& out) { WriteValue(value, out, 0); }

std::string JsonWriter::Write(const JsonValue& value) {
    std::string out;
    Write(value, out);
    return out;
}
