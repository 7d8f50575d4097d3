/*
 * Registers MyAd's fields with the reflection builder under their C++ names; HouseAdData fills the
 * record once a picture has been decoded.
 */
#include "game/services/crosspromo/my_ad.h"

namespace game {

void MyAd::reflect(engine::RecordBuilder<MyAd>& t) {
    t.name("MyAd")
        .field("id_android", &MyAd::id_android)
        .field("id_ios", &MyAd::id_ios)
        .field("name", &MyAd::name)
        .field("image", &MyAd::image)
        .field("value_ios", &MyAd::value_ios)
        .field("value_android", &MyAd::value_android)
        .field("desc", &MyAd::desc);
}

}  // namespace game
