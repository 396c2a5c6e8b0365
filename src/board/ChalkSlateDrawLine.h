#pragma once
#include <functional>
#include <string>
#include <vector>

#include "board/ChalkSlateScript.h"
#include "board/ChooseColorScript.h"
#include "board/CrayonPalette.h"
#include "board/DrawingArea.h"
#include "board/SlatePlayback.h"
#include "board/SlateSnapshot.h"
#include "board/StrokeFieldView.h"
#include "board/StrokeInput.h"
#include "db/DrawingStore.h"
#include "db/StoredStroke.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/Material.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

// The stroke canvas: the buttons and state the scene, the board screen and the dump know it by.
// Its work is done by three parts: stroke input, the crayon palette and playback with the duster.
class ChalkSlateDrawLine : public engine::Component {
public:
    engine::Handle<ChooseColorScript> chooseColorScript;
    engine::ObjectHandle m_DotIndicator;
    // The recorded strokes, one record each, oldest first.
    std::vector<StoredStroke> recordings;
    // The recordings' points, colours and widths, as three lists indexed like them.
    StrokeFieldView<engine::PointList, &StoredStroke::points> arrOfPosList{recordings};
    StrokeFieldView<engine::Color, &StoredStroke::color> arrOfColor{recordings};
    StrokeFieldView<float, &StoredStroke::width> arrOfSize{recordings};
    bool isRecordingPlayBack = false;
    engine::ObjectHandle m_Size1_Button;
    engine::ObjectHandle m_Size2_Button;
    engine::ObjectHandle m_Size3_Button;
    engine::ObjectHandle m_Size4_Button;
    engine::ObjectHandle m_Size5_Button;
    engine::ObjectHandle m_Size6_Button;
    engine::ObjectHandle m_EditButton;
    engine::ObjectHandle m_ChooseColorButton;
    engine::ObjectHandle m_ChooseColorOutterLine;
    engine::ObjectHandle m_RedColorButton;
    engine::ObjectHandle m_YellowColorButton;
    engine::ObjectHandle m_BlueColorButton;
    engine::ObjectHandle m_PurpleColorButton;
    engine::ObjectHandle m_OrangeColorButton;
    engine::ObjectHandle m_GreenColorButton;
    engine::Handle<ChalkSlateScript> _WriteSceenScript;  // NOLINT(bugprone-reserved-identifier): the scene names it so
    engine::Handle<ui::Panel> m_UIPanel;
    engine::ObjectHandle m_PlayButton;
    engine::Handle<ui::Sprite> m_PlayButtonImage;
    engine::ObjectHandle m_PlayInLoopButton;
    engine::ObjectHandle m_ReplayButton;
    engine::ObjectHandle m_UndoButton;
    engine::ObjectHandle m_MovingDuster;
    engine::ObjectHandle m_BlackDusterBg;
    engine::MaterialRef _material;
    engine::Handle<engine::Camera> MyCamera;
    engine::ObjectHandle m_Parent;
    engine::Handle<engine::LineRenderer> line;
    bool isMousePressed = false;
    std::vector<engine::Vec3> pointsList;
    engine::Vec3 mousePos;
    std::vector<engine::ObjectHandle> lineRendererList;
    engine::Color ColorSelected{1, 1, 1, 1};
    float SizeSelected = 0.1f;
    const float fSizeBaseValue = 0.007f;
    bool isPlayInLoop = false;
    // The duster runs. It wipes only the strokes it started with, so a playback may run beside it.
    bool isWiping = false;
    // Every recorded stroke, undo and wipe goes to the drawings store, and start-up brings
    // back the slate's drawing from it.
    bool bKeepDrawings = false;

    void InitDrawLine();
    void ReplayButtonOnTap(engine::GameObject* go);
    // Asks the store for the slate's kept drawing, once; it goes into the recordings (and onto
    // the slate once it has started) when the answer comes, at a later frame.
    void LoadKeptDrawing();
    // The kept drawing as read, taken once: start-up's answer, or whatever needs the drawing
    // before the first frame has asked for it.
    void TakeKeptDrawing(DrawingStore::Content kept);
    // Whether the kept drawing is in the recordings (or none is kept).
    bool keptDrawingIn() const { return !bKeepDrawings || loaded_; }

