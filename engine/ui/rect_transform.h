// RectTransform: where a widget sits inside its parent's rectangle, and the
// layout functions that turn a chain of them into screen rectangles.
//
// Layout, per node, in the parent's rectangle P (canvas units):
//   anchor box  = P.min + anchorMin * P.size  ..  P.min + anchorMax * P.size
//   size        = anchor box size + sizeDelta
//   pivot point = anchor box point at `pivot` + anchoredPosition
//   rect        = size placed so that its `pivot` fraction is at the pivot point
// So anchors together (anchorMin == anchorMax) give a fixed-size rect whose
// pivot sits anchoredPosition away from the anchor; anchors apart stretch it
// with the parent, sizeDelta being how much larger than the anchor box it is.
//
// The object's Transform adds its local scale (x, y, about the pivot, carried
// down to the children). Its position plays no part: widgets are placed by
// anchoredPosition only. Its rotation does not turn the layout either; the
// draw list carries it so a client turns the picture (a radar's arrow).
//
// The root of a tree is a Canvas (engine/ui/canvas.h), whose rectangle is the
// whole screen in canvas units. An object inside a canvas without a
// RectTransform takes its parent's rectangle unchanged.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;
class Screen;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // The rectangle on screen now, in pixels from the bottom-left corner
    // (computed from the parent chain and the world's screen on each call).
    UiRect screenRect() const;
    // The rectangle in the parent's units, relative to the pivot point (x and
    // y are the offsets of the lower-left corner from the pivot).
    UiRect rect() const;
    Vec2 size() const { return rect().size(); }

    // This node's rectangle inside a parent rectangle (both in the parent's units).
    UiRect layoutIn(const UiRect& parent) const;

    static void reflect(TypeBuilder<RectTransform>& t);
};

// The outermost Canvas on the object or its ancestors (enabled or not), or
// nullptr when the object is not in a UI tree.
Canvas* rootCanvasOf(const SceneObject& object);

// The space of a root canvas on a screen: the whole screen in canvas units.
UiSpace canvasSpace(const Canvas& canvas, const Screen& screen);
// A child's space inside its parent's; `rectTransform` may be null (the child
// then takes the parent's rectangle and map as they are).
UiSpace childSpace(const UiSpace& parent, const RectTransform* rectTransform, Vec3 localScale);
// The space of any object, walking up to its root canvas. An object in no
// canvas lays out against the whole screen at one unit per pixel.
UiSpace uiSpaceOf(const SceneObject& object, const Screen& screen);

}  // namespace engine
