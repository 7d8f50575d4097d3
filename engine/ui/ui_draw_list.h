// The UI as a window client draws it: every active widget, in draw order,
// with its screen rectangle. The client reads each widget's own fields (the
// Text's string, the Image's sprite and fill) and draws nothing that is not
// in this list.
//
// Draw order, bottom to top: GUITextures (by position.z, then tree order),
// then root canvases by sortingOrder (ties in tree order), each canvas in
// tree order (parents under their children, earlier siblings under later).
// Inactive objects, disabled components and disabled canvases are left out;
// so is a toggle's check mark while the toggle is off, and the graphic of a
// Mask that hides it.
#pragma once

#include <vector>

#include "engine/ui/ui_rect.h"

namespace engine {

class World;
class Component;
class SceneObject;
class Canvas;

enum class UiDrawKind { GuiTexture, Image, RawImage, Text, Other };

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Other;
    // The widget: a GUITexture, Image, RawImage or Text as `kind` says
    // (Other: a Graphic type the engine does not know).
    Component* component = nullptr;
    SceneObject* object = nullptr;
    UiRect rect;                     // screen pixels, origin bottom-left
    UiRect clip;                     // draw only inside this (the screen when no mask applies)
    Color tint{1, 1, 1, 1};          // state colour of the Selectable this is the target graphic of; multiply it in
    Vec2 pixelScale{1};              // pixels per canvas unit here (font sizes are in canvas units)
    const Canvas* canvas = nullptr;  // the root canvas; null for GUITextures
    bool visible = true;             // false only in lists that keep hidden hit areas
    // Degrees counter-clockwise about the rect's centre: the z turns of the
    // widget's Transform and its parents' (the layout itself does not turn;
    // a client turns the drawn picture, hits use the rect as it is).
    float rotation = 0;

    template <class T>
    T& as() const {
        return static_cast<T&>(*component);
    }
};

// Pointers stay valid until the tree changes (objects destroyed at the end
// of a frame); the rects until anything moves. Build it again each frame.
std::vector<UiDrawItem> collectUiDrawList(World& world);

// The same walk including graphics that catch pointers without being drawn
// (visible == false); the event system hit-tests this list from the top.
std::vector<UiDrawItem> collectUiHitList(World& world);

}  // namespace engine
