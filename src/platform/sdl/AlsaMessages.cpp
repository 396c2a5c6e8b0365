/*
 * Replaces ALSA's error handler with one that formats each message and keeps just the latest,
 * under a mutex, for Last to return. Without SLATE_ALSA, Capture does nothing and Last stays
 * empty.
 */
#include "platform/sdl/AlsaMessages.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#if SLATE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace sdl {
namespace {
std::mutex& Guard() {
    static std::mutex m;
    return m;
}
std::string& Kept() {
    static std::string last;
    return last;
}

#if SLATE_ALSA
// SDL's sound thread may open the device too.
void Take(const char*, int, const char* function, int, const char* format, ...) {
    // Longer messages are cut to 511 characters plus the terminator.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const std::lock_guard lock(Guard());
    Kept() = std::string(function ? function : "") + (function ? ": " : "") + text;
}
#endif
}  // namespace

void AlsaMessages::Capture() {
#if SLATE_ALSA
    snd_lib_error_set_handler(Take);
#endif
}

std::string AlsaMessages::Last() {
    const std::lock_guard lock(Guard());
    return Kept();
}

}  // namespace sdl
