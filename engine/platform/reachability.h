// Whether the device can reach the internet, as the game asks before it
// offers a video or checks for a connection.
//
// On the desktop the answer is whether a network interface other than the
// loopback is up with an address. Scripts and tests override it (`network
// on|off`), so a run does not depend on the machine's network.
#pragma once

#include <optional>

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ViaCarrierDataNetwork,  // never reported on the desktop
    ViaLocalAreaNetwork,
};

class Reachability {
public:
    NetworkReachability state() const;
    bool internetReachable() const { return state() != NetworkReachability::NotReachable; }

    // nullopt: ask the device again.
    void setOverride(std::optional<bool> reachable) { m_override = reachable; }
    std::optional<bool> overrideValue() const { return m_override; }

    // The device's own answer, ignoring the override.
    static bool deviceHasNetwork();

private:
    std::optional<bool> m_override;
};

}  // namespace engine
