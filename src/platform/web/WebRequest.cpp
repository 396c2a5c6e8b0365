// The browser's web requests (emscripten's fetch API) behind the desktop's WebRequest: the
// page has no curl and no network thread. Transfers run in the browser, finish in its
// callbacks between frames, and are handed over by PumpAll as on the desktop.
#include "platform/services/WebRequest.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"

namespace services {

struct WebRequest::Transfer {
    emscripten_fetch_t* fetch = nullptr;
    std::vector<uint8_t> requestBody;  // the fetch reads it in place
    std::vector<std::string> headerText;
    std::vector<const char*> headerPointers;
    long maxBytes = 0;
    long status = 0;
    bool failed = false;  // no response at all
    std::vector<uint8_t> body;
    WebRequest* owner = nullptr;  // null once disposed
};

namespace {
using Transfer = WebRequest::Transfer;

struct Network {
    std::set<WebRequest*> active;
    std::vector<std::shared_ptr<Transfer>> finished;
    std::set<std::shared_ptr<Transfer>> running;  // kept alive while the browser holds them

    static Network& Get() {
        static Network* network = [] {
            engine::Engine::AddFrameService([] { WebRequest::PumpAll(); });
            return new Network();  // lives as long as the page
        }();
        return *network;
    }
};

void OnDone(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    t->status = f->status;
    t->failed = f->status == 0;
    if (f->numBytes > 0) {
        const auto* data = reinterpret_cast<const uint8_t*>(f->data);
        t->body.assign(data, data + f->numBytes);
    }
    t->fetch = nullptr;
    emscripten_fetch_close(f);
    Network& network = Network::Get();
    for (auto it = network.running.begin(); it != network.running.end(); ++it) {
        if (it->get() != t) continue;
        network.finished.push_back(*it);
        network.running.erase(it);
        break;
    }
}
}  // namespace

WebRequest::WebRequest(std::string url, std::vector<uint8_t> body, const Headers& headers, bool post, long maxBytes)
    : url_(std::move(url)), transfer_(std::make_shared<Transfer>()) {
    CheckArguments(url_, headers, maxBytes);
    Transfer& t = *transfer_;
    for (const auto& [name, value] : headers) {
        t.headerText.push_back(name);
        t.headerText.push_back(value);
    }
    for (const auto& text : t.headerText) t.headerPointers.push_back(text.c_str());
    t.headerPointers.push_back(nullptr);
    t.requestBody = std::move(body);
    t.maxBytes = maxBytes;
    t.owner = this;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned>(WebSettings::TOTAL_TIMEOUT_MS);
    attr.userData = &t;
    attr.onsuccess = &OnDone;
    attr.onerror = &OnDone;
    if (post) {
        attr.requestData = reinterpret_cast<const char*>(t.requestBody.data());
        attr.requestDataSize = t.requestBody.size();
        attr.requestHeaders = t.headerPointers.data();
    }
    Network& network = Network::Get();
    network.running.insert(transfer_);
    t.fetch = emscripten_fetch(&attr, url_.c_str());
    if (!t.fetch) {
        network.running.erase(transfer_);
        throw engine::InvalidOperationError("cannot start the web request for '" + Redacted(url_) + "'");
    }
    network.active.insert(this);
}

WebRequest::~WebRequest() { Dispose(); }

void WebRequest::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    Network& network = Network::Get();
    network.active.erase(this);
    transfer_->owner = nullptr;
    // A running transfer finishes in the browser and is dropped when handed over.
}

// The browser reports no transport detail: no response is a network failure or a refused origin.
void WebRequest::Finish(Transfer& t) {
    status_ = t.status;
    if (t.failed)
        error_ = "the request to '" + Redacted(url_) + "' got no response (network error or not allowed by the browser)";
    else if (static_cast<long>(t.body.size()) > t.maxBytes)
        error_ = "the response is larger than the cap of " + std::to_string(t.maxBytes) + " bytes";
    else if (status_ < 200 || status_ > 299)
        error_ = "HTTP " + std::to_string(status_);
    if (!t.failed && static_cast<long>(t.body.size()) <= t.maxBytes) body_ = std::move(t.body);
    done_ = true;
}

void WebRequest::PumpAll() {
    Network& network = Network::Get();
    auto finished = std::move(network.finished);
    network.finished.clear();
    for (auto& t : finished) {
        WebRequest* request = t->owner;
        if (!request) continue;
        t->owner = nullptr;
        network.active.erase(request);
        request->Finish(*t);
    }
}

int WebRequest::ActiveCount() { return static_cast<int>(Network::Get().active.size()); }

}  // namespace services
