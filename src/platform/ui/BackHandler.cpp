/*
 * Polls the Escape key on each update and runs onBack only while this object is the input's modal
 * one.
 */
#include "platform/ui/BackHandler.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ui {

void BackHandler::Update() {
    const auto& input = engine::Engine::Get().input();
    if (input.modal() == gameObject() && input.keyDown(engine::Key::Escape)) onBack();
}

}  // namespace ui
