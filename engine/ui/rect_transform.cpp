/*
 * Computes where UI nodes land on screen. uiSpaceOf climbs to the outermost canvas, then walks
 * back down through childSpace, which places each rect with layoutIn and compounds scale and
 * offset. Nothing is cached: screenRect and rect repeat the walk on each call, so they follow
 * changes in any ancestor.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"

namespace engine {

UiRect RectTransform::layoutIn(const UiRect& parent) const {
    Vec2 boxMin = parent.min() + anchorMin * parent.size();
    Vec2 boxMax = parent.min() + anchorMax * parent.size();
    // With parent width 800 from 0, anchors 0 and 1, sizeDelta -20, pivot 0.5 and no
    // anchoredPosition, the width is 780 and the left edge 400 - 390 = 10.
    Vec2 size = (boxMax - boxMin) + sizeDelta;
    Vec2 pivotPoint = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    Vec2 min = pivotPoint - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

UiRect RectTransform::screenRect() const { return uiSpaceOf(object(), world().screen()).screenRect(); }

UiRect RectTransform::rect() const {
    UiRect r = uiSpaceOf(object(), world().screen()).rect;
    return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.name("RectTransform")
        .base<Component>()
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

Canvas* rootCanvasOf(const SceneObject& object) {
    Canvas* root = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) root = c;
    return root;
}

UiSpace canvasSpace(const Canvas& canvas, const Screen& screen) {
    float s = canvas.scaleFor(screen);
    UiSpace space;
    space.rect = {0, 0, float(screen.width()) / s, float(screen.height()) / s};
    space.scale = Vec2(s);
    return space;
}

UiSpace childSpace(const UiSpace& parent, const RectTransform* rectTransform, Vec3 localScale) {
    // A node without a RectTransform passes its parent's space on unchanged, so its localScale has
    // no effect.
    if (!rectTransform) return parent;
    UiSpace space;
    space.rect = rectTransform->layoutIn(parent.rect);
    // Scaling about the pivot: the pivot point keeps its place on screen.
    Vec2 pivotPoint = space.rect.min() + space.rect.size() * rectTransform->pivot;
    Vec2 s(localScale.x, localScale.y);
    space.scale = parent.scale * s;
    // With parent scale 1 and offset 0, a pivot at 100 and s = 2 give offset -100, and the pivot
    // still maps to -100 + 2 * 100 = 100.
    space.offset = parent.offset + parent.scale * (pivotPoint - s * pivotPoint);
    return space;
}

UiSpace uiSpaceOf(const SceneObject& object, const Screen& screen) {
    std::vector<const SceneObject*> chain;  // object first, root last
    for (const SceneObject* o = &object; o; o = o->parent()) chain.push_back(o);
    size_t rootIndex = chain.size();
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i]->getComponent<Canvas>()) rootIndex = i;

    UiSpace space;
    size_t first;  // the highest node laid out as a child
    if (rootIndex < chain.size()) {
        space = canvasSpace(*chain[rootIndex]->getComponent<Canvas>(), screen);
        // The canvas's own object takes the whole canvas space; its RectTransform and localScale
        // are not applied.
        if (rootIndex == 0) return space;
        first = rootIndex - 1;
    } else {
        space.rect = {0, 0, float(screen.width()), float(screen.height())};
        first = chain.size() - 1;
    }
    // Testing before the decrement lets the unsigned index reach 0 without wrapping: first = 2
    // visits 2, 1, 0.
    for (size_t i = first + 1; i-- > 0;) {
        const SceneObject* o = chain[i];
        space = childSpace(space, o->getComponent<RectTransform>(), o->transform().localScale());
    }
    return space;
}

}  // namespace engine
