#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/LetterModel.h"
#include "catalogue/Schema.h"

// A letter of the write catalogue.
class WriteAlphabet : public LetterModel<Schema::WriteAlphabets> {
public:
    struct Dot {
        float x = 0, y = 0;  // letter units: baseline 0, capital height 100, x from the left edge
    };
    using Stroke = std::vector<Dot>;

    explicit WriteAlphabet(JsonRecordPtr record);

    // The tracing dots of the capital and of the small letter, stroke by stroke in writing
    // order; empty when the letter has none. InvalidCastError when the data is malformed.
    std::vector<Stroke> Strokes() const;
    std::vector<Stroke> SmallStrokes() const;
};
