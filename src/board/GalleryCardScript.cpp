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
    auto& store = DrawingStore::Shared();
    const auto newest = store.Gallery(0, 1);
    // With nothing kept yet the card keeps the picture the scene gave it.
    if (!newest.empty())
        if (auto texture = services::ImageDecoder::Decode(store.Thumbnail(newest[0].id))) picture->mainTexture(texture);
}

void GalleryCardScript::GalleryCardOnTap(engine::GameObject*) {
    ui::PlayTapSound();
    SceneManager::ChangeScene(m_GalleryScene, true);
}
