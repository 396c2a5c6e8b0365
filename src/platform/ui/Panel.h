#pragma once
#include "platform/ui/Widget.h"

namespace ui {

// A container whose alpha fades everything below it.
class Panel : public Widget {};

}  // namespace ui
