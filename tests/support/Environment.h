/*
 * Replaces the named variables on construction and restores them on destruction, remembering an
 * absent variable as nullopt so that it is unset again, not left empty.
 */
#pragma once
// Sets environment variables for one test and puts them back after it.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

// nullopt unsets a variable.
class Environment {
public:
    explicit Environment(const std::map<std::string, std::optional<std::string>>& vars) {
        for (const auto& [name, value] : vars) {
            // The old text is copied before Set runs, since setenv may invalidate the pointer
            // getenv returned.
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            Set(name, value);
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) Set(name, value);
    }
    // A copy would restore the same variables a second time.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    static void Set(const std::string& name, const std::optional<std::string>& value) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace testsupport
