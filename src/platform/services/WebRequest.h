#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace services {

// One HTTP exchange, run without blocking: transfers advance only when PumpAll runs, which
// every engine does once per frame. Once done, the request holds the status, the body and
// the error text; Dispose frees the connection early (the destructor does it too).
class WebRequest {
public:
    using Headers = std::map<std::string, std::string>;

    // Throws ArgumentError for a header name or value that holds a line break.
    static std::shared_ptr<WebRequest> Get(const std::string& url);
    static std::shared_ptr<WebRequest> Post(const std::string& url, std::vector<uint8_t> body,
                                            const Headers& headers);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // The HTTP status; 0 when no response came.
    long responseCode() const { return status_; }
    // Empty on success; the transport failure, or "HTTP <status>" for an error status.
    const std::string& error() const { return error_; }
    // Done with a 2xx status and no transport failure.
    bool isSuccess() const { return done_ && error_.empty(); }
    const std::vector<uint8_t>& data() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }

    void Dispose();
    bool isDisposed() const { return disposed_; }

    // Advances every transfer without waiting and completes the finished ones.
    static void PumpAll();
    // Transfers started and not yet finished or disposed.
    static int ActiveCount();

private:
    struct Impl;
    WebRequest(std::string url, std::vector<uint8_t> body, const Headers& headers, bool post);
    void Finish(int curlCode);

    std::string url_;
    std::unique_ptr<Impl> impl_;
    std::vector<uint8_t> body_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
    bool disposed_ = false;
};

}  // namespace services
