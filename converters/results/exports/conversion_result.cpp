// Exports of the conversion results. The IConversionResult_ and
// ConversionResult_ rows of one member call the same virtual operation, so
// either runs the operation of the object the handle holds.
#include "converters/results/exports/conversion_results_exports.h"

#include "converters/results/conversion_result.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Converters::Plumbing;

// Writes the eleven shared member exports for one class, pasting Prefix into each exported name
// and using T as the type the handle is read as. SetPaths is spelled out because its argument is a
// collection handle that goes through nf::named with the collection's type name. A member added
// here also needs its line in NF_DECLARE_CONVERSION_RESULT_MEMBERS, or the two lists drift apart.
#define NF_EXPORT_CONVERSION_RESULT_MEMBERS(Prefix, T)                                                                 \
    NF_EXPORT_CALL1(Prefix##_AddTemporaryFolder, T, AddTemporaryFolder)                                                \
    NF_EXPORT_CALL1(Prefix##_AddTemporaryFile, T, AddTemporaryFile)                                                    \
    NF_EXPORT_CALL1(Prefix##_RemoveTemporary, T, RemoveTemporary)                                                      \
    NF_EXPORT_CALL2(Prefix##_AddResult, T, AddResult)                                                                  \
    NF_EXPORT_CALL2(Prefix##_AddResultFolder, T, AddResultFolder)                                                      \
    NF_EXPORT_CALL(Prefix##_GetSource, T, GetSource)                                                                   \
    NF_EXPORT_SETTER(Prefix##_SetSource, T, SetSource)                                                                 \
    NF_EXPORT_CALL(Prefix##_GetPaths, T, GetPaths)                                                                     \
    NF_EXPORT void Prefix##_SetPaths(void* self, void* paths)                                                          \
    {                                                                                                                  \
        nf::call<T>(self, &T::SetPaths, nf::named(paths, "NorvaFramework::StringsArray"));                             \
    }                                                                                                                  \
    NF_EXPORT_CALL(Prefix##_GetStatus, T, GetStatus)                                                                   \
    NF_EXPORT_SETTER(Prefix##_SetStatus, T, SetStatus)

NF_EXPORT void* new_NorvaFramework_Converters_Plumbing_IConversionResult()
{
    // Such a result ignores what is added to it: after AddResult, GetPaths is still empty and
    // GetStatus still gives 3.
    return nf::create<IConversionResult>();
}
NF_EXPORT void* new_NorvaFramework_Converters_Plumbing_ConversionResult(const char16_t* source, int32_t status)
{
    // The template arguments name the constructor's parameter types, so the UTF-16 source reaches
    // it as a std::wstring. Source and status must be right at this point, because SetSource and
    // SetStatus throw on this class; the output paths are added later through AddResult and
    // AddResultFolder.
    return nf::create<ConversionResult, std::wstring, int32_t>(source, status);
}
NF_EXPORT void* new_NorvaFramework_Converters_Plumbing_PdfAConversionResult(const char16_t* source, int32_t status,
                                                                            int32_t pdfAStatus, int32_t pdfType)
{
    // The last three arguments are all int32_t, so a swapped order would compile unnoticed: status
    // comes first, then the PDF/A status, then the PDF type. None of them can be changed
    // afterwards.
    return nf::create<PdfAConversionResult, std::wstring, int32_t, int32_t, int32_t>(source, status, pdfAStatus,
                                                                                     pdfType);
}
// Results are shared objects, so the temporary files of one stay on disk until its last owner lets
// go, which may be later than the delete of a given handle. PdfAConversionResult has no member
// rows of its own below: a caller upcasts it to ConversionResult and calls those, and virtual
// dispatch still reaches the PDF/A object. The memory size works the same way, with one export on
// IConversionResult that gives the size of the actual class. Casts go down from IConversionResult
// in one step, but up one level at a time.
NF_EXPORT_DELETE(NorvaFramework_Converters_Plumbing_IConversionResult, IConversionResult)
NF_EXPORT_DELETE(NorvaFramework_Converters_Plumbing_ConversionResult, ConversionResult)
NF_EXPORT_DELETE(NorvaFramework_Converters_Plumbing_PdfAConversionResult, PdfAConversionResult)

NF_EXPORT_CONVERSION_RESULT_MEMBERS(NorvaFramework_Converters_Plumbing_IConversionResult, IConversionResult)
NF_EXPORT_CONVERSION_RESULT_MEMBERS(NorvaFramework_Converters_Plumbing_ConversionResult, ConversionResult)

NF_EXPORT_MEMORY_SIZE(NorvaFramework_Converters_Plumbing_IConversionResult, IConversionResult)
NF_EXPORT_IDENTITY(NorvaFramework_Converters_Plumbing_IConversionResult, IConversionResult)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_IConversionResult_GetObjectType, IConversionResult, GetObjectType)

NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_ConversionResult_GetOcrStepResults, ConversionResult,
               GetOcrStepResults)
NF_EXPORT_SETTER(NorvaFramework_Converters_Plumbing_ConversionResult_SetOcrStepResults, ConversionResult,
                 SetOcrStepResults)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Converters_Plumbing_ConversionResult, ConversionResult, IConversionResult)
NF_EXPORT_UPCAST(NorvaFramework_Converters_Plumbing_ConversionResult, ConversionResult, IConversionResult)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Converters_Plumbing_PdfAConversionResult, PdfAConversionResult, IConversionResult)
NF_EXPORT_UPCAST(NorvaFramework_Converters_Plumbing_PdfAConversionResult, PdfAConversionResult, ConversionResult)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_PdfAConversionResult_PdfAStatus_get, PdfAConversionResult,
               GetPdfAStatus)
NF_EXPORT_CALL(NorvaFramework_Converters_Plumbing_PdfAConversionResult_PdfType_get, PdfAConversionResult, GetPdfType)
