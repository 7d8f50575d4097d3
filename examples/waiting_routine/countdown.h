// Countdown: counts down in game time. The count is a routine: it runs from
// start() up to its first wait and resumes each time a wait is over, so the
// behaviour keeps no timer of its own in update(). Waits are in game time,
// so a time scale of 0 (a pause) holds them.
#pragma once

#include <string>

#include "engine/scene/component.h"

class Countdown : public engine::Behaviour {
public:
    int from = 3;           // the first number said
    float interval = 1.0f;  // seconds of game time between numbers
    std::string last = "Go!";

    void start() override;

    static void reflect(engine::TypeBuilder<Countdown>& t);

private:
    engine::Routine Count();
};
