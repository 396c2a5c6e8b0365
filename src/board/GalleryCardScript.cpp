/*
 * Makes a card lead to the gallery scene and, if it has a picture widget, asks the store for one
 * gallery entry to show there.
 */
#include "board/GalleryCardScript.h"

#include "db/DrawingStore.h"
#include "platform/engine/Audio.h"
#include "platform/engine/AudioClip.h"
#include "platform/services/ImageDecoder.h"
#include "platform/ui/TapListener.h"
#include "shell/SceneManager.h"

void GalleryCardScript::Start() {
    ui::OnTap(gameObject(), this, &GalleryCardScript::GalleryCardOnTap);
    auto* picture = tex_Picture.get();
    if (!picture) return;
    // The answer may come after the widget is gone, so the callback holds a handle and looks it up
    // again.
    engine::Handle<ui::TextureWidget> shown(picture);
    DrawingStore::Shared().ReadGallery(0, 1, [shown](DrawingStore::GalleryPage newest) {
        auto* p = shown.get();
        // With nothing kept yet the card keeps the picture the scene gave it.
        if (!p || newest.thumbnails.empty()) return;
        // A thumbnail that does not decode leaves the present picture in place.
        if (auto texture = services::ImageDecoder::Decode(newest.thumbnails[0])) p->mainTexture(texture);
    });
}

void GalleryCardScript::GalleryCardOnTap(engine::GameObject*) {
    ui::PlayTapSound();
    SceneManager::ChangeScene(m_GalleryScene, true);
}
