// Ad: the house ad ready to show, made when its picture has downloaded.
#pragma once

#include <string>

#include "engine/core/assets.h"
#include "engine/reflect/type.h"

namespace game {

struct Ad {
    std::string id;
    std::string name;
    engine::Sprite image;  // the whole downloaded picture, pivot at its centre
    std::string value;
    std::string desc;

    static void reflect(engine::RecordBuilder<Ad>& t);
};

}  // namespace game
