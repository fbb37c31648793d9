/*
 * Checks functions on path strings: separator conversion, splitting and joining, and lower-casing.
 * Conversion depends on a global switch, which a guard turns on for one scope so that other tests
 * find it off. Paths also have a length limit counted in UTF-16 units, past which the extension
 * comes back empty.
 */
#include "foundation/path_helpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace NorvaFramework;

namespace {

// The destructor writes false and not the earlier value, so an inner guard would end the effect of
// an outer one.
struct SwitchGuard {
    explicit SwitchGuard(bool on) { SupportPlatformIndependentPaths = on; }
    ~SwitchGuard() { SupportPlatformIndependentPaths = false; }
};

TEST(PathSeparators, NormalisedOnlyWhileTheSwitchIsOn)
{
    EXPECT_EQ(NormalizePathSeparators(L"C:\\docs\\a.pdf"), L"C:\\docs\\a.pdf");
    {
        SwitchGuard on(true);
        const std::pair<const wchar_t*, const wchar_t*> cases[] = {
            {L"C:\\docs\\a.pdf", L"C:/docs/a.pdf"},
            {L"\\\\server\\share", L"//server/share"},
            {L"a/b\\c/d\\", L"a/b/c/d/"},
            {L"", L""},
            {L"/already/native", L"/already/native"},
            {L"..\\x\\.\\y", L"../x/./y"},
        };
        for (const auto& [in, out] : cases) {
            EXPECT_EQ(NormalizePathSeparators(in), out) << in;
        }
    }
    // The guard is gone by now, so the backslash stays.
    EXPECT_EQ(NormalizePathSeparators(L"a\\b"), L"a\\b");
}

TEST(PathHelpers, SplitAndCombine)
{
    EXPECT_EQ(GetDirectoryName(L"/docs/sub/a.pdf"), L"/docs/sub");
    EXPECT_EQ(GetDirectoryName(L"/a.pdf"), L"/");
    EXPECT_EQ(GetDirectoryName(L"a.pdf"), L"");
    EXPECT_EQ(GetFileName(L"/docs/a.b.pdf"), L"a.b.pdf");
    EXPECT_EQ(GetFileNameWithoutExtension(L"/docs/a.b.pdf"), L"a.b");
    EXPECT_EQ(GetExtension(L"/docs/a.b.PDF"), L".PDF");
    // The dot belongs to the directory, and the file name itself has none.
    EXPECT_EQ(GetExtension(L"/do.cs/readme"), L"");
    EXPECT_EQ(ChangeExtension(L"/docs/a.pdf", L".docx"), L"/docs/a.docx");
    EXPECT_EQ(ChangeExtension(L"/docs/a", L"txt"), L"/docs/a.txt");
    EXPECT_EQ(Combine(L"/docs", L"a.pdf"), L"/docs/a.pdf");
    EXPECT_EQ(Combine(L"/docs/", L"a.pdf"), L"/docs/a.pdf");
    // An absolute second path replaces the first.
    EXPECT_EQ(Combine(L"/docs", L"/abs/a.pdf"), L"/abs/a.pdf");
    EXPECT_EQ(GetFullPath(L"/a/b/../c/./d.pdf"), L"/a/c/d.pdf");
    EXPECT_EQ(GetFullPath(L""), L"");
}

TEST(PathHelpers, CombineLeavesSeparatorsToTheCaller)
{
    SwitchGuard on(true);
    // Even with the switch on, a trailing backslash does not count as a separator, so a slash is
    // added after it. Callers normalise before they combine.
    EXPECT_EQ(Combine(L"C:\\docs\\", L"a.pdf"), L"C:\\docs\\/a.pdf");
}

TEST(PathHelpers, BufferHolds519Units)
{
    const std::wstring fits = L"/" + std::wstring(514, L'x') + L".pdf"; // 519 units
    ASSERT_EQ(fits.size(), 519u);
    EXPECT_EQ(GetExtension(fits), L".pdf");
    EXPECT_EQ(GetExtension(fits + L"x"), L"");
    // Units are UTF-16: a character outside the BMP takes two of them.
    const std::wstring wide = L"/" + std::wstring(513, L'x') + L"\U0001F600.pdf";
    // 1 + 513 + 2 + 4 gives 520 units, one too many, although the text has only 519 characters.
    EXPECT_EQ(GetExtension(wide), L"");
}

TEST(ToLower, UsesTheLetterAndUpperCaseTests)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"REPORT.PDF", L"report.pdf"},
        {L"C:/Dir-1/X_2.DOCX", L"c:/dir-1/x_2.docx"},
        {L"\u00c9T\u00c9", L"\u00e9t\u00e9"},
        {L"\u00df", L"\u00df"}, // passes both tests, lowers to itself
        {L"", L""},
    };
    for (const auto& [in, out] : cases) {
        // Lowering changes its argument, so each case works on a copy.
        std::wstring text = in;
        EXPECT_EQ(ToLowerInPlace(text), out) << in;
    }
    EXPECT_TRUE(EqualsIgnoreCase(L".DocX", L".docx"));
    EXPECT_FALSE(EqualsIgnoreCase(L".doc", L".docx"));
}

} // namespace
