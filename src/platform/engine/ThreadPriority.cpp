#include "platform/engine/ThreadPriority.h"

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace engine {

void ThreadPriority::Background() {
#if defined(__linux__)
    // On Linux each thread has its own nice value; 0 names the calling thread. A failure
    // (a sandbox that forbids it) costs only this scheduling hint.
    (void)setpriority(PRIO_PROCESS, 0, 10);
#endif
}

}  // namespace engine
