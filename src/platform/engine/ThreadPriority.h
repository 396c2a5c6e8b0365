#pragma once

namespace engine {

// Worker threads (network, image decoding) yield the processor to the frame thread: on a busy
// machine the scheduler then preempts a frame for them less often.
class ThreadPriority {
public:
    // Lowers the calling thread's priority; where the system cannot, it stays as it was.
    static void Background();
};

}  // namespace engine
