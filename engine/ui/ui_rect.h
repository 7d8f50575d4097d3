// UiRect, the axis-aligned rectangle every widget is laid out in, and
// UiSpace, the mapping from a UI tree's units to screen pixels.
//
// Screen pixels have their origin at the bottom-left corner, y up, as the
// pointer positions the front end reports.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    static UiRect fromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open: the left and bottom edges are inside, the right and top
    // edges belong to the neighbour. An empty or negative rect holds nothing.
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    // The overlap; zero-sized (at the nearer corner) when they do not meet.
    UiRect intersection(const UiRect& o) const {
        Vec2 lo = glm::max(min(), o.min());
        Vec2 hi = glm::max(lo, glm::min(max(), o.max()));
        return fromMinMax(lo, hi);
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Where a node of a UI tree sits: `rect` is its rectangle in its parent's
// units, and screen = offset + scale * p maps those units to pixels. The
// node's children lay out inside `rect` under the same map, so a node's
// scale (its Transform's local scale, about its pivot) carries down to them.
struct UiSpace {
    UiRect rect;
    Vec2 scale{1};
    Vec2 offset{0};

    Vec2 toScreen(Vec2 p) const { return offset + scale * p; }
    // Zero on an axis whose scale is zero.
    Vec2 fromScreen(Vec2 s) const {
        return {scale.x != 0 ? (s.x - offset.x) / scale.x : 0, scale.y != 0 ? (s.y - offset.y) / scale.y : 0};
    }
    // A negative scale mirrors the rect; the result is still min-to-max.
    UiRect screenRect() const {
        Vec2 a = toScreen(rect.min()), b = toScreen(rect.max());
        return UiRect::fromMinMax(glm::min(a, b), glm::max(a, b));
    }
};

}  // namespace engine
