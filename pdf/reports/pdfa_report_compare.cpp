// The comparison of two validation reports, result by result, as text for
// people. Pairs found once stay marked (Matched), so a problem is paired at
// most once over every comparison it takes part in.
#include "pdf/reports/pdfa_report.h"

#include <stdexcept>
#include <string>

namespace NorvaFramework::Pdf::Reports {

namespace {

const wchar_t* const kNewLine = L"\n";

// The match is exact, so a problem with any other severity, an empty one included, is listed even
// when warnings are left out.
bool IsWarning(const PdfAProblem& problem)
{
    return problem.GetSeverity() == L"warning";
}

// The unpaired problems of one side of a category comparison.
void AppendUnmatched(std::wstring& text, const PdfAProblemsCollection& problems, bool includeWarnings,
                     const wchar_t* side)
{
    for (const auto& problem : problems) {
        // Pairing ignores includeWarnings; the flag decides only here whether an unpaired warning
        // is shown.
        if (!problem || problem->GetMatched() || (IsWarning(*problem) && !includeWarnings)) {
            continue;
        }
        text += L"    " + problem->GetSection() + L" " + problem->ToString() + side + problem->GetLocation() + kNewLine;
    }
}

// The problems of a category only one side has, one line each.
std::wstring ListCategory(PdfAProblemClass& category, bool includeWarnings)
{
    std::wstring block;
    for (const auto& problem : category.GetPdfAProblems()) {
        // The Matched mark is not consulted: a category found on one side has no partner here, so
        // its problems are listed even if an earlier comparison paired them.
        if (!problem || (IsWarning(*problem) && !includeWarnings)) {
            continue;
        }
        block += L"    " + problem->ToString() + L": " + problem->GetDescription() + kNewLine;
    }
    return block;
}

// Refused before either side is touched: the comparison needs both.
template <class T>
void RequireOther(const std::shared_ptr<T>& other, const char* type)
{
    if (!other) {
        throw std::invalid_argument(std::string(type) + " const & type is null");
    }
}

} // namespace

bool PdfAProblem::IsEqual(const PdfAProblemSmartPtr& other) const
{
    if (!other) {
        return false;
    }
    if (other.get() == this) {
        return true;
    }
    // Page and offset are left out, so the same clause broken on page 3 in one report and page 7
    // in the other still pairs, provided severity, standard and section agree.
    return m_clause == other->m_clause && m_severity == other->m_severity && m_standard == other->m_standard &&
           m_section == other->m_section;
}

std::wstring PdfAProblemClass::Compare(const std::shared_ptr<PdfAProblemClass>& other, bool includeWarnings)
{
    RequireOther(other, "NorvaFramework::Pdf::Reports::PdfAProblemClass");
    for (const auto& a : m_problems) {
        for (const auto& b : other->m_problems) {
            // Checking both marks keeps the pairing one to one without leaving the inner loop.
            // With three equal problems here and two in other, the first two take one partner each
            // and the third stays unmatched, to be listed for the 1st report.
            if (a && b && !a->GetMatched() && !b->GetMatched() && a->IsEqual(b)) {
                a->SetMatched(true);
                b->SetMatched(true);
            }
        }
    }
    std::wstring text;
    // Listing waits for the whole pairing, because a problem of other that is still unmatched
    // midway may find its partner in a later pass.
    AppendUnmatched(text, m_problems, includeWarnings, L" in 1st report ");
    AppendUnmatched(text, other->m_problems, includeWarnings, L" in 2nd report ");
    return text;
}

std::wstring PdfAResult::Compare(const std::shared_ptr<PdfAResult>& other, bool includeWarnings)
{
    RequireOther(other, "NorvaFramework::Pdf::Reports::PdfAResult");
    std::wstring text;
    for (const auto& [key, category] : other->m_classes) {
        // Categories both sides have are left to the second loop, which compares them problem by
        // problem.
        if (m_classes.count(key) != 0 || !category) {
            continue;
        }
        const std::wstring block = ListCategory(*category, includeWarnings);
        // A category holding nothing but warnings gives an empty block when includeWarnings is
        // false, and then gets no heading either.
        if (!block.empty()) {
            text += L"  '" + key + L"' problems found in 2nd report but missing from 1st report" + kNewLine + block;
        }
    }
    for (const auto& [key, category] : m_classes) {
        auto theirs = other->m_classes.find(key);
        if (theirs == other->m_classes.end()) {
            text += L"  '" + key + L"' problems found in 1st report but are not present in 2nd report" + kNewLine;
            if (category) {
                text += ListCategory(*category, true);
            }
            continue;
        }
        // A null entry on either side adds no text; passing a null one on to Compare would throw.
        if (!category || !theirs->second) {
            continue;
        }
        const std::wstring unmatched = category->Compare(theirs->second, includeWarnings);
        if (!unmatched.empty()) {
            text += L"  Unmatched '" + key + L"' issues:" + kNewLine + unmatched;
        }
    }
    // Unpaired warnings hidden by includeWarnings add no text in a shared category, so such a
    // result still reads as Success.
    if (text.empty()) {
        text = std::wstring(L"  Success") + kNewLine;
    }
    return text;
}

} // namespace NorvaFramework::Pdf::Reports
