#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Texture.h"

namespace services {

// An image decoded on the decode work queue, so that no decode ever stalls a frame. The result is
// handed over on the main thread between frames (every engine does it once per frame); a job
// dropped before then is never decoded or handed over, and its result is freed off the frame
// thread too.
class ImageDecodeJob {
public:
    static std::shared_ptr<ImageDecodeJob> Start(std::vector<uint8_t> bytes, std::string name);

    bool isDone() const { return done_; }
    // Once done: the texture, or none with the reason in `error`.
    const ui::TextureRef& texture() const { return texture_; }
    const std::string& error() const { return error_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    // Main thread: hands over the jobs finished since the last call. Never waits.
    static void PublishFinished();

    struct Work;

private:
    ImageDecodeJob() = default;

    std::vector<uint8_t> bytes_;
    ui::TextureRef texture_;
    std::string error_;
    bool done_ = false;
};

}  // namespace services
