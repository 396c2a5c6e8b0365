/*
 * Passes an alert request on to the backend of the running engine.
 */
#include "platform/services/NativeDialog.h"

#include "platform/engine/Engine.h"

namespace services {

void NativeDialog::ShowAlert(engine::AlertRequest request) { engine::Engine::Get().backend().ShowAlert(std::move(request)); }

}  // namespace services
