#pragma once
#include <string>

namespace app {

// What the build knows about itself; its source is written by the build (cmake/BuildInfo.cmake).
class BuildInfo {
public:
    static const char* Version();  // the project's version, "1.0.0"
    static const char* Commit();   // the git commit built, short, "-dirty" when changed; empty outside git
    // "tallyhop-slate 1.0.0 (git 1fd60fb4de02)", or without the commit part.
    static std::string Text() {
        std::string text = std::string("tallyhop-slate ") + Version();
        if (*Commit()) text += std::string(" (git ") + Commit() + ")";
        return text;
    }
};

}  // namespace app
