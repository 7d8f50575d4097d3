#include "examples/waiting_routine/countdown.h"

#include "engine/core/log.h"

// The routine belongs to this behaviour: it stops by itself when the object
// is deactivated or destroyed, so nothing has to remember to cancel it.
void Countdown::start() { startRoutine(Count(), "Count"); }

engine::Routine Countdown::Count() {
    for (int n = from; n > 0; --n) {
        log().info(std::to_string(n) + "...");
        co_await engine::Wait{interval};
    }
    log().info(last);
}

void Countdown::reflect(engine::TypeBuilder<Countdown>& t) {
    t.name("Countdown")
        .base<engine::Behaviour>()
        .field("from", &Countdown::from)
        .field("interval", &Countdown::interval)
        .field("last", &Countdown::last);
}
