// Ads_Type: the commands Ads_Mediator::Call_AdNetwork runs. The numbers are
// what scene events and scripts pass; any other number does nothing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/type.h"

namespace game {

enum class Ads_Type {
    Initialze_AdNetwork = 0,   // initialise the SDK with app_id_AND
    Request_Banner = 1,        // RequestBanner
    Show_Banner = 2,           // show the banner, if one exists
    Hide_Banner = 3,           // hide the banner, if one exists
    Stop_Banner = 4,           // StopBannerAd
    Request_Interstitial = 5,  // RequestInterstitial
    Show_Interstitial = 6,     // Show_Interstitial
    Request_R_Ad = 7,          // Request_Rewarded_Video
    Show_R_Ad = 8,             // Show_Rewarded_Video
};

}  // namespace game

template <>
struct engine::EnumNames<game::Ads_Type> {
    static std::vector<std::pair<std::string, int>> names() {
        return {{"Initialze_AdNetwork", 0}, {"Request_Banner", 1}, {"Show_Banner", 2},
                {"Hide_Banner", 3},         {"Stop_Banner", 4},    {"Request_Interstitial", 5},
                {"Show_Interstitial", 6},   {"Request_R_Ad", 7},   {"Show_R_Ad", 8}};
    }
};
