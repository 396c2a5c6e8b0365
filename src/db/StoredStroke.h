#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/PointList.h"

// One recorded stroke, as the slate's canvas records it and the drawings store keeps it.
struct StoredStroke {
    engine::PointList points;  // z is always 0; shared with the lines that show the whole stroke
    engine::Color color;
    float width = 0;
    int64_t drawnAtMs = 0;  // wall clock, milliseconds since 1970
};

// The size of the area a drawing was made on, in UI units; drawings kept before areas were
// were all drawn on a 1280x720 screen's area.
struct StoredArea {
    float width = 1090.0f, height = 720.0f;
    friend bool operator==(const StoredArea&, const StoredArea&) = default;
};

// A drawing of the gallery, without its strokes.
struct StoredDrawing {
    int64_t id = 0;
    int strokes = 0;
    int64_t points = 0;
    int64_t createdMs = 0;  // its first stroke
    int64_t keptMs = 0;     // when it went into the gallery
};
