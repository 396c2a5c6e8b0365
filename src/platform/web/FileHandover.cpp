// The browser's side of handing a file over: the page turns it into a download or a share
// (pre.js, Module.slateOffer) and answers through slate_handover_done when that is settled,
// which for a share sheet is after the person chose.
#include "platform/services/FileHandover.h"

#include <emscripten.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Translation.h"

namespace services {
namespace {
// What the page answers, in English, with the file's name for {1} and the browser's own words
// for what failed for {2}.
constexpr const char* kAnswers[] = {
    // TRANSLATORS: a saved drawing went to the browser's downloads; {1} is the file's name.
    engine::TrNoop("Downloaded \"{1}\"."),
    // TRANSLATORS: a saved drawing went where the person chose in the share sheet; {1} is the file's name.
    engine::TrNoop("Shared \"{1}\"."),
    engine::TrNoop("Not saved: the share was cancelled."),
    // TRANSLATORS: {1} is the file's name, {2} what the browser said (in English).
    engine::TrNoop("It could not be saved: cannot read \"{1}\" ({2})"),
};

// One of ours is shown translated; anything else as the page said it.
engine::Text Answer(const std::string& pattern, const std::string& name, const std::string& detail) {
    const auto known =
        std::find_if(std::begin(kAnswers), std::end(kAnswers), [&](const char* a) { return pattern == a; });
    return engine::Text::Fill(known == std::end(kAnswers) ? engine::Text(pattern) : engine::Text::Tr(*known), name,
                              detail);
}

struct Handovers {
    int next = 0;
    std::map<int, FileHandover::Done> waiting;
    std::vector<std::pair<int, engine::Text>> answered;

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

void FileHandover::Offer(const std::filesystem::path& file, const std::string& mimeType, const Done& done) {
    auto& handovers = Handovers::Get();
    const int id = ++handovers.next;
    handovers.waiting[id] = done;
    EM_ASM({ Module.slateOffer($0, UTF8ToString($1), UTF8ToString($2)); }, id, file.c_str(), mimeType.c_str());
}

engine::Text FileHandover::Destination(const std::string&) {
    // TRANSLATORS: where a saved drawing goes in the browser, the end of "A grown-up can save a
    // picture of this drawing ...".
    return engine::Text::Tr("as a download");
}

}  // namespace services

extern "C" EMSCRIPTEN_KEEPALIVE void slate_handover_done(int id, const char* pattern, const char* name,
                                                         const char* detail) {
    services::Handovers::Get().answered.emplace_back(id, services::Answer(pattern, name, detail));
}
