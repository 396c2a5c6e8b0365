#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/DrawingArea.h"
#include "db/DrawingStore.h"
#include "db/StoredStroke.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Material.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextureWidget.h"

// The gallery screen: the kept drawings as cards, newest first, a page at a time; a card
// opens its drawing full size and replays it at the slate's playback pace. From there the
// child goes back, or draws on it (the slate goes on with a copy); an adult can save it as a
// picture or a replay, or delete it by holding the delete button.
class GalleryScript : public engine::Component {
public:
    static constexpr int CARDS = 6;
    static constexpr double HOLD_TO_DELETE = 2.0;

    // Each card carries a collider, a texture widget "Picture" and a label "When" below it.
    std::vector<engine::ObjectHandle> m_Cards;
    engine::ObjectHandle m_Grid;
    engine::ObjectHandle m_BackButton;
    engine::ObjectHandle m_PrevButton;
    engine::ObjectHandle m_NextButton;
    engine::Handle<ui::Label> lbl_Empty;
    engine::Handle<ui::Label> lbl_Page;
    engine::ObjectHandle m_Viewer;
    engine::ObjectHandle m_Strokes;  // parent of the open drawing's stroke objects
    engine::Handle<engine::Camera> m_DrawCamera;  // shows them, fitted between the bands
    engine::ObjectHandle m_CloseButton;
    engine::ObjectHandle m_DrawOnButton;
    engine::ObjectHandle m_SavePictureButton;
    engine::ObjectHandle m_SaveReplayButton;
    engine::ObjectHandle m_DeleteButton;  // its first label tells to hold it
    engine::MaterialRef _material;
    std::string m_HomeScene;
    std::string m_SlateScene;

    int page() const { return page_; }
    int pages() const;
    // The open drawing's id, or none while the cards are shown.
    std::optional<int64_t> openDrawing() const { return open_; }
    const std::vector<StoredStroke>& openStrokes() const { return strokes_; }
    const DrawingArea& openArea() const { return area_; }
    bool replaying() const { return replaying_; }
    int thumbnailsLoaded() const;

    // The cards of `page` (the last one when there are fewer), once the store answers.
    void ShowPage(int page);
    // The drawing at `position` (0 = newest) of the whole gallery, once the store answers.
    void OpenDrawing(int position);
    void CloseDrawing();
    void DrawOn();

    void CardOnTap(engine::GameObject* go);
    void BackButtonOnTap(engine::GameObject* go);
    void PrevButtonOnTap(engine::GameObject* go);
    void NextButtonOnTap(engine::GameObject* go);
    void CloseButtonOnTap(engine::GameObject* go);
    void DrawOnButtonOnTap(engine::GameObject* go);
    void SavePictureButtonOnTap(engine::GameObject* go);
    void SaveReplayButtonOnTap(engine::GameObject* go);

protected:
    void Start() override;
    void Update() override;

private:
    enum class Export { None, Picture, Replay };

    engine::Routine ReplayDrawing();
    void DestroyStrokes();
    void UpdateDeleteHold();
    void AskToSave(Export kind);
    void SaveNow(Export kind);
    void SetDeleteLabel(engine::Text text);
    void ShowCards(DrawingStore::GalleryPage read);
    void ShowDrawing(int64_t id, DrawingStore::Content drawing);
    // The open drawing fitted between the viewer's bands.
    void FitViewer();

    int asked_ = 0;  // the last read asked for: an answer to an earlier one is let go
    int page_ = 0;
    int count_ = 0;
    std::vector<StoredDrawing> shown_;
    std::optional<int64_t> open_;
    std::vector<StoredStroke> strokes_;
    DrawingArea area_;
    std::vector<engine::ObjectHandle> strokeObjects_;
    bool replaying_ = false;
    std::optional<double> holdSince_;
};
