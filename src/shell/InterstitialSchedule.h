#pragma once

// Paces interstitial adverts by duster wipes: with adverts always ready they show on wipes
// 3, 7, 12, 18 ... of a run (gaps 3, 4, 5, 6 ...). The counters are Settings' in-memory
// iAdShowCounter (wipes since the last advert) and iAdCount (adverts shown).
class InterstitialSchedule {
public:
    // The advert step of one wipe; the duster calls it 0.3 s into every wipe.
    static void AdvertStep();
};
