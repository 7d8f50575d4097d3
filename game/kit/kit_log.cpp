#include "game/kit/kit_log.h"

#include <set>

#include "engine/core/log.h"

namespace game {

void logOnce(engine::Log& log, const std::string& error) {
    // Main thread only; the set lives for the process like the log itself.
    static std::set<std::string> reported;
    if (reported.insert(error).second) log.error(error);
}

}  // namespace game
