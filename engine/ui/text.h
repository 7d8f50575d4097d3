// Text: a label. The window client lays the string out inside the rect with
// the alignment; fontSize is in canvas units (multiply by the draw item's
// pixel scale).
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

template <>
struct EnumNames<TextAnchor> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"UpperLeft", 0},   {"UpperCenter", 1}, {"UpperRight", 2},  {"MiddleLeft", 3}, {"MiddleCenter", 4},
                {"MiddleRight", 5}, {"LowerLeft", 6},   {"LowerCenter", 7}, {"LowerRight", 8}};
    }
};

class Text : public Graphic {
public:
    std::string text;
    std::string font;  // asset path of a font; empty: the client's default
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;

    static void reflect(TypeBuilder<Text>& t);
};

}  // namespace engine
