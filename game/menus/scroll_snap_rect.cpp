/*
 * Lays the pages out in a row or column and moves the content to one of the positions computed for
 * them. Button presses and finished drags end in LerpToPage, which only sets a goal; update then
 * eases the content toward it frame by frame. _currentPage changes as soon as the goal is set, so
 * the published levelId runs ahead of the motion, while the indicator follows the page nearest to
 * the content's actual position. The layout must be computed before a page can be set, and the
 * indicator needs the page count.
 */
#include "game/menus/scroll_snap_rect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/components/audio_source.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/menus/stored_progress.h"
#include "game/state/static_variables.h"

namespace game {

void ScrollSnapRect::start() {
    // Replaces any value set through the reflected field. Stored progress 3 gives index 2, and
    // SetPage clamps it to the pages that exist.
    startingPage = storedLevels(*this) - 1;
    _scrollRectComponent = object().getComponent<engine::ScrollRect>();
    _scrollRectRect = object().getComponent<engine::RectTransform>();
    engine::ScrollRect* scroll = _scrollRectComponent.get();
    if (!scroll || !_scrollRectRect) {
        log().error("ScrollSnapRect on " + object().path() + " needs a ScrollRect and a RectTransform on its object");
        // Leaving here keeps _container null, so update does no easing, and the buttons get no
        // listeners.
        return;
    }
    _container = scroll->content;
    _pageCount = _container ? int(_container->object().childCount()) : 0;
    if (scroll->horizontal && !scroll->vertical) {
        _horizontal = true;
    } else if (!scroll->horizontal && scroll->vertical) {
        _horizontal = false;
    } else {
        log().warning("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        _horizontal = true;
    }
    _lerp = false;
    // Needs _pageCount and _horizontal from above, and fills the positions that SetPage reads.
    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    // The indicator would otherwise show no page until the first snap.
    if (_showPageSelection) SetPageSelection(_currentPage);
    // Holds only until update publishes the current page, unless a load is pending by then.
    StaticVariables::levelId = 1;
    auto listen = [](const ObjectRef& button, auto action) {
        if (engine::SceneObject* o = button.get())
            if (auto* b = o->getComponent<engine::Button>()) b->onClick.addListener(action);
    };
    // The buttons may outlive the carousel while a scene unloads.
    engine::Ref<ScrollSnapRect> self(this);
    listen(nextButton, [self] {
        if (ScrollSnapRect* s = self.get()) s->NextScreen();
    });
    listen(prevButton, [self] {
        if (ScrollSnapRect* s = self.get()) s->PreviousScreen();
    });
}

void ScrollSnapRect::update() {
    if (_lerp && _container) {
        // The share of the remaining way covered this frame: rate 10 at 0.02 s gives 0.2. The cap
        // at 1 keeps a long frame from overshooting the goal.
        const float t = std::min(decelerationRate * time().deltaTime(), 1.0f);
        const engine::Vec2 now = containerPosition();
        setContainerPosition(now + (_lerpTo - now) * t);
        const engine::Vec2 left = containerPosition() - _lerpTo;
        // Easing by a fraction never quite arrives, so within half a unit (0.5 squared is 0.25)
        // the content is put exactly on the goal.
        if (glm::dot(left, left) < 0.25f) {
            setContainerPosition(_lerpTo);
            _lerp = false;
            // Clears leftover scroll velocity, which could carry the content off the page again.
            if (engine::ScrollRect* scroll = _scrollRectComponent.get()) scroll->velocity = engine::Vec2(0);
        }
        if (_showPageSelection) SetPageSelection(GetNearestPage());
    }
    // A level button of the same screen may have chosen another level and
    // asked for the mission already; the page on screen must not replace it
    // before the load.
    if (!world().loadPending()) StaticVariables::levelId = _currentPage + 1;
}

engine::Vec2 ScrollSnapRect::containerPosition() const {
    return _container ? _container->anchoredPosition : engine::Vec2(0);
}

void ScrollSnapRect::setContainerPosition(engine::Vec2 position) {
    if (engine::RectTransform* c = _container.get()) c->anchoredPosition = position;
}

// Three pages 400 wide make a container of 1200 with pages at -400, 0 and 400. The stored
// positions are the negatives, 400, 0 and -400, because the content must move against a page's
// offset to centre it. In a vertical layout page 0 is at the top, so its offset is positive.
void ScrollSnapRect::SetPagePositions() {
    engine::RectTransform* container = _container.get();
    engine::RectTransform* own = _scrollRectRect.get();
    if (!container || !own) return;
    const engine::Vec2 size = own->size();
    // Sizes are cut to whole units, so a width of 400.7 lays out as 400.
    const int width = _horizontal ? int(size.x) : 0;
    const int height = _horizontal ? 0 : int(size.y);
    const int containerWidth = _horizontal ? _pageCount * width : 0;
    const int containerHeight = _horizontal ? 0 : _pageCount * height;
    _fastSwipeThresholdMaxLimit = _horizontal ? width : height;
    container->sizeDelta = engine::Vec2(float(containerWidth), float(containerHeight));
    container->anchoredPosition = engine::Vec2(float(containerWidth / 2), float(containerHeight / 2));
    // Cleared first, so a repeated call does not append a second set of positions.
    _pagePositions.clear();
    for (int i = 0; i < _pageCount; ++i) {
        engine::Vec2 position = _horizontal ? engine::Vec2(float(width / 2 - containerWidth / 2 + i * width), 0)
                                            : engine::Vec2(0, float(containerHeight / 2 - height / 2 - i * height));
        // A child without a RectTransform is not moved but still takes a slot, which keeps page
        // index and child index equal.
        if (auto* page = container->object().child(size_t(i))->getComponent<engine::RectTransform>())
            page->anchoredPosition = position;
        _pagePositions.push_back(-position);
    }
}

// The inner max keeps the upper bound at 0 when there are no pages; std::clamp requires that it is
// not below the lower one.
int ScrollSnapRect::clampPage(int aPageIndex) const { return std::clamp(aPageIndex, 0, std::max(0, _pageCount - 1)); }

void ScrollSnapRect::SetPage(int aPageIndex) {
    if (_pagePositions.empty()) return;
    aPageIndex = clampPage(aPageIndex);
    setContainerPosition(_pagePositions[size_t(aPageIndex)]);
    _currentPage = aPageIndex;
}

void ScrollSnapRect::LerpToPage(int aPageIndex) {
    if (_pagePositions.empty()) return;
    // On the last of three pages, a request for page 3 becomes 2, so the content glides back to
    // where it belongs.
    aPageIndex = clampPage(aPageIndex);
    _lerpTo = _pagePositions[size_t(aPageIndex)];
    _lerp = true;
    _currentPage = aPageIndex;
}

void ScrollSnapRect::playSwipeSound() {
    engine::SceneObject* source = SoundSource.get();
    engine::AudioSource* audio = source ? source->getComponent<engine::AudioSource>() : nullptr;
    if (audio && !SwipeSound.empty()) audio->PlayOneShot(SwipeSound, 1.0f);
}

void ScrollSnapRect::NextScreen() {
    LerpToPage(_currentPage + 1);
    // Played here and not in LerpToPage, so that snapping to the nearest page stays silent.
    playSwipeSound();
}

void ScrollSnapRect::PreviousScreen() {
    LerpToPage(_currentPage - 1);
    playSwipeSound();
}

int ScrollSnapRect::GetNearestPage() const {
    const engine::Vec2 now = containerPosition();
    int nearest = _currentPage;
    float best = INFINITY;
    for (size_t i = 0; i < _pagePositions.size(); ++i) {
        const engine::Vec2 d = _pagePositions[i] - now;
        const float squared = glm::dot(d, d);
        // The strict comparison gives a tie to the lower index. With no positions the current page
        // is returned.
        if (squared < best) {
            best = squared;
            nearest = int(i);
        }
    }
    return nearest;
}

void ScrollSnapRect::InitPageSelection() {
    _showPageSelection = !unselectedPage.empty() && !selectedPage.empty();
    if (!_showPageSelection) return;
    engine::SceneObject* icons = pageSelectionIcons.get();
    if (!icons || int(icons->childCount()) != _pageCount) {
        log().warning("Different count of pages and selection icons - will not show page selection");
        _showPageSelection = false;
        return;
    }
    // With -1 the first selection is not skipped as unchanged, and no icon is reset as the
    // previous one.
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    for (size_t i = 0; i < icons->childCount(); ++i) {
        engine::Image* image = icons->child(i)->getComponent<engine::Image>();
        if (!image)
            log().warning("Page selection icon at position " + std::to_string(i) + " is missing Image component");
        // A missing image is stored as null, so the indices still match the pages;
        // SetPageSelection skips it.
        _pageSelectionImages.emplace_back(image);
    }
}

void ScrollSnapRect::SetPageSelection(int aPageIndex) {
    // update calls this on every easing frame, so an unchanged page returns before touching the
    // sprites.
    if (aPageIndex == _previousPageSelectionIndex) return;
    auto show = [&](int index, const engine::Sprite& sprite) {
        if (index < 0 || index >= int(_pageSelectionImages.size())) return;
        if (engine::Image* image = _pageSelectionImages[size_t(index)].get()) {
            image->sprite = sprite;
            // The two sprites may differ in size, so the icon is resized after each swap.
            image->setNativeSize();
        }
    };
    show(_previousPageSelectionIndex, unselectedPage);
    show(aPageIndex, selectedPage);
    _previousPageSelectionIndex = aPageIndex;
}

void ScrollSnapRect::onBeginDrag(const engine::PointerEvent&) {
    _dragging = false;
    // Stops a running glide, which would otherwise pull the content against the finger.
    _lerp = false;
}

void ScrollSnapRect::onDrag(const engine::PointerEvent&) {
    // The first drag event records the start time and position from which onEndDrag judges the
    // swipe.
    if (!_dragging) {
        _dragging = true;
        _timeStamp = time().unscaledTime();
        _startPosition = containerPosition();
    } else if (_showPageSelection) {
        SetPageSelection(GetNearestPage());
    }
}

void ScrollSnapRect::onEndDrag(const engine::PointerEvent&) {
    const engine::Vec2 now = containerPosition();
    // Positive means forward in both layouts. Going to the next page lowers the content's x but
    // raises its y, hence the swapped operands: x from 0 to -150 gives 150.
    const float distance = _horizontal ? _startPosition.x - now.x : now.y - _startPosition.y;
    // With the default thresholds and pages 800 wide, 150 units in 0.2 s turn one page. The same
    // distance in 0.5 s, or 850 units at any speed, snaps to the nearest page instead. The limits
    // themselves do not count as a swipe.
    if (time().unscaledTime() - _timeStamp < fastSwipeThresholdTime &&
        std::abs(distance) > float(fastSwipeThresholdDistance) &&
        std::abs(distance) < float(_fastSwipeThresholdMaxLimit)) {
        if (distance > 0)
            NextScreen();
        else
            PreviousScreen();
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}

void ScrollSnapRect::reflect(engine::TypeBuilder<ScrollSnapRect>& t) {
    using S = ScrollSnapRect;
    // The component references and indicator images are left out; start and InitPageSelection look
    // them up again.
    t.name("ScrollSnapRect")
        .base<engine::Behaviour>()
        .field("startingPage", &S::startingPage)
        .field("fastSwipeThresholdTime", &S::fastSwipeThresholdTime)
        .field("fastSwipeThresholdDistance", &S::fastSwipeThresholdDistance)
        .field("decelerationRate", &S::decelerationRate)
        .field("prevButton", &S::prevButton)
        .field("nextButton", &S::nextButton)
        .field("unselectedPage", &S::unselectedPage)
        .field("selectedPage", &S::selectedPage)
        .field("pageSelectionIcons", &S::pageSelectionIcons)
        .field("SoundSource", &S::SoundSource)
        .field("SwipeSound", &S::SwipeSound)
        .field("_fastSwipeThresholdMaxLimit", &S::_fastSwipeThresholdMaxLimit)
        .field("_horizontal", &S::_horizontal)
        .field("_pageCount", &S::_pageCount)
        .field("_currentPage", &S::_currentPage)
        .field("_lerp", &S::_lerp)
        .field("_lerpTo", &S::_lerpTo)
        .field("_pagePositions", &S::_pagePositions)
        .field("_dragging", &S::_dragging)
        .field("_timeStamp", &S::_timeStamp)
        .field("_startPosition", &S::_startPosition)
        .field("_showPageSelection", &S::_showPageSelection)
        .field("_previousPageSelectionIndex", &S::_previousPageSelectionIndex)
        .op("NextScreen", &S::NextScreen)
        .op("PreviousScreen", &S::PreviousScreen)
        .op("SetPage", &S::SetPage)
        .op("LerpToPage", &S::LerpToPage)
        .op("SetPagePositions", &S::SetPagePositions)
        .op("InitPageSelection", &S::InitPageSelection)
        .op("SetPageSelection", &S::SetPageSelection);
}

}  // namespace game
