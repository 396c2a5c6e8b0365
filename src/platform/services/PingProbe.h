#pragma once
#include <string>

namespace services {

// A reachability probe that needs no privileges: one UDP datagram to the echo port of a numeric
// address, checked without waiting. The host has answered when its echo comes back, or when
// it reports the port closed (an ICMP port-unreachable: the host is up, it just runs no echo
// service). A host that stays silent, or a network that cannot reach it, never answers.
class PingProbe {
public:
    static constexpr int ECHO_PORT = 7;

    // "192.0.2.1", "192.0.2.1:9", "::1" or "[::1]:9"; names are not resolved (that would block).
    // Throws ArgumentError for any other address.
    explicit PingProbe(const std::string& address);
    ~PingProbe();
    PingProbe(const PingProbe&) = delete;
    PingProbe& operator=(const PingProbe&) = delete;

    const std::string& address() const { return address_; }
    bool isDone();

private:
    std::string address_;
    int socket_ = -1;
    bool done_ = false;
};

}  // namespace services
