#include <gtest/gtest.h>

#include <set>
#include <string>

#include "catalogue/CatalogueFixture.h"
#include "platform/engine/Resources.h"

namespace {
class ClipAssets : public CatalogueFixture {};

// The clip names of every letter and word of the three alphabet catalogues.
std::set<std::string> ClipNames() {
    std::set<std::string> names;
    auto add = [&](const std::optional<std::string>& clip) {
        if (clip) names.insert(*clip);
    };
    for (const auto& letter : *ReadAlphabetManager::AllItems()) {
        add(letter->ClipName());
        for (const auto& word : letter->Words()) add(word->WordClipName());
    }
    for (const auto& letter : *SpellAlphabetManager::AllItems()) {
        add(letter->CharClipName());
        add(letter->WordClipName());
    }
    for (const auto& letter : *WriteAlphabetManager::AllItems()) add(letter->ClipName());
    return names;
}
}  // namespace

// Each named clip is a sound the app can play: a PCM WAV file with some seconds' worth of
// samples, not an empty or cut-off file.
TEST_F(ClipAssets, EveryClipTheCataloguesNameIsASpokenSound) {
    const auto names = ClipNames();
    EXPECT_EQ(names.size(), 78u) << "26 letters and 52 words";
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto bytes = engine::Resources::LoadBytes(name);
        ASSERT_TRUE(bytes) << "no sound resource";
        ASSERT_GT(bytes->size(), 44u + 22050 / 5 * 2) << "less than 0.2 s of sound";
        EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "RIFF");
        EXPECT_EQ(std::string(bytes->begin() + 8, bytes->begin() + 12), "WAVE");
        const auto peak = [&] {
            int most = 0;
            for (size_t i = 44; i + 1 < bytes->size(); i += 2)
                most = std::max(most, std::abs(static_cast<int16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8))));
            return most;
        }();
        EXPECT_GT(peak, 3000) << "the clip is silent";
    }
}
