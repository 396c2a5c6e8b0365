#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "platform/services/CurlLibrary.h"
#include "platform/services/WebRequest.h"
#include "support/LoopbackServers.h"
#include "support/Memory.h"
#include "support/TlsServer.h"
#include "util/Util.h"
#include "web/WebWorld.h"

using testsupport::HttpRequest;
using testsupport::HttpResponse;
using testsupport::HttpServer;

namespace {

// What a callback saw, read while the request was still alive.
struct Seen {
    bool called = false;
    bool gotRequest = false;
    long status = 0;
    std::string text;
    std::string error;
    void Take(services::WebRequest* r) {
        called = true;
        gotRequest = r != nullptr;
        if (!r) return;
        EXPECT_TRUE(r->isDone());
        status = r->responseCode();
        text = r->text();
        error = r->error();
    }
};

class WebRequests : public ::testing::Test {
protected:
    void SetUp() override {
        Util::IsInternetReachable(true);
        Util::SetLogObserver([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        Util::SetLogObserver({});
        Util::IsInternetReachable(true);
    }
    std::vector<std::string> logs;
    WebWorld world;
};

}  // namespace

TEST_F(WebRequests, GetReachesServerAndCallbackReadsResponse) {
    HttpServer server([](const HttpRequest& r) { return HttpResponse{200, "hello " + r.target}; });
    Seen seen;
    world.host->StartCoroutine(Util::ExecuteGetCommand(server.Url("/a?b=1"), [&](auto* r) { seen.Take(r); }));
    ASSERT_TRUE(world.RunUntil([&] { return seen.called; }));
    EXPECT_TRUE(seen.gotRequest);
    EXPECT_EQ(seen.status, 200);
    EXPECT_EQ(seen.text, "hello /a?b=1");
    EXPECT_EQ(seen.error, "");
    const auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_FALSE(got[0].HasHeader("authorization"));
    EXPECT_EQ(services::WebRequest::ActiveCount(), 0);
}

TEST_F(WebRequests, JsonPostSendsBodyAndContentType) {
    HttpServer server;
    Seen seen;
    const std::string json = R"({"name":"Zoë","stars":3})";
    world.host->StartCoroutine(Util::ExecutePostCommand(server.Url("/save"), json, [&](auto* r) { seen.Take(r); }));
    ASSERT_TRUE(world.RunUntil([&] { return seen.called; }));
    EXPECT_EQ(seen.status, 200);
    const auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].target, "/save");
    EXPECT_EQ(got[0].Header("content-type"), "application/json");
    EXPECT_EQ(got[0].body, json);  // UTF-8 bytes as they are
}

TEST_F(WebRequests, BasicAuthPostSendsCredentialsAndNeverLogsThePassword) {
    struct Case {
        std::string user, password, expected;
    };
    const std::vector<Case> cases = {
        {"tally", "s3cret", "Basic dGFsbHk6czNjcmV0"},
        {"tally", "", "Basic dGFsbHk6"},        // the colon is sent without a password
        {"zo\xc3\xab", "pw", "Basic em8/OnB3"},  // outside ASCII becomes '?'
    };
    engine::PlatformLog::Clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + ":" + c.password);
        HttpServer server;
        Seen seen;
        world.host->StartCoroutine(Util::ExecutePostCommandWithBasicAuth(server.Url("/auth"), c.user, c.password,
                                                                         "{}", [&](auto* r) { seen.Take(r); }));
        ASSERT_TRUE(world.RunUntil([&] { return seen.called; }));
        const auto got = server.Requests();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].Header("authorization"), c.expected);
        EXPECT_EQ(got[0].Header("content-type"), "application/json");
        EXPECT_EQ(got[0].body, "{}");
        ASSERT_FALSE(logs.empty());
        EXPECT_NE(logs.back().find(c.user), std::string::npos);
    }
    for (const auto& line : logs) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    for (const auto& line : engine::PlatformLog::Lines()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(WebRequests, FailuresStillReachTheCallbackWithTheirError) {
    HttpServer server([](const HttpRequest&) { return HttpResponse{500, "broken"}; });
    Seen status, refused;
    world.host->StartCoroutine(Util::ExecuteGetCommand(server.Url("/x"), [&](auto* r) { status.Take(r); }));
    world.host->StartCoroutine(
        Util::ExecutePostCommand(HttpServer::ClosedUrl(), "{}", [&](auto* r) { refused.Take(r); }));
    ASSERT_TRUE(world.RunUntil([&] { return status.called && refused.called; }));
    EXPECT_TRUE(status.gotRequest);
    EXPECT_EQ(status.status, 500);
    EXPECT_EQ(status.text, "broken");
    EXPECT_EQ(status.error, "HTTP 500");
    EXPECT_TRUE(refused.gotRequest);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());
}

