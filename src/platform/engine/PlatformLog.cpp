/*
 * Keeps written lines in a process-wide list and echoes them to stderr, under one mutex so both
 * have the same order.
 */
#include "platform/engine/PlatformLog.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<std::string> g_lines;
}  // namespace

void PlatformLog::Write(const std::string& line) {
    std::lock_guard lock(g_mutex);
    g_lines.push_back(line);
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::vector<std::string> PlatformLog::Lines() {
    std::lock_guard lock(g_mutex);
    // The copy is made before the lock is released.
    return g_lines;
}

void PlatformLog::Clear() {
    std::lock_guard lock(g_mutex);
    g_lines.clear();
}

}  // namespace engine
