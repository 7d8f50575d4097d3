// Image: a sprite drawn in the rect, tinted by colour, optionally filled
// part-way (health bars, progress bars). RawImage: a whole picture with a UV
// window, for pictures that are not sprites of an atlas (downloaded ads).
#pragma once

#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Sprite sprite;  // empty: a plain rectangle of the colour
    // Hides Component::type() on an Image; reach that through a Component&
    // or componentType<Image>().
    Type type = Type::Simple;
    // Filled: the part shown is fillAmount of the rect, growing from
    // fillOrigin (Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top;
    // radial: the corner or edge, counted as the client's table has it).
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Keep the sprite's aspect inside the rect (letterboxed).
    bool preserveAspect = false;

    float fillAmount() const { return m_fillAmount; }
    // Clamped to 0..1; NaN reads as 0.
    void setFillAmount(float amount);

    // Sets the rect to the sprite's size in pixels (one canvas unit per
    // pixel), anchors together at anchorMin. Does nothing without a
    // RectTransform or while the sprite has no loaded picture.
    void setNativeSize();

    static void reflect(TypeBuilder<Image>& t);

private:
    float m_fillAmount = 1.0f;
};

class RawImage : public Graphic {
public:
    Sprite texture;           // the whole picture is used
    Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height of the part shown, in 0..1 of the picture

    static void reflect(TypeBuilder<RawImage>& t);
};

template <>
struct EnumNames<Image::Type> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}};
    }
};

template <>
struct EnumNames<Image::FillMethod> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}};
    }
};

}  // namespace engine
