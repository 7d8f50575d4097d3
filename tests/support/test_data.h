// Test data kept in tests/data/ (see the README there). A file or folder that
// is missing fails the test that asked for it, with its path, instead of
// handing the test empty bytes or throwing from a directory walk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace covert_test {

inline std::filesystem::path testDataPath(std::string_view relative) {
    return std::filesystem::path(COVERT_TEST_DIR) / "data" / relative;
}

// The whole file as it is; empty, and the test failed, when it cannot be read.
inline std::string readTestData(std::string_view relative) {
    std::filesystem::path file = testDataPath(relative);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "test data missing or unreadable: " << file.string();
        return {};
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<uint8_t> readTestDataBytes(std::string_view relative) {
    std::string s = readTestData(relative);
    return {s.begin(), s.end()};
}

// The files of a folder of tests/data/ whose names start with `prefix`, in
// name order; none, and the test failed, when the folder holds none.
inline std::vector<std::filesystem::path> testDataFiles(std::string_view folder, std::string_view prefix = {}) {
    std::filesystem::path dir = testDataPath(folder);
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(prefix)) files.push_back(it->path());
    if (ec)
        ADD_FAILURE() << "test data folder unreadable: " << dir.string() << " (" << ec.message() << ")";
    else if (files.empty())
        ADD_FAILURE() << "no test data " << std::string(prefix) << "* in " << dir.string();
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace covert_test
