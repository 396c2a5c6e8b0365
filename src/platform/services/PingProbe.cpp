/*
 * Sends one small UDP datagram to a numeric address and later polls the socket for a sign of life.
 * The constructor parses the address, opens and connects the socket and sends; isDone then makes
 * one non-blocking read per call until something comes back. A bad address or a socket that cannot
 * be opened throws, while a failed connect or send is dropped and the probe simply stays not done.
 */
#include "platform/services/PingProbe.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/Errors.h"

namespace services {
namespace {

struct Target {
    sockaddr_storage addr{};
    socklen_t length = 0;
};

int ParsePort(const std::string& text, const std::string& address) {
    // Five digits at most keep stoi from overflowing: "99999" still converts and is refused by the
    // range check below, as is "0".
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        throw engine::ArgumentError("bad port in ping address '" + address + "'");
    const int port = std::stoi(text);
    if (port < 1 || port > 65535) throw engine::ArgumentError("bad port in ping address '" + address + "'");
    return port;
}

Target Parse(const std::string& address) {
    std::string host = address;
    int port = PingProbe::ECHO_PORT;
    // In "[::1]:9" the bracket closes at index 4, so the host is "::1" and the rest ":9" gives
    // port 9. "[::1]" leaves an empty rest and keeps port 7.
    if (!address.empty() && address.front() == '[') {
        const auto close = address.find(']');
        if (close == std::string::npos) throw engine::ArgumentError("bad ping address '" + address + "'");
        host = address.substr(1, close - 1);
        const std::string rest = address.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') throw engine::ArgumentError("bad ping address '" + address + "'");
            port = ParsePort(rest.substr(1), address);
        }
    } else if (std::count(address.begin(), address.end(), ':') == 1) {
        // Exactly one colon can only separate a host from a port, as an IPv6 address has at least
        // two; "::1" therefore stays whole.
        const auto colon = address.find(':');
        host = address.substr(0, colon);
        port = ParsePort(address.substr(colon + 1), address);
    }
    Target t;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&t.addr);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&t.addr);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        t.length = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        t.length = sizeof(sockaddr_in6);
    } else {
        throw engine::ArgumentError("the ping address '" + address + "' is not a numeric IPv4 or IPv6 address");
    }
    return t;
}

}  // namespace

PingProbe::PingProbe(const std::string& address) : address_(address) {
    const Target target = Parse(address);
    socket_ = ::socket(target.addr.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        throw engine::IOError("cannot open a socket to ping '" + address + "': " + std::strerror(errno));
    // A connected datagram socket is told of the port-unreachable answer; connect() only
    // records the peer and never waits.
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&target.addr), target.length) != 0) return;
    // The size less one leaves out the terminating zero, so 13 bytes go out.
    static const char kPayload[] = "tallyhop-ping";
    (void)::send(socket_, kPayload, sizeof kPayload - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
}

PingProbe::~PingProbe() {
    if (socket_ >= 0) ::close(socket_);
}

bool PingProbe::isDone() {
    if (done_ || socket_ < 0) return done_;
    char buffer[512];
    const ssize_t n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
    // Any datagram counts, even an empty one. Other errors, such as nothing having arrived yet,
    // leave the flag unset so that the next call reads again.
    if (n >= 0 || errno == ECONNREFUSED) done_ = true;
    return done_;
}

}  // namespace services
