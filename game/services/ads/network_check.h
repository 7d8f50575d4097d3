// NetworkCheck: guards the buttons that offer a rewarded video: without a
// connection the no-internet panel opens, without a loaded video the
// warning "No Video Ad Available!", otherwise the mediator's ask panel.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace game {

class NetworkCheck : public engine::Behaviour {
public:
    // True when the device reaches the internet through a carrier's data
    // network or a local network.
    bool InternetCheck();
    void InternetCheckButton();
    // A blocking fetch (nothing in the game calls it): the first 80 bytes of
    // the body, padded with NULs, when the status is 200..298; otherwise, or
    // on any error, the empty string. It blocks its caller for at most the
    // web client's total timeout of wall-clock time.
    std::string GetHtmlFromUri(std::string resource);

    static void reflect(engine::TypeBuilder<NetworkCheck>& t);
};

}  // namespace game
