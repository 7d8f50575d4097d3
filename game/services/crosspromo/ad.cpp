/*
 * Registers the five members of Ad with the engine's reflection under their own names.
 */
#include "game/services/crosspromo/ad.h"

namespace game {

void Ad::reflect(engine::RecordBuilder<Ad>& t) {
    t.name("Ad")
        .field("id", &Ad::id)
        .field("name", &Ad::name)
        .field("image", &Ad::image)
        .field("value", &Ad::value)
        .field("desc", &Ad::desc);
}

}  // namespace game
