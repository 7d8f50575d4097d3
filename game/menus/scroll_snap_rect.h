// ScrollSnapRect: a paged carousel on a scroll view. Dragging moves the pages
// under the finger; a short quick drag (a fast swipe) turns one page with the
// swipe sound, any other drag snaps to the nearest page in silence. The page
// on screen is published as StaticVariables::levelId (page + 1) every frame,
// so the unlock button acts on it. The first page shown is the stored
// progress - 1. Optional next/previous buttons and a row of page-indicator
// icons (one child per page) follow the pages.
//
// It sits on the object that carries the ScrollRect (whose content holds one
// child per page) and the carousel's RectTransform, whose width (height when
// vertical) is the page size. Positions are the content's anchored position
// in canvas units; swipe times are unscaled seconds.
#pragma once

#include <vector>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

class ScrollSnapRect : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    int startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;
    int fastSwipeThresholdDistance = 100;
    float decelerationRate = 10;
    ObjectRef prevButton;
    ObjectRef nextButton;
    engine::Sprite unselectedPage;
    engine::Sprite selectedPage;
    ObjectRef pageSelectionIcons;
    ObjectRef SoundSource;
    engine::AudioClip SwipeSound;

    // State, readable by scripts.
    int _fastSwipeThresholdMaxLimit = 0;
    bool _horizontal = true;
    int _pageCount = 0;
    int _currentPage = 0;
    bool _lerp = false;
    engine::Vec2 _lerpTo{0};
    std::vector<engine::Vec2> _pagePositions;
    bool _dragging = false;
    float _timeStamp = 0;
    engine::Vec2 _startPosition{0};
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;

    void start() override;
    void update() override;

    void NextScreen();
    void PreviousScreen();
    void SetPage(int aPageIndex);
    void LerpToPage(int aPageIndex);
    int GetNearestPage() const;
    void SetPagePositions();
    void InitPageSelection();
    void SetPageSelection(int aPageIndex);

    void onBeginDrag(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onEndDrag(const engine::PointerEvent& e) override;

    static void reflect(engine::TypeBuilder<ScrollSnapRect>& t);

private:
    engine::Vec2 containerPosition() const;
    void setContainerPosition(engine::Vec2 position);
    int clampPage(int aPageIndex) const;
    void playSwipeSound();

    engine::Ref<engine::ScrollRect> _scrollRectComponent;
    engine::Ref<engine::RectTransform> _scrollRectRect;
    engine::Ref<engine::RectTransform> _container;
    std::vector<engine::Ref<engine::Image>> _pageSelectionImages;
};

}  // namespace game
