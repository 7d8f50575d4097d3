#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace {

TEST(Log, KeepsEveryLineUnlessBoundedAndThenDropsTheOldestHalf) {
    engine::Log log;
    log.setEchoToStderr(false);
    int heard = 0;
    log.addListener([&](const engine::LogEntry&) { ++heard; });
    for (int i = 0; i < 10; ++i) log.info(std::to_string(i));
    EXPECT_EQ(log.entries().size(), 10u);
    log.setCapacity(4);
    log.info("10");
    ASSERT_EQ(log.entries().size(), 6u);
    EXPECT_EQ(log.entries().front().text, "5");
    EXPECT_EQ(log.entries().back().text, "10");
    EXPECT_EQ(heard, 11) << "listeners hear every line, kept or not";
}

}  // namespace
