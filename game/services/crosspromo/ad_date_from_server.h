// AdDateFromServer: one entry of the cross-promotion catalogue, each member
// in its text form (a JSON string as it is, a number in decimal).
#pragma once

#include <string>

#include "engine/reflect/type.h"

namespace game {

struct AdDateFromServer {
    std::string desc;
    std::string id;  // package name, show-counter key, click link, click-event parameter
    std::string image_url;
    std::string name;
    std::string value;  // "1": the entry may start a rotation

    static void reflect(engine::RecordBuilder<AdDateFromServer>& t);
};

}  // namespace game
