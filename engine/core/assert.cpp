#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

void defaultHandler(std::string_view expression, std::string_view message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %.*s: %.*s\n", file, line, int(expression.size()), expression.data(),
                 int(message.size()), message.data());
}

AssertHandler g_handler = &defaultHandler;

}  // namespace

AssertHandler setAssertHandler(AssertHandler handler) {
    AssertHandler previous = g_handler;
    g_handler = handler ? handler : &defaultHandler;
    return previous;
}

void assertFailed(std::string_view expression, std::string_view message, const char* file, int line) {
    g_handler(expression, message, file, line);
    // A handler that returns (rather than throwing) still must not let the
    // broken call go on.
    std::abort();
}

}  // namespace engine
