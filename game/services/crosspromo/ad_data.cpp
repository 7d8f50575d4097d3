/*
 * Registers the members of AdData with the engine's reflection; the iOS and Android ids and values
 * stay separate fields, with no choice made here.
 */
#include "game/services/crosspromo/ad_data.h"

namespace game {

void AdData::reflect(engine::RecordBuilder<AdData>& t) {
    t.name("AdData")
        .field("id_android", &AdData::id_android)
        .field("id_ios", &AdData::id_ios)
        .field("name", &AdData::name)
        .field("image_url", &AdData::image_url)
        .field("value_ios", &AdData::value_ios)
        .field("value_android", &AdData::value_android)
        .field("desc", &AdData::desc);
}

}  // namespace game
