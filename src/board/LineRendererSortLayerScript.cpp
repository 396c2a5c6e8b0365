#include "board/LineRendererSortLayerScript.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"

// A new stroke is on its layer from its first frame: else the renderer sees it move there a
// frame later and paints every stroke again.
void LineRendererSortLayerScript::Awake() { Apply(); }

void LineRendererSortLayerScript::Start() { Apply(); }

void LineRendererSortLayerScript::Apply() {
    if (auto* own = gameObject()->GetComponent<engine::LineRenderer>()) {
        own->sortingLayerName("foreground");
        own->sortingOrder(10);
    }
    for (auto* line : gameObject()->GetComponentsInChildren<engine::LineRenderer>()) {
        line->sortingLayerName("foreground");
        line->sortingOrder(iSortingOrder);
    }
}
