/*
 * Turns raw RGBA pixels into image bytes in memory: one picture into a PNG through libpng's
 * simplified API, or a run of equally sized frames into a looping WebP through libwebp's animation
 * encoder. An animation takes its frames through Add in display order and is closed by one Finish,
 * which frees the encoder. The null encoder pointer left behind marks the finished state, and
 * later calls throw on it. Saving the bytes to disk is a separate step.
 */
#include "platform/services/ImageEncoder.h"

#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <string>

#include "platform/engine/DurableFile.h"
#include "platform/engine/Errors.h"

namespace services {
namespace {
// The libraries get only a pointer to the pixels, so a short buffer would be read past its end. A
// 2x3 image must bring exactly 24 bytes. The product is taken in size_t because 30000x30000 needs
// 3,600,000,000 bytes, more than a 32-bit int holds.
void CheckSize(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw engine::ArgumentError("an image of " + std::to_string(width) + "x" + std::to_string(height) +
                                    " needs " + std::to_string(static_cast<long long>(width) * height * 4) +
                                    " bytes of RGBA, not " + std::to_string(rgba.size()));
}
}  // namespace

std::vector<uint8_t> ImageEncoder::Png(int width, int height, const std::vector<uint8_t>& rgba) {
    CheckSize(width, height, rgba);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Room for the worst case, so the picture is compressed once, not once to size it and again.
    std::vector<uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(image));
    // Goes in as the buffer's capacity and comes back as the bytes written, which the resize below
    // trims to.
    png_alloc_size_t size = out.size();
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        throw engine::IOError(std::string("cannot encode a PNG: ") + image.message);
    out.resize(size);
    png_image_free(&image);
    return out;
}

// Frees the encoder on every path that does not reach the end of Finish, a throw in Animation's
// constructor included, since encoder_ is already built by then.
struct ImageEncoder::Animation::Encoder {
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config{};
    ~Encoder() {
        if (encoder) WebPAnimEncoderDelete(encoder);
    }
};

ImageEncoder::Animation::Animation(int width, int height)
    : encoder_(std::make_unique<Encoder>()), width_(width), height_(height) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&encoder_->config))
        throw engine::IOError("the WebP library does not match the one the program was built with");
    options.anim_params.loop_count = 0;
    // Lossless at the least effort: a replay's frames are flat crayon over a board, kept
    // exact, about seven times faster than trying lossy and lossless per frame (3.0 MB
    // against 2.3 MB for a drawing of a million points).
    encoder_->config.lossless = 1;
    // In lossless mode quality sets the compression effort, not the loss, so 0 costs file size and
    // not detail.
    encoder_->config.quality = 0;
    encoder_->config.method = 0;
    encoder_->encoder = WebPAnimEncoderNew(width, height, &options);
    if (!encoder_->encoder)
        throw engine::IOError("cannot start a WebP animation of " + std::to_string(width) + "x" +
                              std::to_string(height));
}

// Defaulted here because unique_ptr can delete Encoder only where the type is complete.
ImageEncoder::Animation::~Animation() = default;

// Each frame is stored with its start time: durations of 100, 250 and 50 ms start at 0, 100 and
// 350, and Finish ends at 400. The time and count move on only after a frame is accepted.
void ImageEncoder::Animation::Add(const std::vector<uint8_t>& rgba, int durationMs) {
    CheckSize(width_, height_, rgba);
    if (!encoder_->encoder) throw engine::InvalidOperationError("the WebP animation is already finished");
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) throw engine::IOError("cannot make a WebP picture");
    picture.width = width_;
    picture.height = height_;
    // Set before the import, which would otherwise convert the pixels to YUV and lose colour.
    picture.use_argb = 1;
    if (!WebPPictureImportRGBA(&picture, rgba.data(), width_ * 4)) {
        WebPPictureFree(&picture);
        throw engine::IOError("cannot take frame " + std::to_string(frames_) + " into the WebP animation");
    }
    const int ok = WebPAnimEncoderAdd(encoder_->encoder, &picture, timestampMs_, &encoder_->config);
    // Freed before the result is checked, so success and failure both release it.
    WebPPictureFree(&picture);
    if (!ok)
        throw engine::IOError("cannot encode frame " + std::to_string(frames_) + " of the WebP animation: " +
                              WebPAnimEncoderGetError(encoder_->encoder));
    timestampMs_ += durationMs;
    ++frames_;
}

std::vector<uint8_t> ImageEncoder::Animation::Finish() {
    if (!encoder_->encoder) throw engine::InvalidOperationError("the WebP animation is already finished");
    // The end time closes the last frame's duration.
    if (!WebPAnimEncoderAdd(encoder_->encoder, nullptr, timestampMs_, nullptr))
        throw engine::IOError(std::string("cannot end the WebP animation: ") +
                              WebPAnimEncoderGetError(encoder_->encoder));
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder_->encoder, &data))
        throw engine::IOError(std::string("cannot assemble the WebP animation: ") +
                              WebPAnimEncoderGetError(encoder_->encoder));
    // Copied out first, because the clear below frees libwebp's buffer.
    std::vector<uint8_t> out(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder_->encoder);
    // Keeps the destructor from deleting the encoder a second time.
    encoder_->encoder = nullptr;
    return out;
}

void ImageEncoder::WriteNew(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    engine::DurableFile::CreateNew(file, bytes.data(), bytes.size());
}

}  // namespace services
