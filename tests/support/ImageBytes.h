/*
 * Supplies image files as byte vectors, either fixed or built on demand with zlib and libjpeg. The
 * PNG makers share one path: PngHeader writes the signature and IHDR, then AppendChunk adds the
 * compressed image data and the closing IEND in file order. MakePng takes the caller's packed
 * rows, while BlackPng streams blank ones through deflate. MakeJpeg encodes a generated pattern,
 * and WithJpegSize alters the dimensions of an existing JPEG without touching its scan data.
 * Nothing is kept between calls.
 */
#pragma once
// Small real image files for the image tests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace testsupport {

// 2 x 2 RGBA PNG: red, green / blue, white at alpha 128.
inline std::vector<uint8_t> PngBytes() {
    return {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
    0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78, 0x28, 0xa0, 0xdb, 0x77,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
    };
}

// 4 x 2 JPEG, plain red.
inline std::vector<uint8_t> JpegBytes() {
    return {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03,
    0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0a, 0x07,
    0x07, 0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d, 0x0e, 0x12, 0x10, 0x0d,
    0x0e, 0x11, 0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f,
    0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x03, 0x04,
    0x04, 0x05, 0x04, 0x05, 0x09, 0x05, 0x05, 0x09, 0x14, 0x0d, 0x0b, 0x0d, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0xff, 0xc0,
    0x00, 0x11, 0x08, 0x00, 0x02, 0x00, 0x04, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11,
    0x01, 0xff, 0xc4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00,
    0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x07, 0x09, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01,
    0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x3a, 0x03, 0x15, 0x4d, 0xff, 0xd9,
    };
}


// ---- Hand-made files of every kind the decoder must get right.

inline void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    // Takes the top byte first, whatever the byte order of the machine: 258 becomes 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, but the checksum covers the type and the data, so start is
// taken after the length is written. An empty chunk such as IEND has length 0 and a checksum over
// its four type bytes. The type must have at least four characters.
inline void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    PutBigEndian(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBigEndian(png, static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
    // compressBound gives the worst case, so the buffer cannot be too small. compress then
    // overwrites size with the bytes really used, and the vector is cut to that; without the cut,
    // stray zeros would end up in the chunk.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("compress failed");
    out.resize(size);
    return out;
}

struct PngChunk {
    // Borrowed, not copied, so it must outlive the chunk; a string literal does.
    const char* type;
    std::vector<uint8_t> data;
};

inline std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height, int bitDepth, int colorType, bool interlaced) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    std::vector<uint8_t> ihdr;
    PutBigEndian(ihdr, width);
    PutBigEndian(ihdr, height);
    // The two zeros are the compression and filter methods, the only values PNG defines; the last
    // byte selects Adam7 interlacing.
    ihdr.insert(ihdr.end(), {static_cast<uint8_t>(bitDepth), static_cast<uint8_t>(colorType), 0, 0,
                             static_cast<uint8_t>(interlaced ? 1 : 0)});
    AppendChunk(png, "IHDR", ihdr);
    return png;
}