    // The area the drawing was made on, fixed by its first stroke; an empty slate's follows
    // the screen. The recordings' points are in its drawing units.
    DrawingArea drawingArea() const { return areaFixed_ ? area_ : ScreenArea(); }
    // The slate's drawing area now: the panel less its side bands, in UI units.
    DrawingArea ScreenArea() const;
    // The scale the drawing is shown at: its area fitted into the screen's.
    float fitScale() const { return drawingArea().FitInto(ScreenArea()); }

    // What the slate holds and does, for tests and tools: read only.
    const std::vector<StoredStroke>& strokes() const { return recordings; }
    const auto& strokePoints() const { return arrOfPosList; }
    const auto& strokeColours() const { return arrOfColor; }
    const auto& strokeWidths() const { return arrOfSize; }
    // Stroke objects on the slate, oldest first; while a stroke is drawn, the newest is its own.
    const std::vector<engine::ObjectHandle>& strokeObjects() const { return lineRendererList; }
    const engine::Handle<engine::LineRenderer>& currentLine() const { return line; }
    const std::vector<engine::Vec3>& openStrokePoints() const { return pointsList; }
    const engine::Handle<engine::Camera>& drawCamera() const { return MyCamera; }
    engine::Color colour() const { return ColorSelected; }
    float width() const { return SizeSelected; }
    bool drawing() const { return isMousePressed; }
    bool playing() const { return isRecordingPlayBack; }
    bool looping() const { return isPlayInLoop; }
    bool wiping() const { return isWiping; }

protected:
    void Start() override;
    void Update() override;

private:
    friend class StrokeInput;
    friend class CrayonPalette;
    friend class SlatePlayback;

    bool PickerShown() const;
    // A new stroke object under m_Parent, drawn by `line` from now on.
    engine::LineRenderer* CreateStrokeObject(float width, engine::Color color);
    // Once a run, when drawings cannot be saved: a notice the parent can read, nothing to answer.
    void TellSavingTrouble();
    // The slate's kept drawing on the slate: at once when it is in, else when it comes.
    void RestoreDrawing();
    // The stroke objects of the first `count` recordings, under those drawn since.
    void ShowKeptDrawing(size_t count);
    // Whether the kept drawing may start from its snapshot: then its area is set and its
    // strokes wait (`keptPending_`).
    bool AwaitSnapshot();
    // While kept strokes wait, once a frame: the first shows the snapshot when it matches, the
    // next (or a first without a match) asks for the strokes.
    void StandInForKeptDrawing();
    bool ShowSnapshot();
    // A tap that acts on the strokes while they wait: they are read, and in, before it acts.
    void ReadKeptDrawingFirst();
    // The stroke layer to the data folder when the drawing is at rest and all kept.
    void KeepSnapshot(bool wait);

    void PlaySoundClipFromResource(const std::string& pathWithName);

    // Shows the drawing fitted on the slate: the drawing camera scaled to it, its strokes cut
    // to its area and the board inside the frame.
    void FitDrawing();

    DrawingArea area_;
    bool areaFixed_ = false;
    bool asked_ = false;  // the kept drawing's read is queued
    bool loaded_ = false;
    bool started_ = false;
    // The kept strokes are not in yet and their snapshot may stand in for them (`standIn_`).
    bool keptPending_ = false;
    bool snapshotTried_ = false;
    std::string storeKey_;
    engine::ObjectHandle standIn_;
    std::string snapshotKey_;     // what the snapshot file holds, as far as this run knows
    SlateSnapshot::View view_{};  // the drawing camera's, as last fitted
    // Declared after the fields they work on.
    StrokeInput input_{*this};
    CrayonPalette palette_{*this};
    SlatePlayback playback_{*this};
};
