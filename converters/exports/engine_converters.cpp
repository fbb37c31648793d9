// Exports of the engine-backed and office-document converter bases, which
// the front end reaches as the bases of the converter classes (no new_).
#include "converters/exports/converters_exports.h"

#include "converters/pdf_to_office_document_converter.h"
#include "foundation/document.h"
#include "foundation/page_range.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Converters;
using NorvaFramework::Plumbing::Document;

// The operations every base shares; Convert and ConvertTo are virtual, so
// they run the converter's own whatever base the handle names.
#define NF_EXPORT_CONVERTER_BASE(Prefix, T)                                                                            \
    NF_EXPORT void Prefix##_AddSourceFile__SWIG_0(void* self, const char16_t* path)                                    \
    {                                                                                                                  \
        nf::call<T>(                                                                                                   \
            self, [](T& c, const std::wstring& p) { c.AddSourceFile(p); }, path);                                      \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_AddSourceFile__SWIG_1(void* self, void* document)                                          \
    {                                                                                                                  \
        nf::call<T>(                                                                                                   \
            self, [](T& c, std::shared_ptr<Document> d) { c.AddSourceFile(d); }, document);                            \
    }                                                                                                                  \
    NF_EXPORT_CALL(Prefix##_Convert, T, Convert)                                                                       \
    NF_EXPORT_CALL2(Prefix##_ConvertTo, T, ConvertTo)                                                                  \
    NF_EXPORT_UPCAST(Prefix, T, Converter)                                                                             \
    NF_EXPORT_DYNAMIC_CAST(Prefix, T, Converter)                                                                       \
    NF_EXPORT_DELETE(Prefix, T)

// Each expansion emits one family of C symbols under its prefix: two AddSourceFile exports,
// Convert, ConvertTo, an upcast to Converter, a dynamic cast and a delete. AddSourceFile is
// overloaded, so the macro wraps it in lambdas whose parameter type picks the overload: a path
// arrives as std::wstring under __SWIG_0, a document handle as std::shared_ptr<Document> under
// __SWIG_1. The prefix is pasted into the symbol names, so changing it renames what callers bind
// to, and T must match the type the handle was made for, because nf::call<T> is told nothing else
// about self.
NF_EXPORT_CONVERTER_BASE(NorvaFramework_Converters_NorvaConverterPdf, NorvaConverterPdf)
NF_EXPORT_CALL(NorvaFramework_Converters_NorvaConverterPdf_GetPassword, NorvaConverterPdf, GetPassword)
NF_EXPORT_SETTER(NorvaFramework_Converters_NorvaConverterPdf_SetPassword, NorvaConverterPdf, SetPassword)
NF_EXPORT_CALL(NorvaFramework_Converters_NorvaConverterPdf_GetPageRange, NorvaConverterPdf, GetPageRange)
NF_EXPORT_SETTER(NorvaFramework_Converters_NorvaConverterPdf_SetPageRange, NorvaConverterPdf, SetPageRange)
NF_EXPORT_CALL(NorvaFramework_Converters_NorvaConverterPdf_GetImageWatermark, NorvaConverterPdf, GetImageWatermark)
NF_EXPORT_SETTER(NorvaFramework_Converters_NorvaConverterPdf_SetImageWatermark, NorvaConverterPdf, SetImageWatermark)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_NorvaConverterPdf, NorvaConverterPdf, DetectSoftHyphens)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_NorvaConverterPdf, NorvaConverterPdf, NoRepairing)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_NorvaConverterPdf, NorvaConverterPdf, GraphicsAsImages)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_NorvaConverterPdf, NorvaConverterPdf, KeepInvisibleText)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_NorvaConverterPdf, NorvaConverterPdf, KeepBackgroundColorText)

NF_EXPORT_CONVERTER_BASE(NorvaFramework_Converters_PdfToOfficeDocumentConverter, PdfToOfficeDocumentConverter)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToOfficeDocumentConverter, PdfToOfficeDocumentConverter, AutoRotate)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToOfficeDocumentConverter, PdfToOfficeDocumentConverter,
                   TextRecoverySuspects)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToOfficeDocumentConverter, PdfToOfficeDocumentConverter,
                   TextRecoveryType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToOfficeDocumentConverter, PdfToOfficeDocumentConverter,
                   TextRecoveryNseType)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToOfficeDocumentConverter, PdfToOfficeDocumentConverter,
                   TextRecoveryEngine)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToOfficeDocumentConverter, PdfToOfficeDocumentConverter,
                   TextRecoveryEngineNse)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_PdfToOfficeDocumentConverter, PdfToOfficeDocumentConverter,
                   TextRecoveryAutomaticGNse)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToOfficeDocumentConverter_GetTextRecoveryLanguage,
               PdfToOfficeDocumentConverter, GetTextRecoveryLanguage)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToOfficeDocumentConverter_SetTextRecoveryLanguage,
                 PdfToOfficeDocumentConverter, SetTextRecoveryLanguage)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToOfficeDocumentConverter_GetUserProperties, PdfToOfficeDocumentConverter,
               GetUserProperties)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToOfficeDocumentConverter_SetUserProperties, PdfToOfficeDocumentConverter,
                 SetUserProperties)
NF_EXPORT_CALL(NorvaFramework_Converters_PdfToOfficeDocumentConverter_GetSelectedAreas, PdfToOfficeDocumentConverter,
               GetSelectedAreas)
NF_EXPORT_SETTER(NorvaFramework_Converters_PdfToOfficeDocumentConverter_SetSelectedAreas, PdfToOfficeDocumentConverter,
                 SetSelectedAreas)
