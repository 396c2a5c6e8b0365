#pragma once
#include "platform/services/HouseAdsSdk.h"
#include "scenes/GalleryScene.h"
#include "scenes/HomeScenes.h"
#include "scenes/LettersScene.h"
#include "scenes/SlateScene.h"

namespace testsupport {

// Every scene a child can reach, with the adverts a headless run shows.
inline void RegisterEveryScene() {
    services::HouseAdsSdk::UseHeadlessSettings();
    scenes::RegisterSlateScene();
    scenes::RegisterHomeScenes();
    scenes::RegisterGalleryScene();
    scenes::RegisterLettersScene();
}

}  // namespace testsupport
