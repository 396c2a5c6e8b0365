#pragma once
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Texture.h"
#include "platform/ui/TextureWidget.h"

// Fills a texture widget with the configured remote image, downloaded once per device and then
// read from the image cache file.
class RunTImeLoadImage : public engine::Component {
public:
    static constexpr const char* CACHE_FILE = "/android.png";

    // Set in the scene.
    engine::Handle<ui::TextureWidget> m_Sprite;

    engine::Routine LoadImage();
    // None when there is no file at the path, or when it holds no PNG or JPEG image.
    ui::TextureRef LoadPNG(const std::string& filePath) const;

    // The load-or-download scheme, shared with the category card.
    static std::string ImageCachePath();
    static ui::TextureRef ReadCachedImage(const std::string& filePath);
    // Shows (through `show`) the image of the file at `cachePath`; when there is none, or it
    // does not decode, downloads `url`. Only an answer with a success status, within the image
    // size cap, whose bytes decode whole as a PNG or JPEG is shown and then written to
    // `cachePath`; anything else is logged and leaves the cache as it was, so the next start
    // tries again. Every decode runs off the frame thread.
    static engine::Routine ShowCachedOrDownload(std::string url, std::string cachePath,
                                                std::function<void(ui::TextureRef)> show);
    static engine::Routine DownloadAndCache(std::string url, std::string cachePath,
                                            std::function<void(ui::TextureRef)> show);

protected:
    void Start() override;
};
