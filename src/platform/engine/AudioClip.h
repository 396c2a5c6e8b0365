#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// A sound resource: its resource path and the file behind it.
struct AudioClip {
    std::string name;  // the resource path it was loaded by
    std::filesystem::path file;

    // Null when there is no such resource.
    static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);
};

}  // namespace engine
