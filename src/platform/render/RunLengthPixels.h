#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// A picture of 32-bit pixels kept as runs of one value, in reading order (runs cross rows).
// Stroke layers are mostly long runs of one colour, so a copy kept this way is a small part of
// the picture's size, and unpacking it is a fill per run.
class RunLengthPixels {
public:
    RunLengthPixels() = default;
    explicit RunLengthPixels(const std::vector<uint32_t>& pixels) { Pack(pixels); }

    void Pack(const std::vector<uint32_t>& pixels);
    // Writes every pixel; `out` must hold exactly size() of them, else engine::ArgumentError.
    void Unpack(std::vector<uint32_t>& out) const;
    size_t size() const { return size_; }  // pixels
    size_t bytes() const { return runs_.capacity() * sizeof(Run); }
    // The runs as bytes (length and value, 32 bits each in the machine's order) appended to
    // `out`, and back: From throws engine::ArgumentError unless they cover exactly `pixels`.
    void AppendTo(std::string& out) const;
    static RunLengthPixels From(const char* bytes, size_t size, size_t pixels);

private:
    struct Run {
        uint32_t length;
        uint32_t value;
    };
    std::vector<Run> runs_;
    size_t size_ = 0;
};

}  // namespace render
