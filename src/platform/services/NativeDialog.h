#pragma once
#include "platform/engine/Backend.h"

namespace services {

// The platform's own alert, where it has one. A platform that cannot show it reports that
// through the request's onFailed.
class NativeDialog {
public:
    static void ShowAlert(engine::AlertRequest request);
};

}  // namespace services
