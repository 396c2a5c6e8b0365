// The cost of one frame while a web request waits on a server that answers only after 2 s,
// against a frame with no request: transfers are pumped without blocking, so the two should
// cost about the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "../tests/support/LoopbackServers.h"
#include "platform/engine/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/WebRequest.h"
#include "util/Util.h"

namespace {

struct Frames {
    std::unique_ptr<engine::Engine> engine =
        std::make_unique<engine::Engine>(std::make_unique<headless::HeadlessBackend>(1280, 720, 60));
    engine::Component* host = engine->Create("Host")->AddComponent<engine::Component>();
    double slowestMicros = 0;
    void Run() {
        const auto t0 = std::chrono::steady_clock::now();
        engine->RunFrame();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - t0;
        slowestMicros = std::max(slowestMicros, took.count());
    }
};

void BM_FrameIdle(benchmark::State& state) {
    Frames f;
    for (auto _ : state) f.Run();
    state.counters["slowest_frame_us"] = f.slowestMicros;
}
BENCHMARK(BM_FrameIdle)->MinTime(1.0);

void BM_FrameWhileRequestWaits(benchmark::State& state) {
    testsupport::HttpServer server([](const testsupport::HttpRequest&) {
        return testsupport::HttpResponse{200, "late", "text/plain", 2.0};
    });
    Frames f;
    int answered = 0;
    bool waiting = false;
    auto start = [&] {
        waiting = true;
        f.host->StartCoroutine(Util::ExecuteGetCommand(server.Url("/slow"), [&](services::WebRequest*) {
            ++answered;
            waiting = false;
        }));
    };
    start();
    int64_t pendingFrames = 0;
    for (auto _ : state) {
        f.Run();
        if (waiting) ++pendingFrames;
        else start();  // always one request on its way
    }
    state.counters["frames_with_request_waiting"] = static_cast<double>(pendingFrames);
    state.counters["answers"] = answered;
    state.counters["slowest_frame_us"] = f.slowestMicros;
}
BENCHMARK(BM_FrameWhileRequestWaits)->MinTime(3.0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
