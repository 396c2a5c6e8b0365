#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

// A glowing dot that glides through a run of dots in order, showing a child where a stroke goes
// and which way. It follows the dots where they are each frame, so a relayout mid-run is no harm.
class TracingGuide : public engine::Component {
public:
    static constexpr double STEP = 0.12;  // seconds from one dot to the next

    // Glides from the first of `dots` to the last, then hides; a run under way is replaced.
    void Run(std::vector<engine::ObjectHandle> dots);
    void Stop();
    bool running() const { return running_; }
    // How long a run through `dots` dots takes.
    static double Duration(size_t dots) { return STEP * static_cast<double>(dots > 1 ? dots - 1 : 4); }

private:
    engine::Routine Glide(std::vector<engine::ObjectHandle> dots);
    void Shown(bool shown);

    bool running_ = false;
};
