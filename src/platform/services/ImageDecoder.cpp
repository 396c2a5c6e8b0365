/*
 * Turns PNG or JPEG bytes in memory into an 8-bit RGBA texture, or into a null one with a reason.
 * Decode picks the reader by the leading bytes, not by the name. Each path checks the header's
 * width and height against the cap before it sizes the pixel buffer from them. The full PNG reader
 * and the JPEG reader leave a failed decode by longjmp, so each is split in two: an inner function
 * holds the setjmp, and an outer one owns the buffers and frees the library's state on success and
 * failure alike.
 */
#include "platform/services/ImageDecoder.h"

// libjpeg's header needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/services/WebSettings.h"

namespace services {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

bool IsPng(const std::vector<uint8_t>& b) {
    // The size is tested first, so that the comparison never reads past short data.
    return b.size() >= sizeof kPngSignature && std::memcmp(b.data(), kPngSignature, sizeof kPngSignature) == 0;
}

bool IsJpeg(const std::vector<uint8_t>& b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

bool WithinCap(unsigned long width, unsigned long height, std::string& why) {
    constexpr unsigned long cap = WebSettings::MAX_IMAGE_SIDE;
    // A side equal to the cap passes; a side of zero is refused with the same message.
    if (width == 0 || height == 0 || width > cap || height > cap) {
        why = "the image is " + std::to_string(width) + "x" + std::to_string(height) + ", beyond the cap of " +
              std::to_string(cap) + "x" + std::to_string(cap);
        return false;
    }
    return true;
}

ui::TextureRef MakeTexture(const std::string& name, unsigned width, unsigned height, std::vector<uint8_t> rgba) {
    auto texture = std::make_shared<ui::Texture>();
    texture->name = name;
    texture->width = static_cast<int>(width);
    texture->height = static_cast<int>(height);
    texture->rgba = std::move(rgba);
    return texture;
}

// The IHDR chunk comes first: bit depth at byte 24, interlace method at byte 28.
bool IsInterlaced16Bit(const std::vector<uint8_t>& b) {
    // Byte 28 exists only from 29 bytes on, so the size test guards the reads after it. The
    // chunk's name is at 12, behind the 8-byte signature and a 4-byte length.
    return b.size() > 28 && std::memcmp(b.data() + 12, "IHDR", 4) == 0 && b[24] == 16 && b[28] == 1;
}

// Serves libpng as both its input and its error pointer, so it must outlive the read struct.
struct PngReader {
    const std::vector<uint8_t>* bytes;
    size_t at;
    std::jmp_buf jump;
    char message[200];
};

void PngRead(png_structp png, png_bytep out, size_t length) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    // `at` never passes the size, so the subtraction cannot wrap. At 90 of 100 bytes, a read of 10
    // passes and one of 11 fails. png_error does not return, so the copy is not reached then.
    if (length > r->bytes->size() - r->at) png_error(png, "the data ends early");
    std::memcpy(out, r->bytes->data() + r->at, length);
    r->at += length;
}

void PngFail(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    // Kept in the reader, which is still there after the jump; a longer text is cut to fit.
    std::snprintf(r->message, sizeof r->message, "%s", message);
    // libpng requires that its error handler does not return.
    std::longjmp(r->jump, 1);
}

void PngWarn(png_structp, png_const_charp) {}

// Kept apart from DecodeAdam7Png so that no object with a destructor lives across the setjmp.
// `rows` points into `rgba`, which is sized once the header is read.
bool DecodeAdam7PngInto(png_structp png, png_infop info, PngReader& reader, std::vector<uint8_t>& rgba,
                        std::vector<png_bytep>& rows, png_uint_32& width, png_uint_32& height, std::string& why) {
    // Zero on the first pass, 1 when PngFail jumps back. What is read after the jump belongs to
    // the caller, so its values survive.
    if (setjmp(reader.jump)) {
        why = std::string("the PNG does not decode: ") + reader.message;
        return false;
    }
    png_set_read_fn(png, &reader, &PngRead);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    if (!WithinCap(width, height, why)) return false;
    // As the simplified reader does with PNG_IMAGE_FLAG_16BIT_sRGB: values kept as they are
    // encoded, each channel scaled to 8 bits with rounding.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // Opaque alpha for images without any; those with their own keep it.
    png_set_add_alpha(png, 0xffff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // The transforms must be set before this call, which works out the row size they lead to.
    png_read_update_info(png, info);
    // The rows are laid width * 4 bytes apart, 400 for 100 pixels; a longer row would be written
    // over its neighbour or past the end.
    if (png_get_rowbytes(png, info) != size_t{width} * 4) {
        why = "the PNG does not decode to RGBA";
        return false;
    }
    rgba.resize(size_t{width} * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + size_t{y} * width * 4;
    png_read_image(png, rows.data());
    // Reads the chunks after the pixels too, so a file cut off before its end chunk is refused.
    png_read_end(png, nullptr);
    return true;
}

// libpng's simplified reader puts the passes of an interlaced 16-bit image in the wrong rows;
// the full reader with its interlace handling does not.
ui::TextureRef DecodeAdam7Png(const std::vector<uint8_t>& bytes, const std::string& name, std::string& why) {
    PngReader reader{&bytes, 0, {}, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, &PngFail, &PngWarn);
    if (!png) {
        why = "the PNG reader cannot start";
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
    const bool ok = info && DecodeAdam7PngInto(png, info, reader, rgba, rows, width, height, why);
    if (!info) why = "the PNG reader cannot start";
    // A jump lands in the inner function, which then returns normally, so this runs after a
    // failure too.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) return nullptr;
    return MakeTexture(name, width, height, std::move(rgba));
}

ui::TextureRef DecodePng(const std::vector<uint8_t>& bytes, const std::string& name, std::string& why) {
    if (IsInterlaced16Bit(bytes)) return DecodeAdam7Png(bytes, name, why);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = std::string("the PNG header does not read: ") + image.message;
        return nullptr;
    }
    if (!WithinCap(image.width, image.height, why)) {
        // After a good begin the image holds libpng's read state, which must be freed when no
        // finish follows.
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    // A 16-bit file with no colour-space chunk holds sRGB values like every other file here,
    // not linear light.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // The size depends on the format set above: 10x20 in RGBA gives 800 bytes.
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A stride of 0 means rows packed without gaps, top row first.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        why = std::string("the PNG does not decode: ") + image.message;
        png_image_free(&image);
        return nullptr;
    }
    return MakeTexture(name, image.width, image.height, std::move(rgba));
}

// `mgr` must stay the first member: the handlers get a pointer to it and cast that to the whole
// struct.
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool damaged;
};

void JpegFail(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    // libjpeg's own handler would end the process; this one goes back to the setjmp in
    // DecodeJpegInto.
    std::longjmp(errors->jump, 1);
}

// Warnings that mean rows are missing or made up: libjpeg fills them with grey and goes on.
void JpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    switch (cinfo->err->msg_code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_TOO_MUCH_DATA:
            // The first damage gives the reason; later messages do not overwrite it.
            if (!errors->damaged) (*cinfo->err->format_message)(cinfo, errors->message);
            errors->damaged = true;
            break;
        default:
            break;
    }
}

// Kept apart from DecodeJpeg so that no object with a destructor lives across the setjmp.
bool DecodeJpegInto(const std::vector<uint8_t>& bytes, jpeg_decompress_struct& cinfo, JpegErrors& errors,
                    std::vector<uint8_t>& rgba, std::string& why) {
    if (setjmp(errors.jump)) {
        why = std::string("the JPEG does not decode: ") + errors.message;
        return false;
    }
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Warnings set the flag but do not jump, so it has to be tested after the calls that may raise
    // them.
    if (errors.damaged) {
        why = std::string("the JPEG is damaged: ") + errors.message;
        return false;
    }
    if (!WithinCap(cinfo.image_width, cinfo.image_height, why)) return false;
    // Set between the header, which picks a default, and the start, which fixes the output format.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const size_t row = static_cast<size_t>(cinfo.output_width) * 4;
    rgba.resize(row * cinfo.output_height);
    // Stops at the first damaged row instead of decoding the rest. At width 100, scanline 3 is
    // written from byte 1200.
    while (cinfo.output_scanline < cinfo.output_height && !errors.damaged) {
        JSAMPROW rows[1] = {rgba.data() + row * cinfo.output_scanline};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    // Finishing with rows unread is itself an error in libjpeg and would replace the damage
    // message. Finishing can also meet new damage, hence the second test.
    if (!errors.damaged) jpeg_finish_decompress(&cinfo);
    if (errors.damaged) {
        why = std::string("the JPEG is damaged: ") + errors.message;
        return false;
    }
    return true;
}

ui::TextureRef DecodeJpeg(const std::vector<uint8_t>& bytes, const std::string& name, std::string& why) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    std::memset(&errors, 0, sizeof errors);
    // Fills in the default handlers, so the two replacements must come after it.
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = &JpegFail;
    errors.mgr.emit_message = &JpegMessage;
    jpeg_create_decompress(&cinfo);
    std::vector<uint8_t> rgba;
    const bool ok = DecodeJpegInto(bytes, cinfo, errors, rgba, why);
    const unsigned width = cinfo.output_width, height = cinfo.output_height;
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return nullptr;
    return MakeTexture(name, width, height, std::move(rgba));
}

}  // namespace

// Looks at the leading bytes only: an image accepted here can still fail to decode.
bool ImageDecoder::IsPngOrJpeg(const std::vector<uint8_t>& bytes) { return IsPng(bytes) || IsJpeg(bytes); }

ui::TextureRef ImageDecoder::Decode(const std::vector<uint8_t>& bytes, const std::string& name, std::string* why) {
    std::string reason;
    ui::TextureRef texture;
    if (IsPng(bytes))
        texture = DecodePng(bytes, name, reason);
    else if (IsJpeg(bytes))
        texture = DecodeJpeg(bytes, name, reason);
    else
        reason = "the bytes are no PNG or JPEG image";
    // `why` may be null; on success it is emptied, so an old reason does not linger.
    if (why) *why = texture ? std::string() : reason;
    return texture;
}

}  // namespace services
