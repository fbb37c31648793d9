// Exports of the PDF/A validation report, its results, problem categories
// and problems.
#include "pdf/reports/exports/pdf_reports_exports.h"

#include "pdf/reports/pdfa_report.h"
#include "runtime/callbacks.h"
#include "runtime/frame.h"

#include <memory>
#include <string>

using NorvaFramework::Pdf::Reports::PdfAProblem;
using NorvaFramework::Pdf::Reports::PdfAProblemClass;
using NorvaFramework::Pdf::Reports::PdfAReport;
using NorvaFramework::Pdf::Reports::PdfAResult;

namespace {

// A comparison needs both sides: an empty second one is refused through the
// argument-null callback and neither side is touched.
template <class T>
struct CompareWith {
    // Written as a function object so that nf::call can treat it like a member function: the raw
    // pointer arrives as a shared pointer, the integer as a bool, and the returned text leaves as
    // char16_t.
    std::wstring operator()(T& self, const std::shared_ptr<T>& other, bool includeWarnings) const
    {
        // Tested before Compare is reached, so Compare is never entered with an empty pointer from
        // this path.
        if (!other) {
            const std::string message = std::string(nf::TypeName<T>::text) + " const & type is null";
            nf::ReportArgumentNull(message.c_str());
            // The callback only records or passes on the error as far as this code is concerned,
            // so a value must still be returned; the empty text stands for no comparison.
            return std::wstring();
        }
        return self.Compare(other, includeWarnings);
    }
};

} // namespace

// A path that cannot be read does not fail here: it gives a report without results, so callers
// should look at the count.
NF_EXPORT void* new_NorvaFramework_Pdf_Reports_PdfAReport(const char16_t* path)
{
    return nf::create<PdfAReport, const std::wstring&>(path);
}
// These bindings pair an exported name with the method that does the work. Save uses the setter
// form because it has the same shape, one text in and nothing back. The memory size binding covers
// both GetMemorySize and OnMemorySizeChanged, and the identity binding both IsEqual and
// GetNativeHashCode, so neither needs a line of its own.
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAReport_GetResults, PdfAReport, GetResults)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAReport_GetKeys, PdfAReport, GetKeys)
NF_EXPORT_SETTER(NorvaFramework_Pdf_Reports_PdfAReport_Save, PdfAReport, Save)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAReport_GetApplicationName, PdfAReport, GetApplicationName)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAReport_Count_get, PdfAReport, GetCount)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAReport_Mode_get, PdfAReport, GetMode)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAReport_Encrypted_get, PdfAReport, GetEncrypted)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAReport_MissingStructTreeRoot_get, PdfAReport, GetMissingStructTreeRoot)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Reports_PdfAReport, PdfAReport)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Reports_PdfAReport, PdfAReport)
NF_EXPORT_DELETE(NorvaFramework_Pdf_Reports_PdfAReport, PdfAReport)

NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAResult_GetClasses, PdfAResult, GetClasses)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAResult_GetKeys, PdfAResult, GetKeys)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAResult_Count_get, PdfAResult, GetCount)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAResult_Encrypted_get, PdfAResult, GetEncrypted)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAResult_MissingStructTreeRoot_get, PdfAResult, GetMissingStructTreeRoot)
NF_EXPORT char16_t* NorvaFramework_Pdf_Reports_PdfAResult_Compare(void* self, void* other, uint32_t includeWarnings)
{
    // Goes through CompareWith rather than binding Compare directly, which is what adds the check
    // for an empty second result.
    return nf::call<PdfAResult>(self, CompareWith<PdfAResult>{}, other, includeWarnings);
}
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Reports_PdfAResult, PdfAResult)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Reports_PdfAResult, PdfAResult)
NF_EXPORT_DELETE(NorvaFramework_Pdf_Reports_PdfAResult, PdfAResult)

NF_EXPORT void* new_NorvaFramework_Pdf_Reports_PdfAProblemClass()
{
    return nf::create<PdfAProblemClass>();
}
// Hands out the category's own list of problems, which the PdfAProblemsCollection exports then
// read and change.
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAProblemClass_GetPdfAProblems, PdfAProblemClass, GetPdfAProblems)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAProblemClass_Count_get, PdfAProblemClass, GetCount)
NF_EXPORT char16_t* NorvaFramework_Pdf_Reports_PdfAProblemClass_Compare(void* self, void* other,
                                                                        uint32_t includeWarnings)
{
    // The same guard as for results, with the category's type name in the message.
    return nf::call<PdfAProblemClass>(self, CompareWith<PdfAProblemClass>{}, other, includeWarnings);
}
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Reports_PdfAProblemClass, PdfAProblemClass)
NF_EXPORT_IDENTITY(NorvaFramework_Pdf_Reports_PdfAProblemClass, PdfAProblemClass)
NF_EXPORT_DELETE(NorvaFramework_Pdf_Reports_PdfAProblemClass, PdfAProblemClass)

NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAProblem_GetSection, PdfAProblem, GetSection)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAProblem_GetStandard, PdfAProblem, GetStandard)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAProblem_GetSeverity, PdfAProblem, GetSeverity)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAProblem_GetClause, PdfAProblem, GetClause)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAProblem_GetDescription, PdfAProblem, GetDescription)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAProblem_GetLocation, PdfAProblem, GetLocation)
NF_EXPORT_CALL(NorvaFramework_Pdf_Reports_PdfAProblem_ToString, PdfAProblem, ToString)
NF_EXPORT_PROPERTY(NorvaFramework_Pdf_Reports_PdfAProblem, PdfAProblem, Matched)
NF_EXPORT_CALL1(NorvaFramework_Pdf_Reports_PdfAProblem_IsEqual, PdfAProblem, IsEqual)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Pdf_Reports_PdfAProblem, PdfAProblem)
NF_EXPORT int32_t NorvaFramework_Pdf_Reports_PdfAProblem_GetNativeHashCode(void* self)
{
    // Written out by hand because the problem binds IsEqual to its own method. The identity
    // binding would define IsEqual a second time, so only its hash half is provided here.
    return nf::NativeHashCode<PdfAProblem>(self);
}
NF_EXPORT_DELETE(NorvaFramework_Pdf_Reports_PdfAProblem, PdfAProblem)
