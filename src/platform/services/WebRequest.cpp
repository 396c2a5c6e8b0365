#include "platform/services/WebRequest.h"

#include <curl/curl.h>

#include <mutex>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/services/WebSettings.h"

namespace services {
namespace {

// The one multi handle of the process; the engine's frame service pumps it.
struct Multi {
    std::mutex mutex;
    CURLM* handle = nullptr;
    std::set<WebRequest*> active;
};

Multi& TheMulti() {
    static Multi* multi = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        auto* m = new Multi();  // lives to the end of the process
        m->handle = curl_multi_init();
        engine::Engine::AddFrameService([] { WebRequest::PumpAll(); });
        return m;
    }();
    return *multi;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<uint8_t>*>(user);
    const size_t n = size * count;
    body->insert(body->end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
    return n;
}

void CheckHeaderText(const std::string& text) {
    if (text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos)
        throw engine::ArgumentError("a request header holds a line break: '" + text + "'");
}

}  // namespace

struct WebRequest::Impl {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<uint8_t> requestBody;  // curl reads it in place
    char errorText[CURL_ERROR_SIZE] = {};
    bool inMulti = false;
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
    }
    Multi& multi = TheMulti();
    CURL* e = curl_easy_init();
    if (!e) throw engine::InvalidOperationError("cannot create a web request for '" + url_ + "'");
    impl_->easy = e;
    impl_->requestBody = std::move(body);
    curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Request headers (the Authorization header among them) must never reach any output.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, WebSettings::CONNECT_TIMEOUT_MS);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, WebSettings::TOTAL_TIMEOUT_MS);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, impl_->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &body_);
    curl_easy_setopt(e, CURLOPT_PRIVATE, this);
    if (post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, impl_->requestBody.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(impl_->requestBody.size()));
        // No "Expect: 100-continue" round trip: the body goes at once.
        impl_->headers = curl_slist_append(impl_->headers, "Expect:");
        for (const auto& [name, value] : headers)
            impl_->headers = curl_slist_append(impl_->headers, (name + ": " + value).c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, impl_->headers);
    }
    std::lock_guard lock(multi.mutex);
    if (curl_multi_add_handle(multi.handle, e) != CURLM_OK)
        throw engine::InvalidOperationError("cannot start the web request for '" + url_ + "'");
    impl_->inMulti = true;
    multi.active.insert(this);
}

WebRequest::~WebRequest() { Dispose(); }

void WebRequest::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    Multi& multi = TheMulti();
    {
        std::lock_guard lock(multi.mutex);
        if (impl_->inMulti) curl_multi_remove_handle(multi.handle, impl_->easy);
        impl_->inMulti = false;
        multi.active.erase(this);
    }
    curl_easy_cleanup(impl_->easy);
    curl_slist_free_all(impl_->headers);
    impl_->easy = nullptr;
    impl_->headers = nullptr;
}

void WebRequest::Finish(int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    curl_easy_getinfo(impl_->easy, CURLINFO_RESPONSE_CODE, &status_);
    if (code != CURLE_OK) {
        error_ = impl_->errorText[0] ? impl_->errorText : curl_easy_strerror(code);
    } else if (status_ < 200 || status_ > 299) {
        error_ = "HTTP " + std::to_string(status_);
    }
    done_ = true;
}

void WebRequest::PumpAll() {
    Multi& multi = TheMulti();
    std::lock_guard lock(multi.mutex);
    if (multi.active.empty()) return;
    int running = 0;
    curl_multi_perform(multi.handle, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.handle, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        const CURLcode result = msg->data.result;
        WebRequest* request = nullptr;
        curl_easy_getinfo(e, CURLINFO_PRIVATE, &request);
        curl_multi_remove_handle(multi.handle, e);
        if (!request) continue;
        request->impl_->inMulti = false;
        multi.active.erase(request);
        request->Finish(result);
    }
}

int WebRequest::ActiveCount() {
    Multi& multi = TheMulti();
    std::lock_guard lock(multi.mutex);
    return static_cast<int>(multi.active.size());
}

}  // namespace services
