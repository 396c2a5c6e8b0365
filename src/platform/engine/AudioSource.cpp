/*
 * Drives one backend loop per source, told apart by an id from a process-wide counter; playing_
 * makes a Stop without a Play do nothing.
 */
#include "platform/engine/AudioSource.h"

#include <atomic>

#include "platform/engine/Engine.h"

namespace engine {
namespace {
std::atomic<int> g_nextSource{1};
}

AudioSource::AudioSource() : id_(g_nextSource++) {}

void AudioSource::Play() {
    if (!clip_) return;
    auto& e = Engine::Get();
    playing_ = true;
    e.Record("music", {{"action", "play"}, {"clip", clip_->name}});
    e.backend().PlayLoop(id_, *clip_, loop_);
}

void AudioSource::Stop() {
    if (!playing_) return;
    auto& e = Engine::Get();
    playing_ = false;
    e.Record("music", {{"action", "stop"}});
    e.backend().StopLoop(id_);
}

// The engine may already be gone here, hence the null check; this stop records no event.
void AudioSource::OnDestroy() {
    if (playing_) {
        playing_ = false;
        if (auto* e = Engine::Current()) e->backend().StopLoop(id_);
    }
}

}  // namespace engine
