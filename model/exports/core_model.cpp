// Exports of the core model.
#include "model/exports/core_model_exports.h"

#include "model/core_model.h"
#include "model/objects/paragraph.h"
#include "model/objects/section.h"
#include "model/objects/style_template.h"
#include "runtime/export_rows.h"

using NorvaFramework::Model::CoreModel;
using NorvaFramework::Model::PdfOptions;
using NorvaFramework::Model::PdfOptionsSmartPtr;
using NorvaFramework::Model::Export::ExportOptionsSmartPtr;

// Takes no path or options: it default-constructs a CoreModel, whereas the Create exports below go
// through the static CoreModel::Create.
NF_EXPORT void* new_NorvaFramework_Model_CoreModel()
{
    return nf::create<CoreModel>();
}
// These rows supply the delete, memory size, hash and equality exports that the header declares
// for the model; their first argument is the exported name's prefix and must match the
// declarations there.
NF_EXPORT_DELETE(NorvaFramework_Model_CoreModel, CoreModel)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_CoreModel, CoreModel)
NF_EXPORT_IDENTITY(NorvaFramework_Model_CoreModel, CoreModel)

// The overloads that take no options create with the defaults; a pointer-
// sized argument some of them carry is the front end's and unused here.
NF_EXPORT void* NorvaFramework_Model_CoreModel_Create__SWIG_0(const char16_t* path)
{
    // The lambda's parameter types set the form in which the raw arguments reach the model: the
    // UTF-16 path arrives as a std::wstring. Each call builds its own PdfOptions, so no settings
    // are shared between models created this way.
    return nf::call_static(
        [](const std::wstring& p) { return CoreModel::Create(p, std::make_shared<PdfOptions>(), false); }, path);
}
NF_EXPORT void* NorvaFramework_Model_CoreModel_Create__SWIG_1(const char16_t* path, int32_t noRepairing)
{
    // The flag crosses as a 32-bit integer and any nonzero value counts as true, so 1 and 2 both
    // turn repairing off.
    return nf::call_static(
        [](const std::wstring& p, int32_t n) { return CoreModel::Create(p, std::make_shared<PdfOptions>(), n != 0); },
        path, noRepairing);
}
NF_EXPORT void* NorvaFramework_Model_CoreModel_Create__SWIG_2(const char16_t* path, void* options)
{
    // The raw handle reaches the lambda as a shared pointer to PdfOptions, and Create gets that
    // same object rather than a fresh set of defaults.
    return nf::call_static([](const std::wstring& p, PdfOptionsSmartPtr o) { return CoreModel::Create(p, o, false); },
                           path, options);
}
NF_EXPORT void* NorvaFramework_Model_CoreModel_Create__SWIG_3(const char16_t* path, void* options, void*)
{
    // The unnamed third argument is dropped, so the result is that of the two-argument form with
    // noRepairing false.
    return NorvaFramework_Model_CoreModel_Create__SWIG_2(path, options);
}
NF_EXPORT void* NorvaFramework_Model_CoreModel_Create__SWIG_4(const char16_t* path, void* options, void*,
                                                              int32_t noRepairing)
{
    // Only three of the four arguments go on. The order of path, options and noRepairing here must
    // match the lambda's parameters, since the unnamed pointer between them is left out.
    return nf::call_static(
        [](const std::wstring& p, PdfOptionsSmartPtr o, int32_t n) { return CoreModel::Create(p, o, n != 0); }, path,
        options, noRepairing);
}
NF_EXPORT void* NorvaFramework_Model_CoreModel_WrapNativeModel(void* handle)
{
    // The argument is the engine's own model handle, cast as it stands, and not a handle made by
    // one of the exports above.
    return nf::call_static(&CoreModel::WrapNativeModel, static_cast<NORVAMODELHANDLE>(handle));
}

NF_EXPORT void NorvaFramework_Model_CoreModel_Export__SWIG_0(void* self, const char16_t* path)
{
    // False is the overwrite argument, so this form equals the next one called with 0.
    nf::call<CoreModel>(
        self, [](CoreModel& m, const std::wstring& p) { m.Export(p, false); }, path);
}
NF_EXPORT void NorvaFramework_Model_CoreModel_Export__SWIG_1(void* self, const char16_t* path, int32_t overwrite)
{
    nf::call<CoreModel>(
        self, [](CoreModel& m, const std::wstring& p, int32_t o) { m.Export(p, o != 0); }, path, overwrite);
}
NF_EXPORT void NorvaFramework_Model_CoreModel_Export__SWIG_2(void* self, const char16_t* path, void* options)
{
    // No overwrite flag is passed here; the mode travels inside the options object. A handle to
    // any set derived from ExportOptions must first be cast to that base.
    nf::call<CoreModel>(
        self, [](CoreModel& m, const std::wstring& p, ExportOptionsSmartPtr o) { m.Export(p, o); }, path, options);
}

// The first name is the exported symbol and the last the method called, and they need not match:
// PageCount_get calls PageCount, while ConversionStatus_get calls GetConversionStatus. The CALL1
// rows pass one further argument, such as a page or an object id.
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_Close, CoreModel, Close)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_GetLanguage, CoreModel, GetLanguage)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_PageCount_get, CoreModel, PageCount)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_WasOCRd_get, CoreModel, WasOCRd)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_WasAutoRotated_get, CoreModel, WasAutoRotated)
NF_EXPORT_CALL1(NorvaFramework_Model_CoreModel_GetPageWasOCRd, CoreModel, GetPageWasOCRd)
NF_EXPORT_CALL1(NorvaFramework_Model_CoreModel_GetPageWasAutoRotated, CoreModel, GetPageWasAutoRotated)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_ConversionStatus_get, CoreModel, GetConversionStatus)
NF_EXPORT_CALL1(NorvaFramework_Model_CoreModel_GetNorvaObject, CoreModel, GetNorvaObject)
NF_EXPORT_CALL1(NorvaFramework_Model_CoreModel_GetParagraph, CoreModel, GetParagraph)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_GetDefaultParagraphStyleTemplate, CoreModel,
               GetDefaultParagraphStyleTemplate)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_GetDefaultSection, CoreModel, GetDefaultSection)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_GetFonts, CoreModel, GetFonts)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_GetLists, CoreModel, GetLists)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_GetBookmarks, CoreModel, GetBookmarks)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_GetHyperlinks, CoreModel, GetHyperlinks)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_GetTopic, CoreModel, GetTopic)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_GetParagraphStyleTemplates, CoreModel, GetParagraphStyleTemplates)
NF_EXPORT_CALL(NorvaFramework_Model_CoreModel_GetLayout, CoreModel, GetLayout)
