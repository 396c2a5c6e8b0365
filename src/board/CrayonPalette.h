#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

class ChalkSlateDrawLine;

// The crayons at the slate's sides: a table of colour crayons and one of width crayons, each
// table with one tap handler; the custom crayon takes the colour mixed in the picker.
class CrayonPalette {
public:
    explicit CrayonPalette(ChalkSlateDrawLine& canvas) : canvas_(canvas) {}

    // Listens to the edit button, the custom crayon and every crayon of the two tables.
    void Listen();
    // Yellow, and the second width.
    void Defaults();
    void TintCustomCrayon();
    // The picker closed: its colour is the custom crayon's, and chosen.
    void UpdateChooseColorButton(bool b);

private:
    struct ColourCrayon {
        engine::ObjectHandle ChalkSlateDrawLine::*button;
        const char* field;
        engine::Color colour;
    };
    struct WidthCrayon {
        engine::ObjectHandle ChalkSlateDrawLine::*button;
        const char* field;
        int multiple;  // of the canvas's base width
    };
    static const ColourCrayon kColours[];
    static const WidthCrayon kWidths[];

    void EditButtonOnTap(engine::GameObject* go);
    void ChooseColorButtonOnTap(engine::GameObject* go);
    void ColourButtonOnTap(engine::GameObject* go);
    void SizeButtonOnTap(engine::GameObject* go);
    engine::Color CustomColor() const;
    void SetCrayonScale(engine::GameObject* go);
    void SetSizeCrayonScale(engine::GameObject* go);

    ChalkSlateDrawLine& canvas_;
};
