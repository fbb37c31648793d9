// Outside programs that judge the library's output (qpdf, exiftool, the
// poppler utilities), run through the shell by the tests.
#pragma once

#include "tests/common/command_line.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace nf_test {

// One tag as exiftool reads it ("PDF:Title", "XMP-dc:Title"), raw (-n), in
// UTF-8, without the line end; the options go before the tag.
inline std::string ExifTag(const std::string& path, const std::string& tag, const std::string& options = "")
{
    std::string value = RunTool("exiftool -n -s3 -charset utf8 " + options + " -" + tag + " '" + path + "'").text;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
        value.pop_back();
    }
    return value;
}

// Several tags in one run, in their order; "-" for a tag the file lacks.
inline std::vector<std::string> ExifTags(const std::string& path, const std::vector<std::string>& tags)
{
    std::string command = "exiftool -n -s3 -f -charset utf8";
    for (const std::string& tag : tags) {
        command += " -" + tag;
    }
    const std::string text = RunTool(command + " '" + path + "'").text;
    std::vector<std::string> values;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = text.find('\n', begin);
        values.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        begin = end == std::string::npos ? text.size() : end + 1;
    }
    return values;
}

} // namespace nf_test
