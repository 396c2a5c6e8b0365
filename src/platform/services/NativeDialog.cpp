#include "platform/services/NativeDialog.h"

#include "platform/engine/Engine.h"

namespace services {

void NativeDialog::ShowAlert(const std::string& title, const std::string& message,
                             const std::vector<std::string>& buttons, std::function<void(int)> onChosen) {
    auto& e = engine::Engine::Get();
    e.Record("dialog", {{"title", title}, {"message", message}, {"buttons", buttons}});
    e.backend().ShowAlert({title, message, buttons, std::move(onChosen)});
}

}  // namespace services
