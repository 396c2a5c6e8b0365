/*
 * At start, moves the object's own particle renderer, if present, to order 10 on the "foreground"
 * layer, then gives those GetComponentsInChildren returns iSortingOrder, which stands where both
 * apply.
 */
#include "board/ParticleSortLayerScript.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystemRenderer.h"

void ParticleSortLayerScript::Start() {
    if (auto* own = gameObject()->GetComponent<engine::ParticleSystemRenderer>()) {
        own->sortingLayerName("foreground");
        own->sortingOrder(10);
    }
    for (auto* particles : gameObject()->GetComponentsInChildren<engine::ParticleSystemRenderer>()) {
        particles->sortingLayerName("foreground");
        particles->sortingOrder(iSortingOrder);
    }
}
