#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace services {

// RGBA pixels (8 bits a channel, rows top to bottom) to PNG, and frames to an animated WebP.
class ImageEncoder {
public:
    // engine::ArgumentError on a size that does not match the pixels, engine::IOError when
    // the encoder fails.
    static std::vector<uint8_t> Png(int width, int height, const std::vector<uint8_t>& rgba);

    // An animation of frames of one size, each shown for its own time.
    class Animation {
    public:
        Animation(int width, int height);
        ~Animation();
        Animation(const Animation&) = delete;
        Animation& operator=(const Animation&) = delete;
        void Add(const std::vector<uint8_t>& rgba, int durationMs);
        int frames() const { return frames_; }
        // The WebP file's bytes; the animation takes no frames after this.
        std::vector<uint8_t> Finish();

    private:
        struct Encoder;
        std::unique_ptr<Encoder> encoder_;
        int width_, height_;
        int frames_ = 0;
        int timestampMs_ = 0;
    };

    // Writes `bytes` to a new file, whole or not at all (engine::DurableFile::CreateNew);
    // engine::IOError when the file exists or cannot be written.
    static void WriteNew(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
};

}  // namespace services
