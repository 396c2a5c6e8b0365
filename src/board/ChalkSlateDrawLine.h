#pragma once
#include <functional>
#include <string>
#include <vector>

#include "board/ChalkSlateScript.h"
#include "board/ChooseColorScript.h"
#include "board/DrawingArea.h"
#include "board/SlateSnapshot.h"
#include "board/StrokeFieldView.h"
#include "board/StrokePointSet.h"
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

// The stroke canvas: turns finger movement on the slate into recorded strokes, and owns the
// crayon palette and the width crayons.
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
    engine::Handle<ChalkSlateScript> _WriteSceenScript;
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
    // The slate's kept drawing into the recordings, once: start-up does it, and whatever needs
    // the drawing before the first frame. `then` runs once the recordings hold it.
    void LoadKeptDrawing(std::function<void()> then = {});

    // The area the drawing was made on, fixed by its first stroke; an empty slate's follows
    // the screen. The recordings' points are in its drawing units.
    DrawingArea drawingArea() const { return areaFixed_ ? area_ : ScreenArea(); }
    // The slate's drawing area now: the panel less its side bands, in UI units.
    DrawingArea ScreenArea() const;
    // The scale the drawing is shown at: its area fitted into the screen's.
    float fitScale() const { return drawingArea().FitInto(ScreenArea()); }

protected:
    void Start() override;
    void Update() override;

private:
    bool PickerShown() const;
    bool IsOutOfBound(engine::Vec3 mousePosition) const;
    engine::Vec3 ScreenToCanvasLocal(engine::Vec3 mousePosition) const;
    void CreatAndInitLineRenderer();
    // A new stroke object under m_Parent, drawn by `line` from now on.
    engine::LineRenderer* CreateStrokeObject(float width, engine::Color color);
    void AddPoint(engine::Vec3 point);
    void EndStroke();
    void UpdatePlayButton();
    // Undo and wipe wait while a playback runs, and look it.
    void UpdatePausedButtons();
    // A touch on something a loop playback holds still (a button, or the board when none): it
    // shakes, and the loop button pulses.
    void NotNow(engine::GameObject* tried);
    void ShakeBoard();
    // Once a run, when drawings cannot be saved: a notice the parent can read, nothing to answer.
    void TellSavingTrouble();
    // The slate's kept drawing, recorded and on the slate at once.
    void RestoreDrawing();
    // A stroke object for each recording (the kept drawing, just read).
    void PlaceKeptStrokes();
    // Whether the kept drawing may start from its snapshot: then its area is set and its
    // strokes wait (`keptPending_`).
    bool AwaitSnapshot();
    // While kept strokes wait: the first frame shows the snapshot when it matches, any later
    // call (or a first without a match) reads the strokes and drops the snapshot.
    void ShowKeptDrawing();
    bool ShowSnapshot();
    // The stroke layer to the data folder when the drawing is at rest and all kept.
    void KeepSnapshot(bool wait);

    void PlayButtonOnTap(engine::GameObject* go);
    void PlayInLoopButtonOnTap(engine::GameObject* go);
    void UndoButtonOnTap(engine::GameObject* go);

    // Playback and the duster.
    engine::Routine PlayLineRenderer();
    engine::Routine PlayDusterAnim();
    void ShowSideButtons(bool shown);
    void DestroyStrokeObjects();

    // The palette.
    void EditButtonOnTap(engine::GameObject* go);
    void ChooseColorButtonOnTap(engine::GameObject* go);
    void RedColorButtonOnTap(engine::GameObject* go);
    void YellowColorButtonOnTap(engine::GameObject* go);
    void BlueColorButtonOnTap(engine::GameObject* go);
    void PurpleColorButtonOnTap(engine::GameObject* go);
    void OrangeColorButtonOnTap(engine::GameObject* go);
    void GreenColorButtonOnTap(engine::GameObject* go);
    void UpdateChooseColorButton(bool b);
    void DefaultColor();
    void DefaultSize();
    void Size1x_ButtonOnTap(engine::GameObject* go);
    void Size2x_ButtonOnTap(engine::GameObject* go);
    void Size3x_ButtonOnTap(engine::GameObject* go);
    void Size4x_ButtonOnTap(engine::GameObject* go);
    void Size5x_ButtonOnTap(engine::GameObject* go);
    void Size6x_ButtonOnTap(engine::GameObject* go);
    void SetCrayonScale(engine::GameObject* go);
    void SetSizeCrayonScale(engine::GameObject* go);
    void SelectFixedColor(engine::GameObject* go, engine::Color color);
    void SelectSize(engine::GameObject* go, int multiple);
    engine::Color CustomColor() const;
    void TintCustomCrayon();

    void PlaySoundClipFromResource(const std::string& pathWithName);

    // Shows the drawing fitted on the slate: the drawing camera scaled to it, its strokes cut
    // to its area and the board inside the frame.
    void FitDrawing();

    // Beside pointsList: the same points, for the duplicate test.
    StrokePointSet pointSet_;
    DrawingArea area_;
    bool areaFixed_ = false;
    bool loaded_ = false;
    // The kept strokes are not read yet; meanwhile `standIn_` shows their snapshot (from the
    // frame `standInFrame_`).
    bool keptPending_ = false;
    std::string storeKey_;
    long long standInFrame_ = -1;
    engine::ObjectHandle standIn_;
    std::string snapshotKey_;     // what the snapshot file holds, as far as this run knows
    SlateSnapshot::View view_{};  // the drawing camera's, as last fitted
    // The running playback is a single pass, which hides the side buttons while it lasts.
    bool singlePass_ = false;
};
