#pragma once
#include <vector>

#include "catalogue/WriteAlphabet.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"

// Where a letter's tracing dots go on the screen: the letter's writing lines (descender to
// capital height) fill the height of the writing area, the letter is centred in its width and
// never wider than it. And where the screen's two groups of buttons go around it: in columns
// beside it or in rows above and below it, whichever leaves the letter larger.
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
    static constexpr float STARS = 96;         // the row of stars over the letter
    static constexpr float MARGIN = 20;        // a dot's radius
    // Letter units: a letter placed here has scale 1 (see FitInto).
    static constexpr Area LETTER_BOX{-50, 50, -(CAP_HEIGHT - DESCENDER) / 2, (CAP_HEIGHT - DESCENDER) / 2};

    struct Screen {
        bool rows = false;     // buttons above and below the letter, else beside it
        ui::Rect first, second;  // the groups' strips: top and bottom, or left and right
        ui::Rect stars;
        Area writing;
    };
    // The plan for `room` (the screen less the advert's strip; `safe` includes that strip, where
    // a column clear of `banner` may reach). `firstRow` and `secondRow` are each group's size laid
    // in a row at scale 1; `least` the scale below which a row's buttons would be too small.
    static Screen ForScreen(const ui::Rect& room, const ui::Rect& safe, const ui::Rect& banner, engine::Vec2 firstRow,
                            engine::Vec2 secondRow, float least);

    // The uniform scale and the centre that bring LETTER_BOX into `area`, as Place would place a
    // letter there (but centred in height too). Throws ArgumentError for an empty area.
    struct Fit {
        float scale;
        engine::Vec2 centre;
    };
    static Fit FitInto(const Area& area);

    // The dots of each stroke in area coordinates, in the order of the data.
    static std::vector<std::vector<engine::Vec2>> Place(const std::vector<WriteAlphabet::Stroke>& strokes,
                                                       const Area& area);
};
