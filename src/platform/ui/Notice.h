#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Text.h"

namespace ui {

// A line of news on a dark plate near the bottom of the screen ("The slate cannot keep
// drawings ..."), shown for a few seconds and gone by itself. Nothing to answer: it takes no
// touch, so drawing under it goes on. One at a time: a new notice takes the old one's place.
class Notice : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "Notice";
    static constexpr double SECONDS = 5.0;
    static constexpr float WIDTH = 900, HEIGHT = 120;

    // Over the screen's top UI camera (the highest depth that draws on the screen). Throws
    // InvalidOperationError when no camera draws on the screen.
    static Notice* Show(engine::Text text, double seconds = SECONDS);
    // The notice showing in the current engine, or null.
    static Notice* Current();

    // The English, as the logs and the page's tests read it; the notice shows it translated.
    const std::string& text() const { return text_; }

protected:
    void Update() override;

private:
    std::string text_;
    double until_ = 0;
};

}  // namespace ui
