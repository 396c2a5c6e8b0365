#pragma once
#include <string>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace ui {

// A question drawn by the UI toolkit itself, so it shows wherever the app runs: a dimmed
// screen, a box with a title and a message, and one big button per answer. While it is open
// it is the modal object: nothing under it takes a touch or a key. Enter chooses the first
// button, Escape (the back key) the last.
class AlertDialog : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "AlertDialog";
    static constexpr float BUTTON_WIDTH = 240;
    static constexpr float BUTTON_HEIGHT = 220;

    // Builds the dialog over the whole screen of the UI camera that renders `layer` and opens
    // it. Throws InvalidOperationError when no camera renders that layer.
    static AlertDialog* Show(engine::AlertRequest request, int layer);
    // The dialog open in the current engine, or null.
    static AlertDialog* Open();

    const engine::AlertRequest& request() const { return request_; }
    // The button whose label is `text` in English, or null.
    engine::GameObject* ButtonFor(const std::string& text) const;
    // Closes the dialog and reports button `index` (once; later calls do nothing).
    void Choose(int index);

protected:
    void Update() override;

private:
    engine::AlertRequest request_;
    std::vector<engine::ObjectHandle> buttons_;
    bool answered_ = false;
};

}  // namespace ui
