// The PDF writer engine's list of available fonts, as the framework calls
// it (static members of CFontsListHelper). The list is built either from
// the fonts database file set in the platform layer or, without a usable
// database, by scanning the platform layer's font directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CFontInfo {
    std::wstring family;
    std::wstring path;
};
using CFontsList = std::vector<CFontInfo>;

// (fonts done, fonts in all, 0) while the list is built.
using FontsListProgressCallback = void (*)(int32_t done, int32_t total, int32_t reserved);

class CFontsListHelper {
public:
    static bool IsFontListLoaded();
    // Whether the loaded list came from the fonts database file.
    static bool IsUsingFontDataBase();
    static void ClearFontList();
    // Raises std::runtime_error when the fonts database file is set but
    // cannot be read.
    static CFontsList BuildAllAvailableFontsList(FontsListProgressCallback progress);
};
