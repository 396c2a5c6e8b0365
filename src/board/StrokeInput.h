#pragma once
#include "board/StrokePointSet.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

class ChalkSlateDrawLine;

// Finger movement on the slate into the canvas's strokes: starts, extends and ends them, and
// takes the last one back.
class StrokeInput {
public:
    explicit StrokeInput(ChalkSlateDrawLine& canvas) : canvas_(canvas) {}

    // No stroke open.
    void Reset();
    // This frame's pointer: a stroke starts, grows or ends; the dot follows the finger.
    void Update();
    void EndStroke();
    void UndoButtonOnTap(engine::GameObject* go);

    bool IsOutOfBound(engine::Vec3 mousePosition) const;
    engine::Vec3 ScreenToCanvasLocal(engine::Vec3 mousePosition) const;

private:
    void CreatAndInitLineRenderer();
    void AddPoint(engine::Vec3 point);
    void Draw(engine::Vec3 pointer);

    ChalkSlateDrawLine& canvas_;
    // Beside the canvas's pointsList: the same points, for the duplicate test.
    StrokePointSet pointSet_;
};
