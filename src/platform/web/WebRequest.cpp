// The browser's web requests (emscripten's fetch API) behind the desktop's WebRequest: the
// page has no curl, and no threads to wait in. Transfers run in the browser and finish in its
// callbacks, between frames; PumpAll has nothing to advance.
#include "platform/services/WebRequest.h"

#include <emscripten/fetch.h>

#include <cstdio>
#include <set>

#include "platform/engine/Errors.h"
#include "platform/services/WebSettings.h"

namespace services {
namespace {
std::set<WebRequest*>& Active() {
    static std::set<WebRequest*> active;
    return active;
}

void CheckHeaderText(const std::string& text) {
    if (text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos)
        throw engine::ArgumentError("a request header holds a line break: '" + text + "'");
}
}  // namespace

struct WebRequest::Impl {
    emscripten_fetch_t* fetch = nullptr;
    std::vector<uint8_t> requestBody;  // the fetch reads it in place
    std::vector<std::string> headerText;
    std::vector<const char*> headerPointers;

    static void OnDone(emscripten_fetch_t* f) {
        auto* request = static_cast<WebRequest*>(f->userData);
        request->status_ = f->status;
        if (f->numBytes > 0)
            request->body_.assign(reinterpret_cast<const uint8_t*>(f->data),
                                  reinterpret_cast<const uint8_t*>(f->data) + f->numBytes);
        request->impl_->fetch = nullptr;
        emscripten_fetch_close(f);
        Active().erase(request);
        request->Finish(0);
    }
};

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    return std::shared_ptr<WebRequest>(new WebRequest(url, {}, {}, false));
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::vector<uint8_t> body,
                                             const Headers& headers) {
    return std::shared_ptr<WebRequest>(new WebRequest(url, std::move(body), headers, true));
}

WebRequest::WebRequest(std::string url, std::vector<uint8_t> body, const Headers& headers, bool post)
    : url_(std::move(url)), impl_(std::make_unique<Impl>()) {
    for (const auto& [name, value] : headers) {
        CheckHeaderText(name);
        CheckHeaderText(value);
        impl_->headerText.push_back(name);
        impl_->headerText.push_back(value);
    }
    for (const auto& text : impl_->headerText) impl_->headerPointers.push_back(text.c_str());
    impl_->headerPointers.push_back(nullptr);
    impl_->requestBody = std::move(body);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned>(WebSettings::TOTAL_TIMEOUT_MS);
    attr.userData = this;
    attr.onsuccess = &Impl::OnDone;
    attr.onerror = &Impl::OnDone;
    if (post) {
        attr.requestData = reinterpret_cast<const char*>(impl_->requestBody.data());
        attr.requestDataSize = impl_->requestBody.size();
        attr.requestHeaders = impl_->headerPointers.data();
    }
    impl_->fetch = emscripten_fetch(&attr, url_.c_str());
    if (!impl_->fetch) throw engine::InvalidOperationError("cannot start the web request for '" + url_ + "'");
    Active().insert(this);
}

WebRequest::~WebRequest() { Dispose(); }

void WebRequest::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    Active().erase(this);
    // Closing a running fetch aborts it; its callbacks do not run.
    if (impl_->fetch) emscripten_fetch_close(impl_->fetch);
    impl_->fetch = nullptr;
}

// The browser reports no transport detail: status 0 is a network failure (or a refused origin).
void WebRequest::Finish(int) {
    if (status_ == 0)
        error_ = "the request to '" + url_ + "' failed (network error or not allowed by the browser)";
    else if (status_ < 200 || status_ > 299)
        error_ = "HTTP " + std::to_string(status_);
    done_ = true;
}

void WebRequest::PumpAll() {}

int WebRequest::ActiveCount() { return static_cast<int>(Active().size()); }

}  // namespace services
