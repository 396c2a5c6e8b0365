#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/WebSettings.h"

namespace services {

// One HTTP exchange. The transfer runs on the network's work queue, so no frame ever waits on a
// connection, a TLS handshake or a body; its result is handed over on the main thread by
// PumpAll, which every engine runs once per frame, so a request turns done only between
// frames. Once done, the request holds the status, the body and the error text; Dispose
// stops the transfer early (the destructor does it too).
class WebRequest {
public:
    using Headers = std::map<std::string, std::string>;

    // `maxBytes` caps the response body: a larger one fails with an error and no body.
    // Throws ArgumentError for a header name or value that holds a line break.
    static std::shared_ptr<WebRequest> Get(const std::string& url, long maxBytes = WebSettings::MAX_RESPONSE_BYTES);
    static std::shared_ptr<WebRequest> Post(const std::string& url, std::vector<uint8_t> body,
                                            const Headers& headers,
                                            long maxBytes = WebSettings::MAX_RESPONSE_BYTES);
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

    // Main thread: hands over the transfers that finished since the last call. Never waits.
    static void PumpAll();
    // Transfers started and not yet handed over or disposed.
    static int ActiveCount();

    // The URL as a log may show it: any user name and password blanked.
    static std::string Redacted(const std::string& url);

    struct Transfer;

private:
    WebRequest(std::string url, std::vector<uint8_t> body, const Headers& headers, bool post, long maxBytes);
    // What every backend refuses before it starts a transfer: a header with a line break, a cap that is not positive.
    static void CheckArguments(const std::string& url, const Headers& headers, long maxBytes);
    void Finish(Transfer& transfer);

    std::string url_;
    std::shared_ptr<Transfer> transfer_;
    std::vector<uint8_t> body_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
    bool disposed_ = false;
};

}  // namespace services
