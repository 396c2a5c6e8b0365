#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Text.h"

namespace ui {

class Label;
class Sprite;

// A small plate at the bottom of the screen that says work goes on behind ("Saving 40%"),
// with a dot that pulses while it lasts. Nothing to answer and no touch taken: drawing under
// it goes on. It asks `progress` every frame and goes once that says nothing is left.
class ProgressMark : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "ProgressMark";
    static constexpr float WIDTH = 330, HEIGHT = 96;
    // 0 to 1 while the work goes on, none once it is over.
    using Progress = std::function<std::optional<double>()>;

    // Over the screen's top UI camera, saying `what` with how far it is in place of its {1}
    // ("Saving {1}%"). Null when no camera draws on the screen yet (the next frame may have one).
    static ProgressMark* Show(engine::Text what, Progress progress);
    // The mark showing in the current engine, or null.
    static ProgressMark* Current();

    // The English line ("Saving 40%").
    const std::string& text() const;

protected:
    void Update() override;

private:
    engine::Text what_;
    Progress progress_;
    // Parts of the mark's own tree, gone with it.
    Label* label_ = nullptr;
    Sprite* dot_ = nullptr;
};

}  // namespace ui
