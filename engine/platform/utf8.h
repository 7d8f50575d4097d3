// Text that came from outside (a server, a catalogue, a script) is not
// always valid UTF-8; the transcript and the Recorder hold JSON, which must
// be. Invalid sequences become U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

inline std::string validUtf8(std::string_view text) {
    nlohmann::json quoted = std::string(text);
    return nlohmann::json::parse(quoted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
        .get<std::string>();
}

}  // namespace engine
