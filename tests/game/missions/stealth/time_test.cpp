/*
 * Checks the padding and duration formatters against exact strings, one table row for each rule or
 * edge value.
 */
#include "game/missions/stealth/time.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

using game::time;

// Each row keeps its call as a function, so formatters taking different arguments fit one table
// and run inside the loop, where a failure is reported with the row's description.
struct FormatCase {
    const char* what;
    std::function<std::string()> format;
    std::string expected;
};

TEST(TimeFormat, TableOfCases) {
    // 75.9 drops to 75 seconds, 1 minute and 15; 6000 is 100 full minutes; 120 leaves no seconds
    // and so takes the other wording.
    const FormatCase cases[] = {
        {"one digit is padded", [] { return time::ToDualDigit(7); }, "07"},
        {"zero is padded", [] { return time::ToDualDigit(0); }, "00"},
        {"a negative value is padded before its sign", [] { return time::ToDualDigit(-3); }, "0-3"},
        {"two digits are not padded", [] { return time::ToDualDigit(10); }, "10"},
        {"fractions of a second are dropped", [] { return time::ToHourseMinutesSeconds(75.9f); }, "01:15"},
        {"minutes are not capped at an hour", [] { return time::ToHourseMinutesSeconds(6000); }, "100:00"},
        {"zero shows as 00:00", [] { return time::ToHourseMinutesSeconds(0); }, "00:00"},
        {"time past zero shows as 00:00", [] { return time::ToHourseMinutesSeconds(-3); }, "00:00"},
        {"just under a second left", [] { return time::ToHourseMinutesSeconds(0.5f); }, "00:00"},
        {"minutes and seconds in words", [] { return time::ToMinutesSeconds(90); }, "01Min, 30Sec"},
        {"whole minutes in words", [] { return time::ToMinutesSeconds(120); }, "02Minutes"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(c.format(), c.expected) << c.what;
}

}  // namespace
