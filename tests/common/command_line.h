// Outside programs that tests run to judge the library's answers and the
// files it writes (qpdf, exiftool, the reference renderer and text
// extractor), run through the shell.
#pragma once

#include <sys/wait.h>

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

struct ToolOutput {
    int code = -1; // the exit code; -1 when the program could not run or was killed
    std::string text;
};

namespace detail {

inline ToolOutput ReadPipe(const std::string& command)
{
    ToolOutput result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> chunk{};
    for (std::size_t n = 0; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
        result.text.append(chunk.data(), n);
    }
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace detail

// The command's exit code and its output, error output included.
inline ToolOutput RunTool(const std::string& command)
{
    return detail::ReadPipe(command + " 2>&1");
}

// What the command writes to its standard output (its errors dropped);
// empty when it cannot be started.
inline std::string CommandOutput(const std::string& command)
{
    return detail::ReadPipe(command + " 2>/dev/null").text;
}

} // namespace nf_test
