#pragma once
// Runs the real program in a fresh data folder and reads back what it wrote.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"

namespace testsupport {

using TempDir = ::TempFolder;

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command line (standard error included in the output).
inline RunResult RunCommand(const std::string& commandLine) {
    RunResult r;
    const std::string cmd = commandLine + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A run that hangs is stopped after a minute and reports exit code 124.
inline RunResult RunProgram(const std::string& args) {
    return RunCommand("timeout 60 " + Quote(SLATE_PROGRAM) + " " + args);
}

// Runs a headless script in `data` and returns the dump.
inline nlohmann::json RunScript(const TempDir& data, const std::string& script, RunResult* result = nullptr,
                                const std::string& extraArgs = "") {
    const auto scriptFile = data / "script.txt";
    const auto dumpFile = data / "dump.json";
    std::filesystem::remove(dumpFile);
    std::ofstream(scriptFile) << script;
    auto r = RunProgram("--headless --data-dir " + Quote(data.Path().string()) + " --script " +
                        Quote(scriptFile.string()) + " --dump " + Quote(dumpFile.string()) + " " + extraArgs);
    if (result) *result = r;
    std::ifstream in(dumpFile);
    if (!in) return nullptr;
    return nlohmann::json::parse(in);
}

}  // namespace testsupport
