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
};

}  // namespace engine
