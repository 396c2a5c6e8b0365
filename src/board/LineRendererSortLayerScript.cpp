/*
 * At start, moves the object's own line, if it has one, to order 10 on the "foreground" layer,
 * then gives the lines GetComponentsInChildren returns iSortingOrder.
 */
#include "board/LineRendererSortLayerScript.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"

void LineRendererSortLayerScript::Start() {
    if (auto* own = gameObject()->GetComponent<engine::LineRenderer>()) {
        own->sortingLayerName("foreground");
        own->sortingOrder(10);
    }
    for (auto* line : gameObject()->GetComponentsInChildren<engine::LineRenderer>()) {
        line->sortingLayerName("foreground");
        line->sortingOrder(iSortingOrder);
    }
}
