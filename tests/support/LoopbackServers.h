/*
 * Runs small network peers on background threads so that client code can be tested over real
 * sockets. BoundSocket opens the sockets for both kinds. HttpServer accepts on one thread and
 * hands each connection to a worker, which reads a request, records it, asks the handler for a
 * response, sends that and closes. One mutex guards the stop flag, the workers and the recorded
 * requests. UdpPeer does its work in a single polling loop and shares only atomics with its owner.
 * Both destructors signal their threads and join them before closing the socket.
 */
#pragma once
// Real servers on 127.0.0.1, each on a port the system picks: a small threaded HTTP/1.1 server
// that records what it was sent, and UDP peers that echo or stay silent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Returns a descriptor the caller must close and sets port to the one assigned; throws if the
// socket cannot be opened or bound.
inline int BoundSocket(int type, uint16_t& port) {
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, so tests running side by side do not collide;
    // getsockname then tells which it was.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

struct HttpRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    // A missing header and an empty one both give an empty string; HasHeader tells them apart.
    std::string Header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
    bool HasHeader(const std::string& lowerName) const { return headers.count(lowerName) != 0; }
};

struct HttpResponse {
    int status = 200;
    std::string body = "ok";
    std::string contentType = "text/plain";
    double delaySeconds = 0;  // before answering
    size_t repeat = 1;        // the body is sent this many times over, never held whole
    bool sendLength = true;   // without Content-Length the body ends when the connection closes
};

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit HttpServer(Handler handler = {}) : handler_(std::move(handler)) {
        listen_ = BoundSocket(SOCK_STREAM, port_);
        ::listen(listen_, 16);
        // Started in the constructor's body, once all members exist: the loop uses the mutex and
        // the worker list, which are declared after the thread.
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    ~HttpServer() {
        {
            // The flag is set before the listening socket is shut down, so the accept loop sees it
            // when the failed accept wakes it.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        ::shutdown(listen_, SHUT_RDWR);
        // With the acceptor gone no worker can be added, so the list taken below is complete.
        acceptor_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            // The threads are moved out and joined without the lock, because a worker still needs
            // it to record its request or to leave its delay.
            workers.swap(workers_);
        }
        for (auto& w : workers) w.join();
        ::close(listen_);
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    uint16_t port() const { return port_; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // An address where nothing listens: connections to it are refused.
    static std::string ClosedUrl() {
        // Binding and closing at once yields a port number that was free a moment ago.
        uint16_t port = 0;
        const int fd = BoundSocket(SOCK_STREAM, port);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(port) + "/";
    }
    std::vector<HttpRequest> Requests() const {
        // Returns a copy, since workers may still be adding requests.
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void AcceptLoop() {
        for (;;) {
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            // Taken after accept, which can block for long. Checking the flag and adding the
            // worker under one lock keeps a connection that arrives during shutdown from being
            // served.
            std::lock_guard lock(mutex_);
            if (stop_) {
                if (fd >= 0) ::close(fd);
                return;
            }
            if (fd < 0) continue;
            // Finished threads stay in the list until the destructor joins them.
            workers_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    static bool ReadRequest(int fd, HttpRequest& req) {
        std::string data;
        char buf[4096];
        size_t headerEnd;
        // TCP may deliver the headers in pieces, so the search runs over all the data gathered so
        // far. A peer that closes early makes the request fail, and it is not recorded.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, static_cast<size_t>(n));
        }
        const std::string head = data.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t sp1 = requestLine.find(' ');
        // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4
        // on: "/a".
        const size_t sp2 = requestLine.find(' ', sp1 + 1);
        req.method = requestLine.substr(0, sp1);
        req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            const std::string line = head.substr(pos, end - pos);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                size_t v = colon + 1;
                while (v < line.size() && line[v] == ' ') ++v;
                // A header sent twice keeps its last value.
                req.headers[name] = line.substr(v);
            }
            pos = end + 2;
        }
        // The last read may have gone past the blank line, so those bytes begin the body and count
        // towards its length.
        req.body = data.substr(headerEnd + 4);
        const size_t length = req.HasHeader("content-length") ? std::stoul(req.Header("content-length")) : 0;
        while (req.body.size() < length) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            req.body.append(buf, static_cast<size_t>(n));
        }
        return true;
    }

    // False once the peer has gone.
    static bool SendAll(int fd, const std::string& out) {
        size_t sent = 0;
        while (sent < out.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would
            // end the test process. send may also take only part of the data, hence the loop.
            const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    void Serve(int fd) {
        HttpRequest req;
        if (ReadRequest(fd, req)) {
            {
                // Recorded before the handler and the delay, so a test can see a request that has
                // not been answered yet.
                std::lock_guard lock(mutex_);
                requests_.push_back(req);
            }
            // The handler runs on the worker thread without the lock, so simultaneous requests can
            // enter it together, and any state it shares needs its own guard.
            HttpResponse res = handler_ ? handler_(req) : HttpResponse{};
            bool stopped = false;
            if (res.delaySeconds > 0) {
                std::unique_lock lock(mutex_);
                // True means the server is stopping, and the connection closes unanswered; a
                // timeout gives false and the answer goes out. Destruction therefore need not sit
                // out a long delay.
                stopped = wake_.wait_for(lock, std::chrono::duration<double>(res.delaySeconds),
                                         [this] { return stop_; });
            }
            if (!stopped) {
                // Counts all repeats: "ok" sent 3 times announces 6.
                const std::string length =
                    res.sendLength ? "\r\nContent-Length: " + std::to_string(res.body.size() * res.repeat) : "";
                const std::string head = "HTTP/1.1 " + std::to_string(res.status) +
                                         " Status\r\nContent-Type: " + res.contentType + length +
                                         "\r\nConnection: close\r\n\r\n";
                bool open = SendAll(fd, head);
                // Stops repeating once the peer has gone.
                for (size_t i = 0; i < res.repeat && open; ++i) open = SendAll(fd, res.body);
            }
        }
        ::close(fd);
    }

    Handler handler_;
    int listen_ = -1;
    uint16_t port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::vector<std::thread> workers_;
    std::vector<HttpRequest> requests_;
};

// A UDP peer on loopback that either echoes every datagram or reads and never answers; while
// its port is open the system sends no port-unreachable report either.
class UdpPeer {
public:
    explicit UdpPeer(bool echo) : echo_(echo) {
        fd_ = BoundSocket(SOCK_DGRAM, port_);
        thread_ = std::thread([this] { Loop(); });
    }
    ~UdpPeer() {
        // The loop uses the socket until it ends, so the close must follow the join.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    int received() const { return received_; }

private:
    void Loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit lets the loop notice stop_ even when no datagram comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[1024];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) continue;
            // Counted before the echo goes out, so a client that has its reply finds the datagram
            // already in received().
            ++received_;
            if (echo_)
                ::sendto(fd_, buf, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }

    bool echo_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> received_{0};
    std::thread thread_;
};

// A loopback UDP port with nobody on it: probes to it are refused by the system at once.
inline std::string ClosedUdpAddress() {
    uint16_t port = 0;
    const int fd = BoundSocket(SOCK_DGRAM, port);
    ::close(fd);
    return "127.0.0.1:" + std::to_string(port);
}

}  // namespace testsupport
