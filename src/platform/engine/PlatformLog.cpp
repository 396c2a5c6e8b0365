/*
 * Both writers funnel into one function that stores a line and prints it under a single lock, so
 * the kept order matches the printed order across threads.
 */
#include "platform/engine/PlatformLog.h"

#include <cstdio>
#include <mutex>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {
namespace {
std::mutex g_mutex;
// Grows with every line until Clear; nothing here trims it.
std::vector<std::string> g_lines;

enum class Kind { Line, Warning };

void Put(Kind kind, const std::string& line) {
    std::lock_guard lock(g_mutex);
    g_lines.push_back(line);
#ifdef __EMSCRIPTEN__
    // The page sends standard error to console.error, kept for failures of the runtime.
    if (kind == Kind::Warning)
        emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "%s", line.c_str());
    else
        std::printf("%s\n", line.c_str());
#else
    (void)kind;
    // The line is passed as an argument, not as the format, so a text like "50% done" prints
    // unchanged.
    std::fprintf(stderr, "%s\n", line.c_str());
#endif
}
}  // namespace

void PlatformLog::Write(const std::string& line) { Put(Kind::Line, line); }

void PlatformLog::Warn(const std::string& line) { Put(Kind::Warning, line); }

std::vector<std::string> PlatformLog::Lines() {
    std::lock_guard lock(g_mutex);
    // The copy is made before the lock is released, so callers can walk it while other threads
    // append.
    return g_lines;
}

void PlatformLog::Clear() {
    std::lock_guard lock(g_mutex);
    g_lines.clear();
}

}  // namespace engine
