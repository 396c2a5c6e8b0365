#pragma once
#include "db/StoredStroke.h"
#include "platform/engine/Camera.h"

// The area a drawing was made on, in UI units (a landscape slate's view is 720 units high):
// the slate less its side bands when the first stroke began. A drawing's points are in
// drawing units, UNIT UI units each, with the origin at the area's centre and y up; shown on
// another area, the drawing is scaled uniformly to fit it and centred.
struct DrawingArea {
    static constexpr float UNIT = 360.0f;
    // Drawings kept before areas were: the drawing area of a 1280x720 screen.
    static constexpr float LEGACY_WIDTH = 1090.0f, LEGACY_HEIGHT = 720.0f;

    float width = LEGACY_WIDTH, height = LEGACY_HEIGHT;

    // As the drawings store keeps it.
    static DrawingArea Of(const StoredArea& stored) { return {stored.width, stored.height}; }
    StoredArea stored() const { return {width, height}; }

    // The scale that fits this area into `into`, whole and as large as it goes.
    float FitInto(const DrawingArea& into) const;
    // This area in drawing units, around the origin.
    engine::Camera::Clip Bounds() const;
    // Sets a drawing camera centred on a view `viewHeight` UI units high to show this drawing
    // fitted into `into` (the view's drawing area), cut to its own area and to the board
    // inside its frame. Returns the scale.
    float ShowFitted(engine::Camera& camera, float viewHeight, const DrawingArea& into) const;
    // An export's pixels: one a UI unit.
    int PixelWidth() const;
    int PixelHeight() const;
    friend bool operator==(const DrawingArea&, const DrawingArea&) = default;
};
