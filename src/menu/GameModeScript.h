#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

// The slide-out mode menu: lays a notebook page (or none) over the slate, zooms the pages and
// opens the share and rate links. While it is open the slate takes no drawing input.
class GameModeScript : public engine::Component {
public:
    engine::ObjectHandle m_ZoomWidget;
    engine::ObjectHandle m_ZoomInButton;
    engine::ObjectHandle m_ZoomOutButton;
    engine::ObjectHandle m_Bg;
    engine::ObjectHandle m_OverLayBg;
    engine::ObjectHandle m_OpenButton;
    engine::ObjectHandle m_MathButton;
    engine::ObjectHandle m_EnglishButton;
    engine::ObjectHandle m_HindiButton;
    engine::ObjectHandle m_ChalkslateButton;
    engine::ObjectHandle m_ShareButton;
    engine::ObjectHandle m_RateUsButton;
    engine::ObjectHandle m_White_Page;
    engine::ObjectHandle m_English_NB;
    engine::ObjectHandle m_Hindi_NB;
    engine::ObjectHandle m_Math_NB;
    bool isOpen = false;
    float fMaxZoomIn = 1.25f;
    float fMaxZoomOut = 3.2f;
    float fCurrentZoom = 1.8f;

    // Local x of the menu panel when open and when closed.
    static constexpr float OPEN_X = -153.0f;
    static constexpr float CLOSED_X = 149.0f;

    // Also called by the board screen's back key, with no tapped object.
    void OpenButtonOnTap(engine::GameObject* go);
    void OpenAnimation();
    void CloseInAnimation();
    engine::Routine UpdateBoxCollider();

protected:
    void Start() override;

private:
    void MathButtonOnTap(engine::GameObject* go);
    void EnglishButtonOnTap(engine::GameObject* go);
    void HindiButtonOnTap(engine::GameObject* go);
    void ChalkslateButtonOnTap(engine::GameObject* go);
    void ZoomInButtonOnTap(engine::GameObject* go);
    void ZoomOutButtonOnTap(engine::GameObject* go);
    void ShareButtonOnTap(engine::GameObject* go);
    void RateUsButtonOnTap(engine::GameObject* go);

    void ShowPage(bool english, bool hindi, bool math);
    void ApplyZoom();
    void SetTabCollidersEnabled(bool enabled);
    void Slide(float x, double duration);
    void PlaySoundClipFromResource(const std::string& pathWithName);
};
