// Outside programs that tests run to judge the library's answers (the
// reference text extractor, the reference renderer).
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace nf_test {

// The text as one single-quoted shell word.
inline std::string ShellQuoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

inline bool HasProgram(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// What the command writes to its standard output (its errors dropped);
// empty when it cannot be started.
inline std::string CommandOutput(const std::string& command)
{
    std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return std::string();
    }
    std::string output;
    std::array<char, 4096> chunk{};
    for (std::size_t n = 0; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
        output.append(chunk.data(), n);
    }
    pclose(pipe);
    return output;
}

} // namespace nf_test
