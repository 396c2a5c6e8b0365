/*
 * Sends pings from a coroutine to loopback UDP peers and checks the time reported and when it
 * arrives in game time. The helper starts the ping and runs frames until its callback has fired.
 * The cases are a refused datagram, an echo, a silent peer and malformed addresses.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/Errors.h"
#include "support/LoopbackServers.h"
#include "util/Util.h"
#include "web/WebWorld.h"

namespace {

struct PingRun {
    std::optional<float> result;
    double reportedAt = -1;
};

PingRun Ping(WebWorld& world, const std::string& address, float timeOut) {
    PingRun run;
    const double start = world.engine->time();
    // The callback writes to locals by reference, so it has to fire before this function returns.
    world.host->StartCoroutine(Util::ExecutePingCommand(address, timeOut, [&](float t) {
        run.result = t;
        run.reportedAt = world.engine->time() - start;
    }));
    EXPECT_TRUE(world.RunUntil([&] { return run.result.has_value(); }));
    return run;
}

}  // namespace

TEST(Ping, AnAnswerBeforeTheFirstWaitReportsZero) {
    WebWorld world;
    // On loopback the system refuses a datagram to a closed port while it is being sent.
    const auto run = Ping(world, testsupport::ClosedUdpAddress(), 0.5f);
    EXPECT_EQ(run.result, 0.0f);
    EXPECT_EQ(run.reportedAt, 0.0);
}

TEST(Ping, AnEchoReportsWithinTheFirstStep) {
    WebWorld world;
    testsupport::UdpPeer echo(true);
    const auto run = Ping(world, echo.Address(), 2.0f);
    ASSERT_TRUE(run.result);
    EXPECT_LT(*run.result, 2.0f);
    EXPECT_EQ(echo.received(), 1);
}

TEST(Ping, ASilentHostReportsTheTimeOutAfterFiveSteps) {
    WebWorld world;
    testsupport::UdpPeer silent(false);
    const auto run = Ping(world, silent.Address(), 0.5f);
    ASSERT_TRUE(run.result);
    EXPECT_NEAR(*run.result, 0.5f, 1e-5f);
    // Rounding may carry the sum slightly past the time-out, but a report below it would look like
    // an answer.
    EXPECT_GE(*run.result, 0.5f);
    // The coroutine resumes on frames, so the report may be one frame off.
    EXPECT_NEAR(run.reportedAt, 0.5, 1.0 / 60 + 1e-9);  // game time, not wall time
    EXPECT_EQ(silent.received(), 1);
}

TEST(Ping, OnlyNumericAddressesAreProbed) {
    WebWorld world;
    // A host name, port zero, a port that is no number, an unclosed bracket and nothing at all.
    for (const char* bad : {"example.org", "127.0.0.1:0", "127.0.0.1:x", "[::1", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(world.host->StartCoroutine(Util::ExecutePingCommand(bad, 0.5f, nullptr)), engine::ArgumentError);
    }
    // The brackets keep an IPv6 address apart from its port.
    EXPECT_NO_THROW(world.host->StartCoroutine(Util::ExecutePingCommand("[::1]:7", 0.1f, nullptr)));
}
