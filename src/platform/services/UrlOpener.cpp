#include "platform/services/UrlOpener.h"

#include "platform/engine/Engine.h"

namespace services {

void UrlOpener::Open(const std::string& url) {
    auto& e = engine::Engine::Get();
    e.Record("url", {{"url", url}});
    e.backend().OpenURL(url);
}

}  // namespace services
