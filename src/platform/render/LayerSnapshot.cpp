/*
 * Stores a layer's pixels under a key and gives them back only when everything matches. The file
 * holds the magic, format, width, height, byte order flag, key length, key, run length, packed
 * runs and a CRC of all before it. Read checks the magic and the CRC, then takes the fields in the
 * order Write put them. A mismatch yields nullopt, while an existing file that cannot be opened or
 * read throws.
 */
#include "platform/render/LayerSnapshot.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include <zlib.h>

#include "platform/engine/DurableFile.h"
#include "platform/engine/Errors.h"
#include "platform/render/RunLengthPixels.h"

namespace render {
namespace {
constexpr char kMagic[8] = {'T', 'S', 'L', 'A', 'Y', 'E', 'R', '\n'};
constexpr uint32_t kLargest = 16384;  // pixels a side: no screen is larger

// The type of `v` sets the field's width, hence the casts in Write: they must agree with the
// variables Read passes to Get. Bytes go out in the machine's own order.
template <typename T>
void Put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads what the writer put, in order; false once the bytes run out.
struct Reader {
    const std::string& in;
    size_t at = sizeof kMagic;
    template <typename T>
    bool Get(T& v) {
        // The subtraction cannot wrap: Read makes sure the file is longer than the magic, and `at`
        // moves only over bytes that are there.
        if (in.size() - at < sizeof v) return false;
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
};

uint32_t Crc(const char* bytes, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB a call.
    for (size_t done = 0; done < size;) {
        // Pieces of 1 GiB fit zlib's uInt, and passing the running value on gives the same sum as
        // a single call.
        const uInt n = static_cast<uInt>(std::min<size_t>(size - done, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes + done), n);
        done += n;
    }
    return static_cast<uint32_t>(crc);
}
}  // namespace

void LayerSnapshot::Write(const std::filesystem::path& file) const {
    // The signs are tested before the casts, as a negative side would turn into a huge size_t.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        throw engine::ArgumentError("a snapshot of " + std::to_string(pixels.size()) + " pixels is not " +
                                    std::to_string(width) + "x" + std::to_string(height));
    std::string out(kMagic, sizeof kMagic);
    Put(out, FORMAT);
    Put(out, static_cast<uint32_t>(width));
    Put(out, static_cast<uint32_t>(height));
    Put(out, static_cast<uint32_t>(redLow));
    Put(out, static_cast<uint32_t>(key.size()));
    out += key;
    std::string runs;
    RunLengthPixels(pixels).AppendTo(runs);
    Put(out, static_cast<uint64_t>(runs.size()));
    out += runs;
    // Must come last: the sum covers each byte before it, and Read looks for it in the final four.
    Put(out, Crc(out.data(), out.size()));
    engine::DurableFile::Replace(file, out);
}

std::optional<LayerSnapshot> LayerSnapshot::Read(const std::filesystem::path& file, const std::string& key, int width,
                                                 int height) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream f(file, std::ios::binary | std::ios::ate);
    if (!f) throw engine::IOError("cannot open the snapshot " + file.string());
    // Opening at the end makes tellg the file's size; its failure value of -1 is raised to 0.
    std::string in(static_cast<size_t>(std::max<std::streamoff>(0, f.tellg())), '\0');
    f.seekg(0);
    if (!f.read(in.data(), static_cast<std::streamsize>(in.size())))
        throw engine::IOError("cannot read the snapshot " + file.string());

    // At least 12 bytes, 8 of magic and 4 of checksum, so the subtractions of 4 below stay in
    // range.
    if (in.size() < sizeof kMagic + 4 || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    uint32_t stored = 0;
    std::memcpy(&stored, in.data() + in.size() - 4, 4);
    if (Crc(in.data(), in.size() - 4) != stored) return std::nullopt;  // torn or cut
    Reader r{in};
    uint32_t format = 0, w = 0, h = 0, red = 0, keySize = 0;
    if (!r.Get(format) || format != FORMAT) return std::nullopt;
    if (!r.Get(w) || !r.Get(h) || !r.Get(red) || !r.Get(keySize)) return std::nullopt;
    // Bounds the sides before any pixels are allocated: 16384 x 16384 words are 1 GiB at most. A
    // negative width or height becomes a huge unsigned number and is refused here too.
    if (w != static_cast<uint32_t>(width) || h != static_cast<uint32_t>(height) || w == 0 || h == 0 || w > kLargest ||
        h > kLargest || red > 1)
        return std::nullopt;
    if (keySize != key.size() || in.size() - r.at < keySize || in.compare(r.at, keySize, key) != 0) return std::nullopt;
    r.at += keySize;
    uint64_t runBytes = 0;
    // The runs have to end exactly where the four checksum bytes begin.
    if (!r.Get(runBytes) || runBytes != in.size() - r.at - 4) return std::nullopt;

    LayerSnapshot out;
    out.key = key;
    out.width = width;
    out.height = height;
    out.redLow = red == 1;
    out.pixels.resize(static_cast<size_t>(w) * h);
    try {
        RunLengthPixels::From(in.data() + r.at, static_cast<size_t>(runBytes), out.pixels.size()).Unpack(out.pixels);
    } catch (const engine::ArgumentError&) {
        return std::nullopt;  // a whole file whose runs do not fit: not one we wrote
    }
    return out;
}

std::vector<uint8_t> LayerSnapshot::Rgba() const {
    std::vector<uint8_t> out(pixels.size() * 4);
    uint8_t* o = out.data();
    for (const uint32_t p : pixels) {
        // Only the outer colours trade places: 0xFF112233 gives 11 22 33 FF, or 33 22 11 FF when
        // redLow is set.
        const uint8_t a = static_cast<uint8_t>(p >> 24), m = static_cast<uint8_t>(p >> 16),
                      n = static_cast<uint8_t>(p >> 8), l = static_cast<uint8_t>(p);
        // 0xAARRGGBB, or with red in the low byte 0xAABBGGRR.
        *o++ = redLow ? l : m;
        *o++ = n;
        *o++ = redLow ? m : l;
        *o++ = a;
    }
    return out;
}

}  // namespace render
