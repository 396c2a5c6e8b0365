/*
 * A widget holding a string and a font size; setting either one leaves its width and height as
 * they were.
 */
#pragma once
#include <string>

#include "platform/ui/Widget.h"

namespace ui {

class Label : public Widget {
public:
    const std::string& text() const { return text_; }
    void text(std::string v) { text_ = std::move(v); }
    int fontSize() const { return fontSize_; }
    void fontSize(int v) { fontSize_ = v; }

private:
    std::string text_;
    int fontSize_ = 32;
};

}  // namespace ui
