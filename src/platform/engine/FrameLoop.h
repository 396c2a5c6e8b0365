#pragma once
#include <functional>

namespace engine {

// The program's frame loop. On the desktop Run calls `frame` until it returns false, then
// `done`, and returns. In a browser the page must get control back after every frame: the
// browser's animation frames call `frame` instead, Run never returns, and what the callables
// hold must therefore live on the heap.
class FrameLoop {
public:
    static void Run(std::function<bool()> frame, std::function<void()> done);
    // True in a browser, where the page shows nothing until the first frame is done: start-up
    // work that the first screen does not show waits for the second.
    static bool InPage();
};

}  // namespace engine
