// Exports of the option base and of the creation options, with the latter's
// director.
#include "model/exports/core_model_exports.h"

#include "converters/results/selected_areas.h"
#include "foundation/page_range.h"
#include "model/exports/options_rows.h"
#include "model/pdf_options_director.h"
#include "runtime/director.h"

using NorvaFramework::Model::PdfOptions;
using NorvaFramework::Model::SwigDirector_NorvaFramework_Model_PdfOptions;
using NorvaFramework::Model::Plumbing::Options;

// Publishes the option base and the PDF creation options as flat functions. Options is created
// directly, while PdfOptions is created through a director, the SWIG technique that lets front-end
// overrides answer C++ virtual calls; the connect row needs an object made by the creation row
// first. The SwigExplicit functions are the way back, from an override to the C++ implementation.
// Simple settings each take one NF_PDF_OPTION row, and KeepNonTableContent reads and writes the
// same value as TablesFromContent.
NF_EXPORT void* new_NorvaFramework_Model_Plumbing_Options()
{
    // Takes no arguments and makes a plain Options without a director; the handle is given back
    // through the delete_ function generated below.
    return nf::create<Options>();
}
// Execute is exported here once, on the base. It is virtual, so the call reaches the derived
// class, and NF_EXPORT_OPTION_CLASS therefore adds no Execute of its own.
NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_Options, Options)
NF_EXPORT_CALL1(NorvaFramework_Model_Plumbing_Options_Execute, Options, Execute)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Options_GetObjectType, Options, GetObjectType)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Plumbing_Options, Options)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Plumbing_Options, Options)

NF_EXPORT_DIRECTOR_NEW(NorvaFramework_Model_PdfOptions, PdfOptions, SwigDirector_NorvaFramework_Model_PdfOptions)
NF_EXPORT_DIRECTOR_CONNECT(NorvaFramework_Model_PdfOptions, PdfOptions, SwigDirector_NorvaFramework_Model_PdfOptions, 3)
NF_EXPORT_OPTION_CLASS(NorvaFramework_Model_PdfOptions, PdfOptions, Options)

NF_EXPORT_SETTER(NorvaFramework_Model_PdfOptions_SetPassword, PdfOptions, SetPassword)
NF_EXPORT_CALL(NorvaFramework_Model_PdfOptions_GetPassword, PdfOptions, GetPassword)
NF_EXPORT_SETTER(NorvaFramework_Model_PdfOptions_SetTextRecoveryLanguage, PdfOptions, SetTextRecoveryLanguage)
NF_EXPORT_CALL(NorvaFramework_Model_PdfOptions_GetTextRecoveryLanguage, PdfOptions, GetTextRecoveryLanguage)
NF_EXPORT_SETTER(NorvaFramework_Model_PdfOptions_SetPageRange, PdfOptions, SetPageRange)
NF_EXPORT_CALL(NorvaFramework_Model_PdfOptions_GetPageRange, PdfOptions, GetPageRange)
NF_EXPORT_SETTER(NorvaFramework_Model_PdfOptions_SetSelectedAreas, PdfOptions, SetSelectedAreas)
NF_EXPORT_CALL(NorvaFramework_Model_PdfOptions_GetSelectedAreas, PdfOptions, GetSelectedAreas)
NF_EXPORT_SETTER(NorvaFramework_Model_PdfOptions_SetCustomData, PdfOptions, SetCustomData)
NF_EXPORT_SETTER(NorvaFramework_Model_PdfOptions_OnProgress, PdfOptions, OnProgress)
NF_EXPORT_SETTER(NorvaFramework_Model_PdfOptions_OnWarning, PdfOptions, OnWarning)
NF_EXPORT void NorvaFramework_Model_PdfOptions_OnProgressSwigExplicitPdfOptions(void* self, void* args)
{
    // The qualified name PdfOptions::OnProgress switches virtual dispatch off. With a plain
    // o.OnProgress(a), a front-end override that calls its base would be led back to itself by the
    // director and recurse without end.
    nf::call<PdfOptions>(
        self, [](PdfOptions& o, NorvaFramework::ProgressEventArgsSmartPtr a) { o.PdfOptions::OnProgress(a); }, args);
}
// The counterpart for warnings: a front-end override of OnWarning calls this to run the C++
// handling as well.
NF_EXPORT void NorvaFramework_Model_PdfOptions_OnWarningSwigExplicitPdfOptions(void* self, void* args)
{
    // The lambda's parameter type tells nf::call to turn the raw args handle into a smart pointer;
    // the qualified call again keeps the director out.
    nf::call<PdfOptions>(
        self, [](PdfOptions& o, NorvaFramework::WarningEventArgsSmartPtr a) { o.PdfOptions::OnWarning(a); }, args);
}
// The plain row makes an ordinary call and so can reach an override. The explicit row names the
// director class too, because CalcMemorySizeExplicit is looked up there.
NF_EXPORT_CALL(NorvaFramework_Model_PdfOptions_CalcMemorySize, PdfOptions, CalcMemorySize)
NF_EXPORT_DIRECTOR_CALL(NorvaFramework_Model_PdfOptions_CalcMemorySizeSwigExplicitPdfOptions, PdfOptions,
                        SwigDirector_NorvaFramework_Model_PdfOptions, CalcMemorySizeExplicit)

#define NF_PDF_OPTION(Name) NF_EXPORT_PROPERTY(NorvaFramework_Model_PdfOptions, PdfOptions, Name)
NF_PDF_OPTION(ConvertMode)
NF_PDF_OPTION(ReconstructionMode)
NF_PDF_OPTION(DecimalSeparator)
NF_PDF_OPTION(ExcelTablesOnSheet)
NF_PDF_OPTION(ThousandsSeparator)
NF_PDF_OPTION(TextRecovery)
NF_PDF_OPTION(TextRecoveryNSE)
NF_PDF_OPTION(TextRecoveryEngine)
NF_PDF_OPTION(TextRecoveryEngineNse)
NF_PDF_OPTION(HeaderAndFooterMode)
NF_PDF_OPTION(FootnotesMode)
NF_PDF_OPTION(MarkupAnnotConversionType)
NF_PDF_OPTION(AverageCharacterScaling)
NF_PDF_OPTION(MergeParagraphIndents)
NF_PDF_OPTION(AutoRotate)
NF_PDF_OPTION(GraphicsAsImages)
NF_PDF_OPTION(DetectSoftHyphens)
NF_PDF_OPTION(DetectLanguage)
NF_PDF_OPTION(KeepBackgroundColorText)
NF_PDF_OPTION(KeepInvisibleText)
NF_PDF_OPTION(TablesFromContent)
NF_PDF_OPTION(PreserveColumnsInNonTableContent)
NF_PDF_OPTION(AutoDetectSeparators)
NF_PDF_OPTION(DetectTiledPages)
NF_PDF_OPTION(DetectLists)
NF_PDF_OPTION(KeepLineBreaks)
NF_PDF_OPTION(DetectTables)
NF_PDF_OPTION(DetectTaggedTables)
NF_PDF_OPTION(DetectToc)
NF_PDF_OPTION(ExposeTargetDocumentPagination)
NF_PDF_OPTION(ExposeSourceDocumentPagination)
NF_PDF_OPTION(TransformPrivateUnicode)
#undef NF_PDF_OPTION
// The table-content switch is published under a second name too.
NF_EXPORT_CALL(NorvaFramework_Model_PdfOptions_KeepNonTableContent_get, PdfOptions, GetTablesFromContent)
NF_EXPORT_SETTER(NorvaFramework_Model_PdfOptions_KeepNonTableContent_set, PdfOptions, SetTablesFromContent)