TEST_F(WebRequests, UnreachableInternetAnswersGetAtOnceButStillSendsPost) {
    HttpServer server;
    Util::IsInternetReachable(false);
    Seen get, post;
    world.host->StartCoroutine(Util::ExecuteGetCommand(server.Url("/get"), [&](auto* r) { get.Take(r); }));
    EXPECT_TRUE(get.called);  // before any frame ran
    EXPECT_FALSE(get.gotRequest);
    world.host->StartCoroutine(Util::ExecutePostCommand(server.Url("/post"), "{}", [&](auto* r) { post.Take(r); }));
    ASSERT_TRUE(world.RunUntil([&] { return post.called; }));
    EXPECT_EQ(post.status, 200);
    const auto got = server.Requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].target, "/post");
}

TEST_F(WebRequests, NullCallbackRunsTheSameWay) {
    HttpServer server;
    world.host->StartCoroutine(Util::ExecuteGetCommand(server.Url("/quiet"), nullptr));
    ASSERT_TRUE(world.RunUntil([&] { return server.Requests().size() == 1 && services::WebRequest::ActiveCount() == 0; }));
}

TEST_F(WebRequests, RequestNumbersFollowTheStartOrderOfAnyKind) {
    HttpServer server;
    const int32_t before = Util::GetRequestNumber();
    world.host->StartCoroutine(Util::ExecutePostCommand(server.Url("/1"), "{}", nullptr));
    world.host->StartCoroutine(Util::ExecuteGetCommand(server.Url("/2"), nullptr));
    world.host->StartCoroutine(Util::ExecutePostCommandWithBasicAuth(server.Url("/3"), "u", "p", "{}", nullptr));
    std::vector<std::string> numbered;
    const std::regex line(R"(\[HTTP (GET|POST)\] Request (\d+) (\S+).*)");
    for (const auto& l : logs) {
        std::smatch m;
        if (std::regex_match(l, m, line)) numbered.push_back(m[2].str() + " " + m[3].str());
    }
    EXPECT_EQ(numbered, (std::vector<std::string>{std::to_string(before + 1) + " " + server.Url("/1"),
                                                  std::to_string(before + 2) + " " + server.Url("/2"),
                                                  std::to_string(before + 3) + " " + server.Url("/3")}));
    ASSERT_TRUE(world.RunUntil([&] { return services::WebRequest::ActiveCount() == 0; }));
}

TEST(RequestNumbers, StayUniqueAcrossThreads) {
    std::vector<std::vector<int32_t>> taken(4);
    std::vector<std::thread> threads;
    for (auto& list : taken)
        threads.emplace_back([&list] {
            for (int i = 0; i < 2000; ++i) list.push_back(Util::GetRequestNumber());
        });
    for (auto& t : threads) t.join();
    std::set<int32_t> all;
    for (const auto& list : taken) {
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), 8000u);
}

