#pragma once
#include <string>

#include "platform/engine/Text.h"
#include "platform/ui/Widget.h"

namespace ui {

class Label : public Widget {
public:
    // The English (what the dump and scripts read) and what is drawn, in the chosen language.
    const std::string& text() const { return text_.source; }
    const std::string& shown() const { return text_.shown; }
    void text(engine::Text v) { text_ = std::move(v); }
    int fontSize() const { return fontSize_; }
    void fontSize(int v) { fontSize_ = v; }

private:
    engine::Text text_;
    int fontSize_ = 32;
};

}  // namespace ui
