// Extensions: small helpers on the runtime's widgets.
#pragma once

namespace engine {
class Image;
}

namespace game {

class Extensions {
public:
    Extensions() = delete;
    // The image keeps its red, green and blue and takes `transparency` as
    // its alpha; a missing image is ignored.
    static void SetTransparency(engine::Image* image, float transparency);
};

}  // namespace game