// A PNG of `rows` (each row's samples packed as the format has them, no filter byte), with
// `extra` chunks (PLTE, tRNS) before the image data. Interlacing needs whole-byte pixels.
inline std::vector<uint8_t> MakePng(uint32_t width, int bitDepth, int colorType,
                                    const std::vector<std::vector<uint8_t>>& rows,
                                    const std::vector<PngChunk>& extra = {}, bool interlaced = false) {
    // The height is the number of rows; nothing checks that a row's length fits the width and the
    // format.
    auto png = PngHeader(width, static_cast<uint32_t>(rows.size()), bitDepth, colorType, interlaced);
    for (const auto& c : extra) AppendChunk(png, c.type, c.data);
    std::vector<uint8_t> raw;
    if (!interlaced) {
        for (const auto& row : rows) {
            // Filter type 0 stands before each row and means that its bytes are stored unchanged.
            raw.push_back(0);
            raw.insert(raw.end(), row.begin(), row.end());
        }
    } else {
        // Indexed by PNG colour type, with 0 for the numbers that are not colour types. RGBA is
        // type 6, so at 16 bits a pixel takes 4 * 16 / 8 = 8 bytes.
        const int channels[] = {1, 0, 3, 1, 2, 0, 4};
        const size_t pixel = static_cast<size_t>(channels[colorType] * bitDepth / 8);
        // Start and step of the seven Adam7 passes. In a 3 x 3 image they yield 1, 0, 0, 1, 2, 2
        // and 3 pixels, which makes 9: each pixel is sent once.
        const uint32_t x0[] = {0, 4, 0, 2, 0, 1, 0}, y0[] = {0, 0, 4, 0, 2, 0, 1};
        const uint32_t dx[] = {8, 8, 4, 4, 2, 2, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
        for (int pass = 0; pass < 7; ++pass) {
            // A pass without columns must leave no trace in the data; otherwise the row loop would
            // still write its filter bytes and shift all that follows. A pass without rows needs
            // no check, as its loop does not run.
            if (x0[pass] >= width) continue;
            for (uint32_t y = y0[pass]; y < rows.size(); y += dy[pass]) {
                raw.push_back(0);
                for (uint32_t x = x0[pass]; x < width; x += dx[pass])
                    raw.insert(raw.end(), rows[y].begin() + static_cast<std::ptrdiff_t>(x * pixel),
                               rows[y].begin() + static_cast<std::ptrdiff_t>((x + 1) * pixel));
            }
        }
    }
    AppendChunk(png, "IDAT", Deflate(raw));
    AppendChunk(png, "IEND", {});
    return png;
}

// A valid 1-bit grey PNG of any size, all black; compressed row by row, so that even a huge
// one costs the test little memory.
inline std::vector<uint8_t> BlackPng(uint32_t width, uint32_t height) {
    auto png = PngHeader(width, height, 1, 0, false);
    // One filter byte plus the pixels rounded up to whole bytes: a width of 9 needs 1 + 2 = 3.
    // Zero serves both as the filter type and as black, so this one row is reused for the whole
    // image.
    std::vector<uint8_t> row(1 + (width + 7) / 8, 0);
    std::vector<uint8_t> idat(1 << 16);
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::vector<uint8_t> deflated;
    // One turn more than there are rows: the last has no input and passes Z_FINISH, which makes
    // zlib write out what it still holds and end the stream.
    for (uint32_t y = 0; y <= height; ++y) {
        z.next_in = row.data();
        z.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
        const int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
        // A completely filled output block may mean that more is waiting, so deflate is called
        // again until it leaves space over.
        do {
            z.next_out = idat.data();
            z.avail_out = static_cast<uInt>(idat.size());
            deflate(&z, flush);
            deflated.insert(deflated.end(), idat.data(), idat.data() + (idat.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    AppendChunk(png, "IDAT", deflated);
    AppendChunk(png, "IEND", {});
    return png;
}

// A baseline JPEG of a busy pattern, so that most of its bytes are scan data.
inline std::vector<uint8_t> MakeJpeg(unsigned width, unsigned height) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error handler is set before jpeg_create_compress, which may already report through it.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // A null buffer and zero size make libjpeg allocate the memory and enlarge it as needed; it
    // belongs to this function and is released with free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above and include a quality of their own,
    // so jpeg_set_quality must come after them. Its TRUE limits the quantisation tables to what
    // baseline JPEG allows.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(width * 3);
    // jpeg_write_scanlines advances next_scanline, which ends this loop.
    while (cinfo.next_scanline < height) {
        for (unsigned i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>((i * 31) ^ (cinfo.next_scanline * 17));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and its size are final only after jpeg_finish_compress, so the copy waits for it.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// The same file with the size its frame header claims changed.
inline std::vector<uint8_t> WithJpegSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
    // Looks for the first baseline frame marker after the two opening bytes, with the bound
    // keeping all four size bytes inside the file. Past the marker come two bytes of length and
    // one of precision, then height before width. For 300 x 200 the bytes become 00 c8 01 2c.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            return jpeg;
        }
    // A progressive JPEG ends here, because its frame header carries another marker.
    throw std::runtime_error("no baseline frame header");
}

// Built from the range, not from a C string, so zero bytes are kept.
inline std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace testsupport
