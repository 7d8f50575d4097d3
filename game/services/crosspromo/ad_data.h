// AdData: one entry of HouseAdData's catalogue, each member in its text form.
#pragma once

#include <string>

#include "engine/reflect/type.h"

namespace game {

struct AdData {
    std::string id_android;  // appended to the store link on click
    std::string id_ios;
    std::string name;
    std::string image_url;
    std::string value_ios;
    std::string value_android;  // an integer text; anything else counts as 0
    std::string desc;

    static void reflect(engine::RecordBuilder<AdData>& t);
};

}  // namespace game
