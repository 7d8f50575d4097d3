/*
 * Registers the five text members of AdDateFromServer with the engine's reflection, each under the
 * name it has in the struct.
 */
#include "game/services/crosspromo/ad_date_from_server.h"

namespace game {

void AdDateFromServer::reflect(engine::RecordBuilder<AdDateFromServer>& t) {
    t.name("AdDateFromServer")
        .field("desc", &AdDateFromServer::desc)
        .field("id", &AdDateFromServer::id)
        .field("image_url", &AdDateFromServer::image_url)
        .field("name", &AdDateFromServer::name)
        .field("value", &AdDateFromServer::value);
}

}  // namespace game
