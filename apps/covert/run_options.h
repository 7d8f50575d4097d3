// Checks the front end's options share: the limits scripts use for the same
// quantities, in messages with plain numbers.
#pragma once

#include <cstdlib>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/automation/script_runner.h"

namespace covert {

// Accepts a number from `low` to `high`; the help shows the range after the
// option's type ("FLOAT:0.0001 to 1").
inline CLI::Validator inRange(double low, double high) {
    std::string range = engine::rangeText(low, high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            char* end = nullptr;
            double value = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(value >= low && value <= high))
                return text + " is not a number " + range;
            return {};
        },
        range.substr(5));  // without "from "
}

}  // namespace covert