TEST_F(WebRequests, StoppingTheRoutineWhileItWaitsReleasesTheRequest) {
    HttpServer server([](const HttpRequest&) { return HttpResponse{200, "late", "text/plain", 5}; });
    bool called = false;
    auto* owner = world.engine->Create("Owner")->AddComponent<engine::Component>();
    owner->StartCoroutine(Util::ExecuteGetCommand(server.Url("/slow"), [&](auto*) { called = true; }));
    ASSERT_TRUE(world.RunUntil([&] { return server.Requests().size() == 1; }));
    EXPECT_EQ(services::WebRequest::ActiveCount(), 1);
    world.engine->Destroy(owner->gameObject());
    world.Frames(2);
    EXPECT_EQ(services::WebRequest::ActiveCount(), 0);
    EXPECT_FALSE(called);
}

TEST_F(WebRequests, AnErrorInTheCallbackIsLoggedWithItsOwnerAndTheFramesGoOn) {
    HttpServer server;
    engine::PlatformLog::Clear();
    world.host->StartCoroutine(Util::ExecuteGetCommand(server.Url("/boom"), [](auto*) {
        throw engine::InvalidOperationError("callback failed");
    }));
    auto logged = [] {
        for (const auto& line : engine::PlatformLog::Lines())
            if (line.find("callback failed; the component is switched off") != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(world.RunUntil(logged));
    EXPECT_FALSE(world.host->enabled());
    EXPECT_EQ(services::WebRequest::ActiveCount(), 0);
}

TEST(WebRequestHeaders, LineBreaksInHeadersAreRefused) {
    EXPECT_THROW(services::WebRequest::Post("http://127.0.0.1:9/", {}, {{"X-Name", "a\r\nInjected: 1"}}),
                 engine::ArgumentError);
    EXPECT_THROW(services::WebRequest::Post("http://127.0.0.1:9/", {}, {{"X\nName", "a"}}), engine::ArgumentError);
    EXPECT_EQ(services::WebRequest::ActiveCount(), 0);
}

TEST_F(WebRequests, FramesKeepRunningWhileAResponseIsOnItsWay) {
    HttpServer server([](const HttpRequest&) { return HttpResponse{200, "slow answer", "text/plain", 1.0}; });
    Seen seen;
    world.host->StartCoroutine(Util::ExecuteGetCommand(server.Url("/slow"), [&](auto* r) { seen.Take(r); }));
    const long long startFrame = world.engine->frameCount();
    ASSERT_TRUE(world.RunUntil([&] { return server.Requests().size() == 1; }));
    long long framesWhileWaiting = 0;
    ASSERT_TRUE(world.RunUntil([&] {
        if (!seen.called) framesWhileWaiting = world.engine->frameCount() - startFrame;
        return seen.called;
    }));
    EXPECT_GT(framesWhileWaiting, 10);
    EXPECT_EQ(seen.text, "slow answer");
}

// A slow answer holds up no other transfer: one started after it lands first, and each
// reaches its own request.
TEST_F(WebRequests, ASlowTransferHoldsUpNoOther) {
    HttpServer server([](const HttpRequest& r) {
        return HttpResponse{200, "answer to " + r.target, "text/plain", r.target == "/slow" ? 1.0 : 0.0};
    });
    auto slow = services::WebRequest::Get(server.Url("/slow"));
    ASSERT_TRUE(world.RunUntil([&] { return server.Requests().size() == 1; }));
    auto fast = services::WebRequest::Get(server.Url("/fast"));
    ASSERT_TRUE(world.RunUntil([&] { return fast->isDone(); }));
    EXPECT_FALSE(slow->isDone());
    EXPECT_EQ(fast->text(), "answer to /fast");
    EXPECT_EQ(services::WebRequest::ActiveCount(), 1);
    ASSERT_TRUE(world.RunUntil([&] { return slow->isDone(); }));
    EXPECT_EQ(slow->text(), "answer to /slow");
    EXPECT_EQ(services::WebRequest::ActiveCount(), 0);
}

TEST_F(WebRequests, ABodyBeyondItsCapFailsWithNoBodyAndLittleMemory) {
    constexpr long cap = 1 << 20;
    const std::string chunk(256 * 1024, 'x');
    struct Case {
        const char* what;
        size_t chunks;
        bool sendLength;
        bool fits;
    } cases[] = {
        {"exactly the cap, announced", 4, true, true},
        {"exactly the cap, not announced", 4, false, true},
        {"one chunk over, announced", 5, true, false},
        {"64 MB, not announced", 256, false, false},
        {"64 MB, announced", 256, true, false},
    };
    services::CurlLibrary::Get();  // the library's own pages are not the body's
    for (const auto& c : cases) {
        HttpServer server([&](const HttpRequest&) {
            HttpResponse r{200, chunk, "application/octet-stream"};
            r.repeat = c.chunks;
            r.sendLength = c.sendLength;
            return r;
        });
        ASSERT_TRUE(testsupport::ResetPeak());
        const long before = testsupport::StatusKb("VmRSS");
        auto request = services::WebRequest::Get(server.Url("/big"), cap);
        ASSERT_TRUE(world.RunUntil([&] { return request->isDone(); })) << c.what;
        const long grown = testsupport::StatusKb("VmHWM") - before;
        EXPECT_EQ(request->isSuccess(), c.fits) << c.what << ": " << request->error();
        if (c.fits) {
            EXPECT_EQ(request->data().size(), static_cast<size_t>(cap)) << c.what;
        } else {
            EXPECT_TRUE(request->data().empty()) << c.what;
            EXPECT_NE(request->error().find("larger than the cap of 1048576 bytes"), std::string::npos)
                << c.what << ": " << request->error();
        }
        // The body is held up to the cap and no further (a vector may double once past it).
        if (testsupport::kPeakMemoryIsMeaningful) {
            EXPECT_LT(grown, 4 * cap / 1024) << c.what << " grew the peak memory by " << grown << " kB";
        }
    }
}

TEST(WebRequestUrls, UserInformationIsBlankedForLogs) {
    struct Case {
        const char* url;
        const char* shown;
    } cases[] = {
        {"https://user:secret@example.org/a?b=c", "https://***@example.org/a?b=c"},
        {"http://user@example.org", "http://***@example.org"},
        {"https://u:p@ss:word@example.org:8443/x", "https://***@example.org:8443/x"},
        {"user:secret@example.org/path", "***@example.org/path"},
        {"https://example.org/a@b", "https://example.org/a@b"},
        {"https://example.org?mail=a@b", "https://example.org?mail=a@b"},
        {"https://example.org/", "https://example.org/"},
    };
    for (const auto& c : cases) EXPECT_EQ(services::WebRequest::Redacted(c.url), c.shown) << c.url;
}

TEST_F(WebRequests, RequestLinesNeverShowUserInformation) {
    HttpServer server;
    std::string url = server.Url("/x");
    url.insert(url.find("://") + 3, "ann:hunter2@");
    world.host->StartCoroutine(Util::ExecuteGetCommand(url, nullptr));
    world.host->StartCoroutine(Util::ExecutePostCommand(url, "{}", nullptr));
    world.host->StartCoroutine(Util::ExecutePostCommandWithBasicAuth(url, "bob", "pw", "{}", nullptr));
    ASSERT_TRUE(world.RunUntil([&] { return server.Requests().size() == 3 && services::WebRequest::ActiveCount() == 0; }));
    ASSERT_EQ(logs.size(), 3u);
    for (const auto& line : logs) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("ann"), std::string::npos) << line;
        EXPECT_NE(line.find("***@127.0.0.1"), std::string::npos) << line;
    }
}

TEST_F(WebRequests, AnHttpsServerWithAnUntrustedCertificateIsRefused) {
    testsupport::TlsServer server;
    auto request = services::WebRequest::Get(server.Url("/"));
    ASSERT_TRUE(world.RunUntil([&] { return request->isDone(); }));
    EXPECT_FALSE(request->isSuccess());
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
    EXPECT_TRUE(request->data().empty());
    EXPECT_EQ(server.handshakes(), 0);
}
