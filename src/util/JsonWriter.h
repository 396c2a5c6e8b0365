#pragma once
#include <string>

#include "util/JsonValue.h"

// Writes the document model as compact JSON text (no line breaks or indentation).
class JsonWriter {
public:
    // Doubles keep a decimal point (1.0 is written 1.0) so that they read back as doubles;
    // NaN and infinities, which JSON cannot hold, are written as null. Text that is not valid
    // UTF-8 has each bad byte written as U+FFFD so the output always reads back.
    // Nesting deeper than JsonReader::kMaxDepth fails with engine::FormatError.
    static std::string Write(const JsonValue& value);
    static void Write(const JsonValue& value, std::string& out);
};
