/*
 * Turns a buffer of 32-bit pixels into (length, value) runs and back, and moves those runs in and
 * out of a byte string. Packing stores the pixel count beside the runs, and unpacking relies on
 * the two agreeing: it compares the buffer's size with that count once and then fills run after
 * run without looking again. Runs read from bytes are therefore checked one by one before an
 * object is handed out.
 */
#include "platform/render/RunLengthPixels.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "platform/engine/Errors.h"

namespace render {

void RunLengthPixels::Pack(const std::vector<uint32_t>& pixels) {
    runs_.clear();
    size_ = pixels.size();
    const uint32_t* p = pixels.data();
    const uint32_t* end = p + pixels.size();
    constexpr size_t kLongest = std::numeric_limits<uint32_t>::max();
    while (p != end) {
        const uint32_t v = *p;
        const uint32_t* q = p + 1;
        // Compared unsigned: where pointers are 32 bits, ptrdiff_t cannot hold kLongest.
        const uint32_t* stop = static_cast<size_t>(end - p) > kLongest ? p + kLongest : end;
        // Eight at a time where the run is long (most of a layer), then one by one.
        while (stop - q >= 8) {
            uint32_t differ = 0;
            for (int k = 0; k < 8; ++k) differ |= q[k] ^ v;
            if (differ) break;
            q += 8;
        }
        while (q != stop && *q == v) ++q;
        // q starts at p + 1, so no run is empty: pixels 7 7 7 9 give {3, 7} and then {1, 9}.
        runs_.push_back(Run{static_cast<uint32_t>(q - p), v});
        p = q;
    }
    runs_.shrink_to_fit();  // kept for long: give back what the growth reserved
}

void RunLengthPixels::Unpack(std::vector<uint32_t>& out) const {
    if (out.size() != size_)
        throw engine::ArgumentError("cannot unpack " + std::to_string(size_) + " pixels into " +
                                    std::to_string(out.size()));
    uint32_t* p = out.data();
    for (const Run& r : runs_) p = std::fill_n(p, r.length, r.value);
}

void RunLengthPixels::AppendTo(std::string& out) const {
    const size_t at = out.size();
    out.resize(at + runs_.size() * sizeof(Run));
    if (!runs_.empty()) std::memcpy(out.data() + at, runs_.data(), runs_.size() * sizeof(Run));
}

RunLengthPixels RunLengthPixels::From(const char* bytes, size_t size, size_t pixels) {
    if (size % sizeof(Run) != 0)
        throw engine::ArgumentError("runs of " + std::to_string(size) + " bytes are not whole runs");
    RunLengthPixels out;
    out.runs_.resize(size / sizeof(Run));
    if (size) std::memcpy(out.runs_.data(), bytes, size);
    size_t covered = 0;
    for (const Run& r : out.runs_) {
        // covered never exceeds pixels here, so the subtraction cannot wrap, while a sum of
        // lengths could. With pixels 10 and covered 8, a run of 3 is refused.
        if (r.length == 0 || r.length > pixels - covered)
            throw engine::ArgumentError("runs cover more than " + std::to_string(pixels) + " pixels");
        covered += r.length;
    }
    if (covered != pixels)
        throw engine::ArgumentError("runs cover " + std::to_string(covered) + " of " + std::to_string(pixels) +
                                    " pixels");
    out.size_ = pixels;
    return out;
}

}  // namespace render
