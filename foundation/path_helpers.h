// Path helpers over the platform layer, the process-wide switch that lets
// front ends write paths with either separator, and the lower-casing used
// for case-insensitive comparisons (file extensions).
#pragma once

#include <atomic>
#include <string>

namespace NorvaFramework {

// Written only by Platform::SupportPlatformIndependentPaths; atomic, since
// a front end may turn it while paths are set on other threads.
extern std::atomic<bool> SupportPlatformIndependentPaths;

// With the switch on, every '\' becomes the native '/'. Every path-taking
// setter and operation passes its argument through this first. A path with a
// lone surrogate names no file (the file system takes UTF-8):
// invalid_operation "InvalidCharacterInPath".
std::wstring NormalizePathSeparators(const std::wstring& path);

// Empty when the platform layer fails or the text does not fit its
// 520-unit buffer.
std::wstring GetDirectoryName(const std::wstring& path);
std::wstring GetFullPath(const std::wstring& path);
std::wstring GetFileName(const std::wstring& path);
std::wstring GetFileNameWithoutExtension(const std::wstring& path);
std::wstring GetExtension(const std::wstring& path);
std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension);
std::wstring Combine(const std::wstring& first, const std::wstring& second);

std::wstring& ToLowerInPlace(std::wstring& text);
// Lower-cases copies of both and compares them.
bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b);

} // namespace NorvaFramework
