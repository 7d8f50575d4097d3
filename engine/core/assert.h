// Programmer mistakes (a broken precondition of the runtime's own API) go
// through one hook, so a test or a front end can turn them into an exception,
// a message box or a debugger break. Bad data never comes here: it is logged
// and yields a usable result.
#pragma once

#include <string_view>

namespace engine {

using AssertHandler = void (*)(std::string_view expression, std::string_view message, const char* file, int line);

// The default handler prints and aborts. Returns the previous handler.
AssertHandler setAssertHandler(AssertHandler handler);
[[noreturn]] void assertFailed(std::string_view expression, std::string_view message, const char* file, int line);

}  // namespace engine

#define COVERT_ASSERT(cond, message)                                               \
    do {                                                                           \
        if (!(cond)) ::engine::assertFailed(#cond, (message), __FILE__, __LINE__); \
    } while (false)
