/*
 * Forwards two component events to `keep`, doing nothing while it is unset.
 */
#include "board/SlateSnapshotKeeper.h"

void SlateSnapshotKeeper::OnDestroy() {
    if (keep) keep(false);
}

void SlateSnapshotKeeper::OnApplicationPause(bool paused) {
    if (paused && keep) keep(true);
}
