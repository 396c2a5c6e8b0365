#pragma once
#include <string>

namespace sdl {

// ALSA prints its own lines to standard error when a sound device cannot be opened (nine on a
// machine with no sound card), before SDL reports the failure. They are taken here instead,
// and the program's own "no sound" line says the last of them.
class AlsaMessages {
public:
    static void Capture();
    // The last line ALSA had to say since Capture, or "" when it said nothing.
    static std::string Last();
};

}  // namespace sdl
