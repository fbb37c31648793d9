// Whole files as bytes, for tests that build folders of fixtures and look
// at what was left in them.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nf_test {

// Empty when the file cannot be read.
inline std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Creates the missing folders on the way.
inline void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace nf_test
