/*
 * Runs HTTP transfers on one background thread through libcurl's multi interface and gives the
 * results back on the main thread. The constructor sets up an easy handle and queues the shared
 * Transfer; the network loop drives it, frees the handle and puts it on the finished list, from
 * which PumpAll passes it to Finish. One mutex guards the three queues, while the active set and
 * each transfer's owner belong to the main thread. Shared ownership of the Transfer lets a request
 * be destroyed while curl still uses its buffers.
 */
#include "platform/services/WebRequest.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/ThreadPriority.h"
#include "platform/services/CurlLibrary.h"

namespace services {

// Shared by the request (main thread) and the network thread. While the network thread runs
// the transfer only it touches the easy handle and the body; it hands the transfer back
// through the finished list and never touches it again.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<uint8_t> requestBody;  // curl reads it in place
    // curl writes here during the transfer, so the buffer must live as long as the easy handle.
    char errorText[CURL_ERROR_SIZE] = {};
    long maxBytes = 0;
    bool reserved = false;
    // Set by OnBody when the cap is passed, since curl itself then reports no more than a write
    // error.
    bool tooLarge = false;
    std::vector<uint8_t> body;
    CURLcode result = CURLE_OK;
    long status = 0;
    WebRequest* owner = nullptr;  // main thread only; null once disposed
};

namespace {
using Transfer = WebRequest::Transfer;

const CurlLibrary& Curl() { return CurlLibrary::Get(); }

// The one network thread of the process, with its multi handle.
class Network {
public:
    static Network& Get() {
        // Never destroyed, because the detached thread keeps using the mutex and the queues while
        // the process exits.
        static Network* network = new Network();  // lives to the end of the process
        return *network;
    }

    void Start(std::shared_ptr<Transfer> t) {
        {
            std::lock_guard lock(mutex_);
            toAdd_.push_back(std::move(t));
        }
        // Ends the loop's poll early; without it a new transfer could wait up to a second. A
        // wakeup sent while the loop is not polling makes its next poll return at once, so none is
        // lost.
        Curl().multi_wakeup(multi_);
    }
    void Cancel(std::shared_ptr<Transfer> t) {
        {
            std::lock_guard lock(mutex_);
            toCancel_.push_back(std::move(t));
        }
        Curl().multi_wakeup(multi_);
    }
    std::vector<std::shared_ptr<Transfer>> TakeFinished() {
        std::lock_guard lock(mutex_);
        return std::exchange(finished_, {});
    }

    std::set<WebRequest*> active;  // main thread only

private:
    // The order matters: curl's global setup comes before any other curl call, and the multi
    // handle must exist before the thread that uses it starts.
    Network() {
        Curl().global_init(CURL_GLOBAL_DEFAULT);
        multi_ = Curl().multi_init();
        engine::Engine::AddFrameService([] { WebRequest::PumpAll(); });
        thread_ = std::thread([this] { Loop(); });
        thread_.detach();
    }

