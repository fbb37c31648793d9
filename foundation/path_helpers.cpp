/*
 * Cuts, joins and completes path texts by handing them to the platform layer through a fixed
 * buffer, and supplies the separator clean-up and lower-casing that path handling needs. The path
 * queries take their argument as it stands, so a caller that accepts either separator must run
 * NormalizePathSeparators first. What that function changes depends on the process-wide switch
 * defined here, which Platform::SupportPlatformIndependentPaths turns.
 */
#include "foundation/path_helpers.h"

#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "foundation/platform_text.h"
#include "runtime/utf16.h"

namespace NorvaFramework {

// Starts off, and constinit sets it before any code runs, so static initialisers elsewhere can
// read it.
constinit std::atomic<bool> SupportPlatformIndependentPaths{false};

namespace {
constexpr int32_t kCapacity = 520;
} // namespace

std::wstring NormalizePathSeparators(const std::wstring& path)
{
    // Tested before the switch is looked at, so a lone surrogate raises even when separators are
    // left alone.
    if (nf::HasLoneSurrogate(path)) {
        throw invalid_operation("InvalidCharacterInPath");
    }
    std::wstring copy = path;
    if (!SupportPlatformIndependentPaths || copy.empty()) {
        return copy;
    }
    for (wchar_t& c : copy) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    return copy;
}

std::wstring GetDirectoryName(const std::wstring& path)
{
    return platform_text::Query<kCapacity>(npal_Path_GetDirectoryName, path, false);
}

std::wstring GetFullPath(const std::wstring& path)
{
    return platform_text::Query<kCapacity>(npal_Path_GetFullPath, path, true);
}

std::wstring GetFileName(const std::wstring& path)
{
    return platform_text::Query<kCapacity>(npal_Path_GetFileName, path, true);
}

std::wstring GetFileNameWithoutExtension(const std::wstring& path)
{
    return platform_text::Query<kCapacity>(npal_Path_GetFileNameWithoutExtension, path, true);
}

std::wstring GetExtension(const std::wstring& path)
{
    return platform_text::Query<kCapacity>(npal_Path_GetExtension, path, true);
}

std::wstring ChangeExtension(const std::wstring& path, const std::wstring& extension)
{
    return platform_text::ChangeExtension<kCapacity>(path, extension);
}

std::wstring Combine(const std::wstring& first, const std::wstring& second)
{
    return platform_text::Combine<kCapacity>(first, second);
}

std::wstring& ToLowerInPlace(std::wstring& text)
{
    for (wchar_t& c : text) {
        const auto code = static_cast<int32_t>(c);
        const bool letter = norva::pal::IsWAlpha(code) != 0 || code == 0x0237;
        const bool upper = norva::pal::IsWUpper(code) != 0 || code == 0x00DF;
        // Both tests must hold. Units are replaced one for one, so the text keeps its length.
        if (letter && upper) {
            c = static_cast<wchar_t>(norva::pal::WToLower(code));
        }
    }
    return text;
}

bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b)
{
    // Lower-casing never changes a length, so texts of different length cannot match. ".PDF" and
    // ".pdf" both become ".pdf" below.
    if (a.size() != b.size()) {
        return false;
    }
    std::wstring x = a;
    std::wstring y = b;
    return ToLowerInPlace(x) == ToLowerInPlace(y);
}

} // namespace NorvaFramework
