// The text rules of the validation report: trimming, clause lists, the
// runtime's integer reading, upper-casing and the category keys.
#include "pdf/reports/pdfa_report.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace NorvaFramework::Pdf::Reports::ReportText;

// Runs one rule over a table of inputs and the outputs expected of it.
template <class Out, std::size_t N, class Rule>
void ExpectEach(const std::pair<std::wstring, Out> (&cases)[N], Rule rule)
{
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(rule(in), out) << std::string(in.begin(), in.end());
    }
}

TEST(ReportText, Trim)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"", L""},       {L"   ", L""},           {L" error ", L"error"}, {L"\t\r\nfatalError\n", L"fatalError"},
        {L"a b", L"a b"}, {L" pdfa-2", L"pdfa-2"},
    };
    ExpectEach(cases, [](const std::wstring& in) { return Trim(in); });
}

TEST(ReportText, NormalizeClause)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"", L""},
        {L" 6.1.3 ", L"6.1.3"},
        {L"6.1.3,6.1.4", L"6.1.3, 6.1.4"},
        {L"6.1.3 ,  6.1.4 , 7", L"6.1.3, 6.1.4, 7"},
        {L",,", L", , "},
        {L"6. 1. 3", L"6.1.3"},
        // Only the blank counts as space here: a tab stays.
        {L"6.1\t.3", L"6.1\t.3"},
    };
    ExpectEach(cases, [](const std::wstring& in) { return NormalizeClause(in); });
}

TEST(ReportText, ToInt)
{
    const std::pair<std::wstring, int32_t> cases[] = {
        {L"0", 0},
        {L"12", 12},
        {L"  42", 42},
        {L"-7", -7},
        {L"+8", 8},
        {L"12abc", 12},
        {L"abc", 0},
        {L"", 0},
        {L"-", 0},
        {L" - 3", 0},
        {L"2147483647", 2147483647},
        {L"99999999999", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"-99999999999", -2147483647 - 1},
        {L"3.9", 3},
    };
    ExpectEach(cases, [](const std::wstring& in) { return ToInt(in); });
}

TEST(ReportText, ModeOfTargetAfterUpperCasing)
{
    const std::pair<std::wstring, int32_t> cases[] = {
        {L"pdf/a-1a", 3}, {L"PDF/A-1b", 2}, {L"pdf/a-2A", 5},   {L"pdf/a-2b", 4}, {L"PDF/A-2U", 6}, {L"pdf/a-3a", 8},
        {L"pdf/a-3b", 7}, {L"pdf/a-3u", 9}, {L"pdf/a-2b ", -1}, {L"PDF/A-1", -1}, {L"", -1},
    };
    ExpectEach(cases, [](const std::wstring& in) { return ModeOfTarget(ToUpper(in)); });
}

// Only the ten element names of the engine convert, exactly as written.
TEST(ReportText, ClassKey)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"File_structure", L"fileStructure"},
        {L"Interactive_Forms", L"forms"},
        {L"file_structure", L"file_structure"},
        {L"logicalStructure", L"logicalStructure"},
        {L"fonts", L"fonts"},
        {L"FONTS", L"FONTS"},
        {L"#comment", L"#comment"},
    };
    ExpectEach(cases, [](const std::wstring& in) { return ClassKey(in); });
}

} // namespace
