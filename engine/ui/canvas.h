// Canvas: the root of a UI tree, drawn over the scene (screen-space
// overlay), with a scaler so that a layout made for one resolution works at
// any window size.
//
// Draw order: root canvases by sortingOrder (higher on top), equal orders in
// tree order; within a canvas, tree order (a child over its parent, a later
// sibling over an earlier one). A Canvas inside another canvas is an ordinary
// node of the outer tree: its sortingOrder and scaler are not used (a known
// limit; nested sorting is not needed by the game's screens).
#pragma once

#include "engine/scene/component.h"

namespace engine {

class Screen;

class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    // ScaleWithScreenSize: the resolution the layout was made for, and how to
    // weigh the two axes when the aspect differs (0 width only, 1 height
    // only, 0.5 a geometric blend of both).
    Vec2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0.5f;
    // ConstantPixelSize: pixels per canvas unit.
    float scaleFactor = 1.0f;

    // Pixels per canvas unit on this screen; 1 for a degenerate reference.
    float scaleFor(const Screen& screen) const;

    static void reflect(TypeBuilder<Canvas>& t);
};

template <>
struct EnumNames<Canvas::ScaleMode> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
    }
};

}  // namespace engine
