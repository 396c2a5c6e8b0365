#include "platform/engine/FrameLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <string>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
struct Loop {
    std::function<bool()> frame;
    std::function<void()> done;
    long long frames = 0;
};

void Fail(const char* what) {
    std::fprintf(stderr, "tallyhop-slate: %s\n", what);
    EM_ASM({ Module.slateFailed(UTF8ToString($0)); }, what);
}

void Step(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    try {
        const bool more = loop->frame();
        // Files the frame wrote go to the browser's storage now, not when the tab closes.
        EM_ASM({ Module.slateFrameDone($0); }, static_cast<double>(++loop->frames));
        if (more) return;
        emscripten_cancel_main_loop();
        loop->done();
        EM_ASM({ Module.slateFrameDone(-1); });
    } catch (const std::exception& e) {
        emscripten_cancel_main_loop();
        Fail(e.what());
    }
}
}  // namespace

bool FrameLoop::InPage() { return true; }

void FrameLoop::Run(std::function<bool()> frame, std::function<void()> done) {
    auto* loop = new Loop{std::move(frame), std::move(done)};  // lives as long as the page
    // 0: the browser's animation frames pace the loop; 1: main's own stack is left behind.
    emscripten_set_main_loop_arg(&Step, loop, 0, 1);
}
#else
bool FrameLoop::InPage() { return false; }

void FrameLoop::Run(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    done();
}
#endif

}  // namespace engine
