// Fuzz target: the JSON reader, and the writer on whatever it reads. Any input is read or
// refused with a FormatError; what is read writes out as text that reads back equal.
#include <cstdint>
#include <string_view>

#include "platform/engine/Errors.h"
#include "util/JsonReader.h"
#include "util/JsonWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonValue value;
    try {
        value = JsonReader::Read(text);
    } catch (const engine::FormatError&) {
        JsonValue ignored;
        if (JsonReader::TryRead(text, ignored)) __builtin_trap();  // the two entries must agree
        return 0;
    }
    const std::string written = JsonWriter::Write(value);
    if (!(JsonReader::Read(written) == value)) __builtin_trap();
    return 0;
}
