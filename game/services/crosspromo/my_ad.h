// MyAd: HouseAdData's ad ready to show.
#pragma once

#include <string>

#include "engine/core/assets.h"
#include "engine/reflect/type.h"

namespace game {

struct MyAd {
    std::string id_android;
    std::string id_ios;
    std::string name;
    engine::Sprite image;
    std::string value_ios;
    std::string value_android;
    std::string desc;

    static void reflect(engine::RecordBuilder<MyAd>& t);
};

}  // namespace game