    // Called once the handle is out of the multi handle, or was never added. The headers are freed
    // after the easy handle that refers to them, and the null handle tells a late cancel that
    // nothing is left to stop.
    static void Release(Transfer& t) {
        Curl().easy_cleanup(t.easy);
        Curl().slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    void Loop() {
        engine::ThreadPriority::Background();
        // Finds the transfer for a handle curl reports, and holds the reference that keeps its
        // buffers alive after the request is gone.
        std::map<CURL*, std::shared_ptr<Transfer>> running;
        for (;;) {
            std::vector<std::shared_ptr<Transfer>> adds, cancels;
            {
                // The queues are swapped out under the lock so that curl runs without it and the
                // main thread never waits on network work.
                std::lock_guard lock(mutex_);
                adds.swap(toAdd_);
                cancels.swap(toCancel_);
            }
            // Adds go before cancels: a request started and disposed between two passes is then
            // found in the running map and removed.
            for (auto& t : adds) {
                if (Curl().multi_add_handle(multi_, t->easy) == CURLM_OK) {
                    running[t->easy] = t;
                } else {
                    // A transfer that could not start still goes through the finished list, so its
                    // request turns done with an error instead of waiting forever.
                    t->result = CURLE_FAILED_INIT;
                    Release(*t);
                    std::lock_guard lock(mutex_);
                    finished_.push_back(t);
                }
            }
            for (auto& t : cancels) {
                auto it = running.find(t->easy);
                if (!t->easy || it == running.end()) continue;  // finished already
                Curl().multi_remove_handle(multi_, t->easy);
                // A cancelled transfer is not put on the finished list, as its request wants no
                // result.
                running.erase(it);
                Release(*t);
            }
            int still = 0;
            Curl().multi_perform(multi_, &still);
            int left = 0;
            while (CURLMsg* msg = Curl().multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = running.find(msg->easy_handle);
                if (it == running.end()) continue;
                // This copy keeps the transfer alive when the map entry, perhaps its last
                // reference, is erased.
                std::shared_ptr<Transfer> t = it->second;
                running.erase(it);
                // Result and status are read before the handle is removed and freed, because the
                // message and the handle are no longer valid after that.
                t->result = msg->data.result;
                Curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->status);
                Curl().multi_remove_handle(multi_, t->easy);
                Release(*t);
                std::lock_guard lock(mutex_);
                finished_.push_back(std::move(t));
            }
            // Sleeps until a socket is ready, a wakeup comes or a second has passed.
            Curl().multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> toAdd_, toCancel_, finished_;
};

// curl calls this on the network thread for each piece of the body; returning anything but the
// size offered aborts the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const auto cap = static_cast<size_t>(t->maxBytes);
    // The first piece reserves room for the announced length, but never more than the cap. Without
    // an announced length the body just grows.
    if (!t->reserved) {
        t->reserved = true;
        curl_off_t length = -1;
        if (Curl().easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
            t->body.reserve(std::min(static_cast<size_t>(length), cap));
    }
    // Subtracting avoids an overflow in the sum, and the body never exceeds the cap, so the
    // difference cannot wrap. With a cap of 100 and 90 bytes held, 10 more fit and 11 stop the
    // transfer.
    if (n > cap - t->body.size()) {
        t->tooLarge = true;
        return 0;  // stops the transfer with a write error
    }
    t->body.insert(t->body.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
    return n;
}

}  // namespace

WebRequest::WebRequest(std::string url, std::vector<uint8_t> body, const Headers& headers, bool post, long maxBytes)
    : url_(std::move(url)), transfer_(std::make_shared<Transfer>()) {
    CheckArguments(url_, headers, maxBytes);
    // Comes before easy_init because the first call does curl's global setup, and after the
    // argument check so that a bad request starts no thread.
    Network& network = Network::Get();
    Transfer& t = *transfer_;
    CURL* e = Curl().easy_init();
    if (!e) throw engine::InvalidOperationError("cannot create a web request for '" + Redacted(url_) + "'");
    t.easy = e;
    t.maxBytes = maxBytes;
    t.requestBody = std::move(body);
    Curl().easy_setopt(e, CURLOPT_URL, url_.c_str());
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two schemes, so a server cannot send the transfer on to a
    // file or another protocol.
    Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its timeouts, which would be unsafe with several threads.
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Request headers (the Authorization header among them) must never reach any output.
    Curl().easy_setopt(e, CURLOPT_VERBOSE, 0L);
    Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, WebSettings::CONNECT_TIMEOUT_MS);
    Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, WebSettings::TOTAL_TIMEOUT_MS);
    // Refused at once when the server announces more; the body callback holds the cap when it
    // does not.
    Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    Curl().easy_setopt(e, CURLOPT_WRITEDATA, &t);
    if (post) {
        Curl().easy_setopt(e, CURLOPT_POST, 1L);
        // curl keeps only this pointer, so the body must already sit in the transfer and stay
        // unchanged. The explicit size lets it hold zero bytes.
        Curl().easy_setopt(e, CURLOPT_POSTFIELDS, t.requestBody.data());
        Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
        // No "Expect: 100-continue" round trip: the body goes at once.
        t.headers = Curl().slist_append(t.headers, "Expect:");
        for (const auto& [name, value] : headers)
            t.headers = Curl().slist_append(t.headers, (name + ": " + value).c_str());
        Curl().easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    }
    t.owner = this;
    network.active.insert(this);
    // Every option must be set by now: from here on the easy handle belongs to the network thread.
    network.Start(transfer_);
}

WebRequest::~WebRequest() { Dispose(); }

void WebRequest::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    Network& network = Network::Get();
    network.active.erase(this);
    // A transfer that has finished but was not yet handed over is skipped by PumpAll once its
    // owner is null, so a request disposed early never turns done.
    transfer_->owner = nullptr;
    if (!done_) network.Cancel(transfer_);
}

void WebRequest::Finish(Transfer& t) {
    status_ = t.status;
    // Tested first, as the plain write error curl reports for a body over the cap would hide the
    // real reason.
    if (t.tooLarge || t.result == CURLE_FILESIZE_EXCEEDED) {
        error_ = "the response is larger than the cap of " + std::to_string(t.maxBytes) + " bytes";
    } else if (t.result != CURLE_OK) {
        // curl may leave the buffer empty, in which case the general text for the code is used.
        error_ = t.errorText[0] ? t.errorText : Curl().easy_strerror(t.result);
    } else if (status_ < 200 || status_ > 299) {
        error_ = "HTTP " + std::to_string(status_);
    }
    // An error status keeps the server's body; a transport failure (a cut-off body among
    // them) leaves none.
    if (t.result == CURLE_OK && !t.tooLarge) body_ = std::move(t.body);
    done_ = true;
}

void WebRequest::PumpAll() {
    Network& network = Network::Get();
    for (auto& t : network.TakeFinished()) {
        WebRequest* request = t->owner;
        if (!request) continue;
        // Owner and active entry are cleared before the result is taken, so a later Dispose has
        // nothing to cancel.
        t->owner = nullptr;
        network.active.erase(request);
        request->Finish(*t);
    }
}

int WebRequest::ActiveCount() { return static_cast<int>(Network::Get().active.size()); }

}  // namespace services
