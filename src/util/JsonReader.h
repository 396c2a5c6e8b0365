#pragma once
#include <string_view>

#include "util/JsonValue.h"

// Reads JSON text into the document model: a number written with a decimal point or an exponent
// is a double, any other number a 64-bit integer; records keep their key order.
class JsonReader {
public:
    // Deeper nesting than this is refused rather than risking the stack of whoever walks or
    // frees the document.
    static constexpr int kMaxDepth = 512;

    // The strict read: fails with engine::FormatError "Invalid JSON string" (followed by the
    // reason) when the text is not one JSON value.
    static JsonValue Read(std::string_view text);
    // The lenient read: false (and a null value) when the text is not JSON.
    static bool TryRead(std::string_view text, JsonValue& out);
};
