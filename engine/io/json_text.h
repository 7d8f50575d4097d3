// Checks a JSON text must pass before it is handed to the parser.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The parser takes a NUL for the end of its input and would accept whatever
// follows one; JSON allows the byte nowhere, so a document holding one is
// refused whole. Empty when there is none, else the reason.
inline std::string nulByteError(std::string_view document) {
    size_t nul = document.find('\0');
    if (nul == std::string_view::npos) return {};
    return "not JSON (at byte " + std::to_string(nul) + "): a NUL byte";
}

}  // namespace engine
