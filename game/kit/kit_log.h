// Bad scene data in the kit is reported once a run, not once a frame or a
// shot: the first report names the object and what is wrong, later ones
// with the same text are dropped.
#pragma once

#include <string>

namespace engine {
class Log;
}

namespace game {

void logOnce(engine::Log& log, const std::string& error);

}  // namespace game
