// The real program from the outside: start-up to the first presented frame (headless, and in a
// window on an Xvfb display of the benchmark's own), with and without a kept drawing, and the
// peak memory of a headless drawing of 100,000 points.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/DrawingStore.h"
#include "platform/engine/DataFolders.h"

// Starts the real program as a child process and measures it from outside: the time until it
// reports its first frame, its resident memory when idle, and its peak memory after a long
// drawing. Spawn() launches a child with its standard error on a pipe, ReadUntil() waits on that
// pipe for a line, and Reap() collects the child and its memory use. The window benchmarks also
// start an Xvfb server through the same helpers and pass its display name in the child's
// environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// mkdtemp fills in the X's in place, so pattern holds the real name afterwards; an empty path
// means failure.
std::filesystem::path TempDir(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("slate-bench-" + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// A started child. Reap() closes err and sets pid back to -1, so a second Reap() does nothing.
struct Run {
    pid_t pid = -1;
    int err = -1;  // its standard error
};

Run Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int fd3 = -1) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // These arrays only point into args and env, which must stay unchanged until posix_spawnp
    // returns.
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int p[2];
    Run r;
    if (pipe(p) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, p[0]);
    // Gives the child fd3 as its descriptor 3, the number Xvfb is told to write to.
    if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    if (posix_spawnp(&r.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) r.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end, or the pipe would never report end of file
    // after the child exits.
    close(p[1]);
    r.err = p[0];
    return r;
}

// Reads `fd` until a line containing `marker`, for at most `seconds`; the text read, or none.
std::optional<std::string> ReadUntil(int fd, const std::string& marker, double seconds) {
    std::string text;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        // The marker's line must be complete, so a number after it is not cut short. An empty
        // marker matches at once, which makes the first full line enough.
        if (auto at = text.find(marker); at != std::string::npos && text.find('\n', at) != std::string::npos)
            return text;
        // Waiting in slices of 100 ms lets the loop look at the deadline even when the child stays
        // silent.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[512];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    return std::nullopt;
}

// Waits for the child; its peak resident set in kB, or -1.
long Reap(Run& r, bool kill = false) {
    if (r.pid <= 0) return -1;
    if (kill) ::kill(r.pid, SIGTERM);
    int status = 0;
    rusage use{};
    // wait4 reports the usage of this one child, where getrusage would merge the children waited
    // for so far; Linux gives ru_maxrss in kB.
    wait4(r.pid, &status, 0, &use);
    // Closed only after the child has ended, since writing to a pipe without a reader would raise
    // SIGPIPE in it.
    close(r.err);
    r.pid = -1;
    return use.ru_maxrss;
}

double ReportedMs(const std::string& text) {
    const std::string marker = "first frame presented after ";
    const auto at = text.find(marker);
    // atof stops at the first character that is not part of a number, so "after 182.4 ms" gives
    // 182.4.
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + marker.size());
}

// A data folder whose slate keeps a drawing of `points` points: scribbles of 1,000 points
// across the board, as a child's, after one run of the program on it.
std::filesystem::path KeptDrawing(long points, std::filesystem::path dir = {}) {
    if (dir.empty()) dir = TempDir("kept");
    engine::DataFolders::SetWritable(dir);
    {
        auto& store = DrawingStore::Shared();
        for (long s = 0; s < points / 1000; ++s) {
            StoredStroke stroke;
            std::vector<engine::Vec3> line;
            for (int i = 0; i < 1000; ++i) {
                const float t = static_cast<float>(i) * 0.01f;
                line.push_back({-1.4f + std::fmod(t * 0.35f, 2.8f),
                                0.8f * std::sin(t * 1.7f + static_cast<float>(s)) * std::cos(t * 0.3f), 0});
            }
            stroke.points = std::move(line);
            stroke.color = {static_cast<float>(s % 3) / 2, static_cast<float>(s % 5) / 4, 0.8f, 1};
            stroke.width = 0.021f;
            store.AddStroke(std::move(stroke), {});
        }
        store.Flush();
    }
    DrawingStore::CloseShared();  // the program opens the folder as at any start
    if (points > 0) {
        // One start that shows the drawing and ends, as any run before leaves the folder: the
        // stroke layer's snapshot kept beside the drawings.
        Run r = Spawn({SLATE_PROGRAM, "--data-dir", dir.string(), "--headless", "--frames", "1", "--screenshot",
                       (dir / "first.png").string()},
                      {"SDL_AUDIODRIVER=dummy"});
        Reap(r);
        std::filesystem::remove(dir / "first.png");
    }
    return dir;
}

