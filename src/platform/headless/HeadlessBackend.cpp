/*
 * Stands in for a screen and an input device: events pushed beforehand come out of PollEvents, and
 * a dialog is held until AnswerAlert picks a button. Render first settles the work queues, then
 * calls the hook if there is one.
 */
#include "platform/headless/HeadlessBackend.h"

#include "platform/engine/Errors.h"
#include "platform/engine/WorkQueue.h"

namespace headless {

HeadlessBackend::HeadlessBackend(int width, int height, double fps)
    : width_(width), height_(height), step_(1.0 / fps) {}

std::vector<engine::InputEvent> HeadlessBackend::PollEvents() {
    std::vector<engine::InputEvent> out;
    out.swap(queue_);
    return out;
}

void HeadlessBackend::Render(engine::Engine& engine) {
    // A fixed point of the frame for what the store answers, so every run shows the same.
    engine::WorkQueue::Settle();
    if (renderHook_) renderHook_(engine);
}

void HeadlessBackend::ShowAlert(engine::AlertRequest request) {
    if (!alertFailure_) {
        alert_ = std::move(request);
        return;
    }
    // A request without onFailed gets the failure as an exception, so it cannot pass unnoticed.
    if (!request.onFailed)
        throw engine::InvalidOperationError("cannot show the dialog '" + request.title.source + "': " + *alertFailure_);
    request.onFailed(*alertFailure_);
}

void HeadlessBackend::AnswerAlert(const std::string& buttonText) {
    if (!alert_) throw engine::InvalidOperationError("no dialog is open to answer '" + buttonText + "'");
    for (size_t i = 0; i < alert_->buttons.size(); ++i) {
        if (alert_->buttons[i].source != buttonText) continue;
        // The dialog is taken out and closed before its callback runs, so the callback can open
        // another one. An unknown button leaves it open.
        auto request = std::move(*alert_);
        alert_.reset();
        if (request.onChosen) request.onChosen(static_cast<int>(i));
        return;
    }
    throw engine::ArgumentError("the open dialog '" + alert_->title.source + "' has no button '" + buttonText + "'");
}

}  // namespace headless
