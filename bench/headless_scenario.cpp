// The headless program against the wall clock: a 60-second drawing session (strokes, crayon
// changes, undos) must run far faster than real time, so tests and automation stay quick.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// Writes a script for a minute of drawing, runs the headless program on it as a separate process
// and reports how many times faster than real time it finished. The script is written once and
// replayed by each iteration. The time covers the whole command, process start and dump included,
// since std::system returns only when the command has ended.
std::filesystem::path WriteScenario(const std::filesystem::path& dir) {
    const char* crayons[] = {"RedColorButton", "BlueColorButton", "GreenColorButton", "OrangeColorButton",
                             "PurpleColorButton", "YellowColorButton"};
    std::ofstream s(dir / "scenario.script");
    // Each round is 61 + 2 + 2 + 10 frames at 60 fps: 75 frames = 1.25 s; 48 rounds = 60 s.
    for (int round = 0; round < 48; ++round) {
        const double a = round * 0.7;
        // The two ends mirror each other about (640, 360), so each drag passes through the centre
        // at a new angle: round 0 goes from (1040, 360) to (240, 360).
        const int x1 = 640 + static_cast<int>(400 * std::cos(a)), y1 = 360 + static_cast<int>(300 * std::sin(a));
        const int x2 = 640 - static_cast<int>(400 * std::cos(a)), y2 = 360 - static_cast<int>(300 * std::sin(a));
        s << "drag " << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2 << " 59\n";
        s << "tap " << crayons[round % 6] << "\n";
        // Rounds 4, 9, 14 and so on up to 44 undo, nine in all; the others wait two frames
        // instead, which keeps the rounds equally long.
        s << (round % 5 == 4 ? "tap UndoButton\n" : "frames 2\n");
        s << "frames 10\n";
    }
    return dir / "scenario.script";
}

void HeadlessSixtySeconds(benchmark::State& state) {
    char pattern[] = "/tmp/slate-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    const auto script = WriteScenario(dir);
    const std::string cmd = std::string(SLATE_PROGRAM) + " --headless --data-dir " + (dir / "data").string() +
                            " --script " + script.string() + " --dump " + (dir / "dump.json").string();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("the program failed");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    // Uses the last iteration's time: a run of 0.5 s gives 120.
    state.counters["x_real_time"] = 60.0 / seconds;
    std::filesystem::remove_all(dir);
}
BENCHMARK(HeadlessSixtySeconds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

BENCHMARK_MAIN();
