/*
 * Get reuses the object's listener, so handlers from separate callers gather on one component;
 * PlayTapSound loads the tap clip and plays it at the origin.
 */
#include "platform/ui/TapListener.h"

#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Errors.h"

namespace ui {

TapListener* TapListener::Get(engine::GameObject* object) {
    if (!object) throw engine::ArgumentNullError("object");
    if (auto* l = object->GetComponent<TapListener>()) return l;
    return object->AddComponent<TapListener>();
}

void PlayTapSound() { engine::Audio::PlayClipAtPoint(engine::AudioClip::Load(TAP_SOUND), {0, 0, 0}); }

}  // namespace ui
