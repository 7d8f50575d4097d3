// CivilianFlee: a bystander who runs from gunfire. A shot heard (ShotNoise)
// stops its walk and sends it away from the sound at fleeSpeed for
// fleeTime seconds; then it walks its route again. Its death is what the
// scene binds to its NpcDamage's onDie (MainScript.CivilianKilled).
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace game {

class CivilianFlee : public engine::Component {
public:
    float fleeSpeed = 4.5f;
    float fleeTime = 5;

    // State.
    bool fleeing = false;

    void HearShot(const engine::Vec3& where);

    void update() override;

    static void reflect(engine::TypeBuilder<CivilianFlee>& t);

private:
    engine::Vec3 m_from{0};
    double m_until = 0;
};

}  // namespace game
