// The browser's side of handing a file over: the page turns it into a download or a share
// (pre.js, Module.slateOffer) and answers through slate_handover_done when that is settled,
// which for a share sheet is after the person chose.
#include "platform/services/FileHandover.h"

#include <emscripten.h>

#include <map>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace services {
namespace {
struct Handovers {
    int next = 0;
    std::map<int, FileHandover::Done> waiting;
    std::vector<std::pair<int, std::string>> answered;

    static Handovers& Get() {
        static Handovers* handovers = [] {
            // Answers arrive from the page's callbacks; they reach the app inside a frame.
            engine::Engine::AddFrameService([] { Get().Pump(); });
            return new Handovers();  // lives as long as the page
        }();
        return *handovers;
    }

    void Pump() {
        auto now = std::move(answered);
        answered.clear();
        for (auto& [id, message] : now) {
            const auto it = waiting.find(id);
            if (it == waiting.end()) continue;
            auto done = std::move(it->second);
            waiting.erase(it);
            done(message);
        }
    }
};
}  // namespace

void FileHandover::Offer(const std::filesystem::path& file, const std::string& mimeType, Done done) {
    auto& handovers = Handovers::Get();
    const int id = ++handovers.next;
    handovers.waiting[id] = std::move(done);
    EM_ASM({ Module.slateOffer($0, UTF8ToString($1), UTF8ToString($2)); }, id, file.c_str(), mimeType.c_str());
}

std::string FileHandover::Destination(const std::string&) { return "as a download"; }

}  // namespace services

extern "C" EMSCRIPTEN_KEEPALIVE void slate_handover_done(int id, const char* message) {
    services::Handovers::Get().answered.emplace_back(id, message);
}
