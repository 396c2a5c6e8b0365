#pragma once
#include <vector>

#include "catalogue/WriteAlphabet.h"
#include "platform/engine/Math.h"

// Where a letter's tracing dots go on the screen: the letter's writing lines (descender to
// capital height) fill the height of the writing area, the letter is centred in its width and
// never wider than it.
class LetterLayout {
public:
    // UI units, origin at the centre of the screen, y up.
    struct Area {
        float left = 0, right = 0, bottom = 0, top = 0;
        bool Contains(engine::Vec2 p, float margin = 0) const {
            return p.x >= left + margin && p.x <= right - margin && p.y >= bottom + margin && p.y <= top - margin;
        }
    };
    static constexpr float DESCENDER = -35;  // letter units below the baseline
    static constexpr float CAP_HEIGHT = 100;
    static constexpr float SIDE_COLUMN = 260;  // room for the buttons on each side

    // The writing area of a screen `uiWidth` units wide (the UI is 720 units high).
    static Area ForScreen(float uiWidth);
    // The dots of each stroke in area coordinates, in the order of the data.
    static std::vector<std::vector<engine::Vec2>> Place(const std::vector<WriteAlphabet::Stroke>& strokes,
                                                       const Area& area);
};
