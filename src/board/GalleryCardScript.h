#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/ui/TextureWidget.h"

// A way into the gallery: a tap opens the gallery scene; a card with a picture shows the
// newest kept drawing on it.
class GalleryCardScript : public engine::Component {
public:
    engine::Handle<ui::TextureWidget> tex_Picture;  // may be unset: a plain button
    std::string m_GalleryScene;

    void GalleryCardOnTap(engine::GameObject* go);

protected:
    void Start() override;
};
