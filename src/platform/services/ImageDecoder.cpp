/*
 * Turns PNG or JPEG bytes into an RGBA texture, or into none with a reason. Decode picks the
 * format from the leading bytes, not from the name. Both paths read the header, check the size,
 * and only then allocate the pixels. libpng reports failure through return values, but libjpeg
 * uses callbacks: a fatal error jumps back into DecodeJpegInto, and a warning that means damage
 * sets a flag which is tested between the steps.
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
    // The length is tested first so that memcmp never reads past a short buffer.
    return b.size() >= sizeof kPngSignature && std::memcmp(b.data(), kPngSignature, sizeof kPngSignature) == 0;
}

bool IsJpeg(const std::vector<uint8_t>& b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

bool WithinCap(unsigned long width, unsigned long height, std::string& why) {
    constexpr unsigned long cap = WebSettings::MAX_IMAGE_SIDE;
    // A side exactly at the cap passes. Zero is refused with the same message, so later code can
    // count on at least one pixel.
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

ui::TextureRef DecodePng(const std::vector<uint8_t>& bytes, const std::string& name, std::string& why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = std::string("the PNG header does not read: ") + image.message;
        // Nothing to free here: libpng releases its own state when one of these calls fails.
        return nullptr;
    }
    if (!WithinCap(image.width, image.height, why)) {
        // After a successful header read the image holds libpng state until the read is finished,
        // so leaving early must free it.
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    // A 16-bit file with no colour-space chunk holds sRGB values like every other file here,
    // not linear light.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // PNG_IMAGE_SIZE works from the format, so that must be set first. With four 8-bit channels,
    // 100x50 needs 20,000 bytes.
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        why = std::string("the PNG does not decode: ") + image.message;
        png_image_free(&image);
        return nullptr;
    }
    return MakeTexture(name, image.width, image.height, std::move(rgba));
}

struct JpegErrors {
    // Must stay the first member: the callbacks get a pointer to it from cinfo->err and cast that
    // to the whole struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool damaged;
};

void JpegFail(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    // libjpeg requires that error_exit does not return, so control leaves through the jump to the
    // setjmp in DecodeJpegInto.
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
            // The first damage keeps its text; later warnings are often only its consequences.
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
    // setjmp gives 0 when first called, and 1 when JpegFail jumps back from a libjpeg call below.
    // The pixels belong to the caller, so they are still freed normally.
    if (setjmp(errors.jump)) {
        why = std::string("the JPEG does not decode: ") + errors.message;
        return false;
    }
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (errors.damaged) {
        why = std::string("the JPEG is damaged: ") + errors.message;
        return false;
    }
    if (!WithinCap(cinfo.image_width, cinfo.image_height, why)) return false;
    // Set after the header is read, because jpeg_read_header fills in a default output colour
    // space.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    // The output size is valid only once decompression has started. An image of 640x480 has rows
    // of 2,560 bytes, 1,228,800 in all.
    const size_t row = static_cast<size_t>(cinfo.output_width) * 4;
    rgba.resize(row * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height && !errors.damaged) {
        // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the
        // next row.
        JSAMPROW rows[1] = {rgba.data() + row * cinfo.output_scanline};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    // Finishing with rows still unread is itself a libjpeg error, so a damaged image skips it.
    // Finishing can also raise warnings, hence the test after it.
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
    cinfo.err = jpeg_std_error(&errors.mgr);
    // The two overrides must follow jpeg_std_error, which fills the whole manager with its
    // defaults.
    errors.mgr.error_exit = &JpegFail;
    errors.mgr.emit_message = &JpegMessage;
    jpeg_create_decompress(&cinfo);
    std::vector<uint8_t> rgba;
    const bool ok = DecodeJpegInto(bytes, cinfo, errors, rgba, why);
    const unsigned width = cinfo.output_width, height = cinfo.output_height;
    // Reached on success and failure alike, so it also frees what libjpeg had allocated before a
    // jump.
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return nullptr;
    return MakeTexture(name, width, height, std::move(rgba));
}

}  // namespace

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
    // Cleared on success, so a string reused between calls keeps no old reason.
    if (why) *why = texture ? std::string() : reason;
    return texture;
}

}  // namespace services