void Startup(benchmark::State& state, const std::vector<std::string>& flags, const std::vector<std::string>& env,
             std::filesystem::path dir = {}) {
    const bool fresh = dir.empty();
    if (fresh) dir = TempDir("start");
    std::vector<double> own, wall;
    for (auto _ : state) {
        std::vector<std::string> args{SLATE_PROGRAM, "--data-dir", dir.string()};
        args.insert(args.end(), flags.begin(), flags.end());
        std::vector<std::string> e{"TALLYHOP_STARTUP_REPORT=1", "SDL_AUDIODRIVER=dummy"};
        e.insert(e.end(), env.begin(), env.end());
        const auto t0 = Clock::now();
        Run r = Spawn(args, e);
        const auto text = ReadUntil(r.err, "first frame presented", 20);
        const auto t1 = Clock::now();
        Reap(r);
        if (!text) {
            state.SkipWithError("no first-frame line from the program");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        own.push_back(ReportedMs(*text));
    }
    double sum = 0;
    for (double v : own) sum += v;
    if (!own.empty()) state.counters["program_ms"] = sum / static_cast<double>(own.size());
    if (!wall.empty()) {  // the target is on the median; the time column is the mean
        std::sort(wall.begin(), wall.end());
        state.counters["median_ms"] = wall[wall.size() / 2];
    }
    if (fresh) std::filesystem::remove_all(dir);
}

void BM_StartupHeadless(benchmark::State& state) { Startup(state, {"--headless", "--frames", "1"}, {}); }
BENCHMARK(BM_StartupHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// An Xvfb display that lives as long as the benchmark program.
struct Display {
    Run server;
    std::string name;
    Display() {
        int p[2];
        if (pipe(p) != 0) return;
        // With -displayfd, Xvfb picks a free display number itself and writes it, with a newline,
        // to descriptor 3 once it is ready.
        server = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {}, p[1]);
        // With this copy closed, a server that dies early ends the read at once instead of using
        // up the 10 seconds.
        close(p[1]);
        // A reply of "99" and a newline becomes ":99". On failure the name stays empty, which the
        // benchmarks test for.
        if (auto n = ReadUntil(p[0], "", 10); n && server.pid > 0) name = ":" + n->substr(0, n->find('\n'));
        close(p[0]);
    }
    ~Display() { Reap(server, true); }
};

void BM_StartupWindowXvfb(benchmark::State& state) {
    static Display display;
    if (display.name.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    Startup(state, {"--frames", "1"}, {"DISPLAY=" + display.name});
}
BENCHMARK(BM_StartupWindowXvfb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void start_kept_window(benchmark::State& state) {
    static Display display;
    if (display.name.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const auto dir = KeptDrawing(state.range(0));
    Startup(state, {"--frames", "1"}, {"DISPLAY=" + display.name}, dir);
    std::filesystem::remove_all(dir);
}
BENCHMARK(start_kept_window)->Arg(0)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Start-up with the slate's drawing kept (N points), to the first frame that shows it.
void start_kept(benchmark::State& state) {
    const auto dir = KeptDrawing(state.range(0));
    Startup(state, {"--headless", "--frames", "1"}, {}, dir);
    std::filesystem::remove_all(dir);
}
BENCHMARK(start_kept)->Arg(0)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Idle memory: the window on Xvfb, its resident set (VmRSS) one second after the first frame,
// while it runs on with nothing to do.
long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

void BM_IdleResidentWindowXvfb(benchmark::State& state) {
    // A separate static from the one in BM_StartupWindowXvfb: when both benchmarks run there are
    // two servers, each with its own number.
    static Display display;
    if (display.name.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const auto dir = TempDir("idle");
    std::vector<double> mb;
    for (auto _ : state) {
        // At 60 frames a second, 600 frames last 10 s, so the program is still running when its
        // memory is read; Reap() then has to stop it.
        Run r = Spawn({SLATE_PROGRAM, "--data-dir", dir.string(), "--frames", "600"},
                      {"TALLYHOP_STARTUP_REPORT=1", "SDL_AUDIODRIVER=dummy", "DISPLAY=" + display.name});
        if (!ReadUntil(r.err, "first frame presented", 20)) {
            Reap(r, true);
            state.SkipWithError("no first-frame line from the program");
            break;
        }
        usleep(1000000);
        mb.push_back(static_cast<double>(ResidentKb(r.pid)) / 1024.0);
        Reap(r, true);
    }
    std::sort(mb.begin(), mb.end());
    if (!mb.empty()) state.counters["idle_rss_MB"] = mb[mb.size() / 2];
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IdleResidentWindowXvfb)->Unit(benchmark::kSecond)->Iterations(3);

// 100 strokes of 1000 points over the slate, one point a frame, then (with a picture) a
// screenshot so the renderer's layers count too.
void PeakMemory(benchmark::State& state, bool picture) {
    const auto dir = TempDir("mem");
    {
        std::ofstream script(dir / "draw.script");
        for (int s = 0; s < 100; ++s) {
            // The strokes start at heights 60 to 654, 6 pixels apart, and each falls by 3, so none
            // crosses the next.
            const int y = 60 + s * 6;
            script << "drag 150 " << y << " 1100 " << y + 3 << " 999\n";
        }
    }
    long kb = -1;
    for (auto _ : state) {
        std::vector<std::string> args{SLATE_PROGRAM, "--headless", "--data-dir", dir.string(), "--script",
                                      (dir / "draw.script").string(), "--dump", (dir / "dump.json").string()};
        if (picture) {
            args.push_back("--screenshot");
            args.push_back((dir / "shot.png").string());
        }
        Run r = Spawn(args, {});
        // The child would block on a full pipe if nobody read it. The marker is a control byte not
        // expected in the output, so reading goes on to end of file or 600 s.
        ReadUntil(r.err, "\x01", 600);  // drains standard error until the program ends
        kb = Reap(r);
    }
    // The points the canvas recorded, as the dump says.
    std::ifstream dump(dir / "dump.json");
    size_t points = 0;
    if (dump) {
        const auto recorded = nlohmann::json::parse(dump);
        // A key absent from the dump reads as null, which loops zero times, so the count stays 0
        // instead of failing.
        for (const auto& stroke : recorded["canvas"]["recorded"]) points += stroke["points"].size();
    }
    state.counters["peak_rss_MB"] = static_cast<double>(kb) / 1024.0;
    state.counters["points"] = static_cast<double>(points);
    std::filesystem::remove_all(dir);
}

void BM_PeakMemory100kPoints(benchmark::State& state) { PeakMemory(state, false); }
BENCHMARK(BM_PeakMemory100kPoints)->Unit(benchmark::kSecond)->Iterations(1);
void BM_PeakMemory100kPointsWithScreenshot(benchmark::State& state) { PeakMemory(state, true); }
BENCHMARK(BM_PeakMemory100kPointsWithScreenshot)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// `--kept-drawing DIR POINTS` only makes such a folder (bench/window-cpu.sh draws on it).
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--kept-drawing") == 0) {
        std::filesystem::create_directories(argv[2]);
        KeptDrawing(std::atol(argv[3]), argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
