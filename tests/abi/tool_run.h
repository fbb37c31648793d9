// Command-line clients that judge the files the library writes (qpdf,
// poppler's tools): run through the shell, their output and exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace fe {

struct ToolResult {
    int status = -1;
    std::string output;
};

// Standard output, and standard error after it.
inline ToolResult RunTool(const std::string& command)
{
    ToolResult result;
    if (std::FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            result.output.append(buffer, n);
        }
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

inline bool ToolExists(const std::string& name)
{
    return RunTool("command -v " + name).status == 0;
}

} // namespace fe
