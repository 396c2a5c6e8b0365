#include "platform/services/WebRequest.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/ThreadPriority.h"
#include "platform/engine/WorkQueue.h"
#include "platform/services/CurlLibrary.h"

namespace services {

// Shared by the request (main thread) and the network's work queue. While the queue runs the
// transfer only it touches the easy handle and the body; it hands the transfer back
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

// The transfers of the process, all driven by one job of their own work queue through one
// multi handle, so none waits for another; the job runs while any transfer is under way. It
// ends with the process's statics: the transfers still running are dropped, then the multi
// handle and curl's global state go.
class Network {
public:
    static Network& Get() {
        static Network network;
        return network;
    }
    ~Network() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        Curl().multi_wakeup(multi_);
        queue_.Wait();
        Curl().multi_cleanup(multi_);
        Curl().global_cleanup();
        ended_ = true;
    }
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Once the statics are going: a request let go after that has nothing to cancel.
    static bool Ended() { return ended_; }

    void Start(std::shared_ptr<Transfer> t) {
        bool idle = false;
        {
            std::lock_guard lock(mutex_);
            toAdd_.push_back(std::move(t));
            idle = !driving_;
            driving_ = true;
        }
        if (idle)
            queue_.Queue([this] { return Drive(); }, nullptr);
        else
            Curl().multi_wakeup(multi_);
    }
    void Cancel(std::shared_ptr<Transfer> t) {
        {
            std::lock_guard lock(mutex_);
            if (!driving_) return;  // nothing runs: it finished already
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
    // How long one step waits for the sockets when nothing wakes it.
    static constexpr int kPollMs = 1000;
    static inline bool ended_ = false;

    Network() {
        Curl().global_init(CURL_GLOBAL_DEFAULT);
        multi_ = Curl().multi_init();
        engine::Engine::AddFrameService([] { WebRequest::PumpAll(); });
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

    void Drop(Transfer& t) {
        Curl().multi_remove_handle(multi_, t.easy);
        Release(t);
    }

    void Finished(std::shared_ptr<Transfer> t) {
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(t));
    }

    // One step of the driving job: what was started or cancelled since, then whatever the
    // sockets allow; true once no transfer is left.
    bool Drive() {
        engine::ThreadPriority::Background();
        std::vector<std::shared_ptr<Transfer>> adds, cancels;
        bool stopping = false;
        {
            std::lock_guard lock(mutex_);
            adds.swap(toAdd_);
            cancels.swap(toCancel_);
            stopping = stopping_;
        }
        if (stopping) {
            for (auto& [easy, t] : running_) Drop(*t);
            running_.clear();
            for (auto& t : adds) Release(*t);
            std::lock_guard lock(mutex_);
            driving_ = false;
            return true;
        }
        for (auto& t : adds) {
            if (Curl().multi_add_handle(multi_, t->easy) == CURLM_OK) {
                running_[t->easy] = t;
            } else {
                t->result = CURLE_FAILED_INIT;
                Release(*t);
                Finished(t);
            }
        }
        for (auto& t : cancels) {
            auto it = running_.find(t->easy);
            if (!t->easy || it == running_.end()) continue;  // finished already
            running_.erase(it);
            Drop(*t);
        }
        int still = 0;
        Curl().multi_perform(multi_, &still);
        int left = 0;
        while (CURLMsg* msg = Curl().multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = running_.find(msg->easy_handle);
            if (it == running_.end()) continue;
            std::shared_ptr<Transfer> t = it->second;
            running_.erase(it);
            t->result = msg->data.result;
            Curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->status);
            Drop(*t);
            Finished(std::move(t));
        }
        {
            std::lock_guard lock(mutex_);
            if (running_.empty() && toAdd_.empty() && !stopping_) {
                toCancel_.clear();
                driving_ = false;
                return true;
            }
        }
        Curl().multi_poll(multi_, nullptr, 0, kPollMs, nullptr);
        return false;
    }

    CURLM* multi_ = nullptr;
    std::map<CURL*, std::shared_ptr<Transfer>> running_;  // the driving job's only
    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> toAdd_, toCancel_, finished_;
    bool driving_ = false;  // a driving job is queued or running
    bool stopping_ = false;
    engine::WorkQueue queue_;  // last, so it ends first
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
    if (Network::Ended()) return;
    Network& network = Network::Get();
    network.active.erase(this);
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
