/*
 * Checks what a log keeps and what its listeners hear. Kept lines can be cleared or switched off
 * without silencing a listener, and a listener may itself write to the log that is calling it.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace {

TEST(Log, KeepsLinesOnlyWhileKeepingAndListenersHearEveryLine) {
    engine::Log log;
    log.setEchoToStderr(false);
    int heard = 0;
    log.addListener([&](const engine::LogEntry&) { ++heard; });
    for (int i = 0; i < 10; ++i) log.info(std::to_string(i));
    EXPECT_EQ(log.entries().size(), 10u);
    log.clear();
    log.info("10");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries().front().text, "10");
    log.setKeeping(false);
    EXPECT_TRUE(log.entries().empty()) << "turning keeping off forgets what was kept";
    for (int i = 0; i < 1000; ++i) log.info("dropped");
    EXPECT_TRUE(log.entries().empty());
    // 1011 is the ten lines of the first loop, the one written after clear and the thousand
    // written with keeping off.
    EXPECT_EQ(heard, 1011) << "listeners hear every line, kept or not";
}

TEST(Log, AListenerThatWritesSeesItsOwnLineAfterTheOne) {
    engine::Log log;
    log.setEchoToStderr(false);
    std::vector<std::string> heard;
    log.addListener([&](const engine::LogEntry& e) {
        heard.push_back(e.text);
        // The line "echo" comes back to this same listener, so the test on the text is what ends
        // the chain.
        if (e.text == "first") log.info("echo");
    });
    log.info("first");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "echo"}));
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].text, "first");
}

}  // namespace
