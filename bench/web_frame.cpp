// The cost of one frame while a web request waits on a server that answers only after 2 s,
// while HTTPS requests set up their TLS sessions, and while a large image decodes, against a
// frame with neither: transfers and decodes run off the frame thread, so all should cost
// about the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "../tests/support/ImageBytes.h"
#include "../tests/support/LoopbackServers.h"
#include "../tests/support/TlsServer.h"
#include "platform/services/ImageDecodeJob.h"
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
    int64_t over2ms = 0;  // a busy machine preempts some frames of any kind: compare with idle
    void Run() {
        const auto t0 = std::chrono::steady_clock::now();
        engine->RunFrame();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - t0;
        slowestMicros = std::max(slowestMicros, took.count());
        if (took.count() > 2000) ++over2ms;
    }
    void Report(benchmark::State& state) const {
        state.counters["slowest_frame_us"] = slowestMicros;
        state.counters["frames_over_2ms"] = static_cast<double>(over2ms);
    }
};

void BM_FrameIdle(benchmark::State& state) {
    Frames f;
    for (auto _ : state) f.Run();
    f.Report(state);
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
    f.Report(state);
}
BENCHMARK(BM_FrameWhileRequestWaits)->MinTime(3.0)->Unit(benchmark::kMicrosecond);

// Each request to the loopback TLS server loads the CA bundle, runs the key exchange and then
// refuses the self-signed certificate: all the set-up work a real HTTPS request does.
void BM_FrameDuringHttpsRequests(benchmark::State& state) {
    testsupport::TlsServer server;
    Frames f;
    std::shared_ptr<services::WebRequest> request;
    int finished = 0;
    std::string error;
    for (auto _ : state) {
        if (!request) request = services::WebRequest::Get(server.Url("/"));
        f.Run();
        if (request->isDone()) {
            error = request->error();
            request.reset();
            ++finished;
        }
    }
    state.counters["requests_finished"] = finished;
    state.counters["handshakes"] = server.handshakes();
    f.Report(state);
    state.SetLabel(error.substr(0, 60));
}
BENCHMARK(BM_FrameDuringHttpsRequests)->MinTime(3.0)->Unit(benchmark::kMicrosecond);

// A 4096x4096 PNG, the largest the cap lets through, decoded over and over.
void BM_FrameWhileALargeImageDecodes(benchmark::State& state) {
    const auto png = testsupport::BlackPng(4096, 4096);
    Frames f;
    std::shared_ptr<services::ImageDecodeJob> job;
    int decoded = 0;
    for (auto _ : state) {
        if (!job) job = services::ImageDecodeJob::Start(png, "big");
        f.Run();
        if (job->isDone()) {
            decoded += job->texture() ? 1 : 0;
            job.reset();
        }
    }
    state.counters["images_decoded"] = decoded;
    f.Report(state);
}
BENCHMARK(BM_FrameWhileALargeImageDecodes)->MinTime(3.0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
