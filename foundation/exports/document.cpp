// Exports of the abstract document and the catalog and page-collection
// interfaces.
#include "foundation/exports/foundation_exports.h"

#include "foundation/document.h"
#include "runtime/frame.h"

using NorvaFramework::Plumbing::Document;
using NorvaFramework::Plumbing::ICatalog;
using NorvaFramework::Plumbing::IPagesCollection;
using NorvaFramework::Plumbing::OverwriteMode;

NF_TYPE_NAME(NorvaFramework::Plumbing::Document);

// Document gets a delete export but no new_ export, so the front end cannot make a bare Document
// through these functions. The identity macro supplies GetNativeHashCode and IsEqual, the memory
// macro GetMemorySize and OnMemorySizeChanged.
NF_EXPORT_DELETE(NorvaFramework_Plumbing_Document, Document)
NF_EXPORT_IDENTITY(NorvaFramework_Plumbing_Document, Document)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Plumbing_Document, Document)

NF_EXPORT_CALL(NorvaFramework_Plumbing_Document_Close, Document, Close)
NF_EXPORT_CALL(NorvaFramework_Plumbing_Document_Create, Document, Create)
NF_EXPORT_CALL(NorvaFramework_Plumbing_Document_GetCatalog, Document, GetCatalog)
NF_EXPORT_CALL(NorvaFramework_Plumbing_Document_GetExtension, Document, GetExtension)
NF_EXPORT void NorvaFramework_Plumbing_Document_Open__SWIG_0(void* self)
{
    // A member pointer carries no default arguments and cannot by itself pick one overload, so a
    // lambda spells out the call. Its body returns nothing, so a result of Open would be dropped
    // here.
    nf::call<Document>(self, [](Document& d) { d.Open(); });
}
NF_EXPORT void NorvaFramework_Plumbing_Document_Open__SWIG_1(void* self, const char16_t* password)
{
    // The parameter list of the lambda fixes the C++ types of the call: the char16_t text given
    // after it arrives as a std::wstring.
    nf::call<Document>(
        self, [](Document& d, const std::wstring& p) { d.Open(p); }, password);
}
NF_EXPORT_CALL(NorvaFramework_Plumbing_Document_GetPath, Document, GetPath)
NF_EXPORT_SETTER(NorvaFramework_Plumbing_Document_SetPath, Document, SetPath)
NF_EXPORT_SETTER(NorvaFramework_Plumbing_Document_SetTemporaryPath, Document, SetTemporaryPath)
NF_EXPORT void NorvaFramework_Plumbing_Document_Save__SWIG_0(void* self)
{
    // The number of arguments decides what is left to Document: mode and optimization here,
    // optimization alone in __SWIG_1, neither in __SWIG_2.
    nf::call<Document>(self, [](Document& d) { d.Save(); });
}
NF_EXPORT void NorvaFramework_Plumbing_Document_Save__SWIG_1(void* self, int32_t mode)
{
    // The mode crosses the boundary as int32_t, the same type the OverwriteMode property uses, and
    // reaches the lambda as the enumeration.
    nf::call<Document>(
        self, [](Document& d, OverwriteMode m) { d.Save(m); }, mode);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_Save__SWIG_2(void* self, int32_t mode, uint32_t optimized)
{
    // The values after the lambda must stand in the order of its parameters after d: first mode,
    // then optimized, which is received as a bool.
    nf::call<Document>(
        self, [](Document& d, OverwriteMode m, bool o) { d.Save(m, o); }, mode, optimized);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveAs__SWIG_0(void* self, const char16_t* path)
{
    // SaveAs has the same three forms as Save, with the target path put in front of the optional
    // values.
    nf::call<Document>(
        self, [](Document& d, const std::wstring& p) { d.SaveAs(p); }, path);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveAs__SWIG_1(void* self, const char16_t* path, int32_t mode)
{
    nf::call<Document>(
        self, [](Document& d, const std::wstring& p, OverwriteMode m) { d.SaveAs(p, m); }, path, mode);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveAs__SWIG_2(void* self, const char16_t* path, int32_t mode,
                                                               uint32_t optimized)
{
    // With a path, mode 1 and optimized 1, the lambda runs d.SaveAs(p, m, true).
    nf::call<Document>(
        self, [](Document& d, const std::wstring& p, OverwriteMode m, bool o) { d.SaveAs(p, m, o); }, path, mode,
        optimized);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveOptimized__SWIG_0(void* self)
{
    // These forms go to Document's own SaveOptimized member, not to Save with the flag set, so
    // they stop at the mode and have no third variant.
    nf::call<Document>(self, [](Document& d) { d.SaveOptimized(); });
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveOptimized__SWIG_1(void* self, int32_t mode)
{
    nf::call<Document>(
        self, [](Document& d, OverwriteMode m) { d.SaveOptimized(m); }, mode);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveOptimizedAs__SWIG_0(void* self, const char16_t* path)
{
    nf::call<Document>(
        self, [](Document& d, const std::wstring& p) { d.SaveOptimizedAs(p); }, path);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveOptimizedAs__SWIG_1(void* self, const char16_t* path, int32_t mode)
{
    nf::call<Document>(
        self, [](Document& d, const std::wstring& p, OverwriteMode m) { d.SaveOptimizedAs(p, m); }, path, mode);
}
// The open and save exports return nothing, so a caller that wants an error value as a number has
// to ask for it here with a separate call.
NF_EXPORT_CALL(NorvaFramework_Plumbing_Document_GetLastError, Document, GetLastError)
NF_EXPORT_CALL(NorvaFramework_Plumbing_Document_GetObjectType, Document, GetObjectType)
NF_EXPORT_CALL(NorvaFramework_Plumbing_Document_IsLoaded_get, Document, IsLoaded)
NF_EXPORT_PROPERTY(NorvaFramework_Plumbing_Document, Document, RequiresOptimization)
NF_EXPORT_PROPERTY(NorvaFramework_Plumbing_Document, Document, OverwriteMode)
NF_EXPORT_PROPERTY(NorvaFramework_Plumbing_Document, Document, Dirty)

NF_EXPORT void* new_NorvaFramework_Plumbing_ICatalog()
{
    // Unlike Document, the catalog interface can be created from the front end, without arguments;
    // the handle is given back through the matching delete_ export.
    return nf::create<ICatalog>();
}
NF_EXPORT_DELETE(NorvaFramework_Plumbing_ICatalog, ICatalog)
NF_EXPORT_IDENTITY(NorvaFramework_Plumbing_ICatalog, ICatalog)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Plumbing_ICatalog, ICatalog)
NF_EXPORT_CALL(NorvaFramework_Plumbing_ICatalog_GetCurrentPage, ICatalog, GetCurrentPage)
NF_EXPORT_CALL(NorvaFramework_Plumbing_ICatalog_GetPages, ICatalog, GetPages)
NF_EXPORT_CALL(NorvaFramework_Plumbing_ICatalog_GetObjectType, ICatalog, GetObjectType)

NF_EXPORT void* new_NorvaFramework_Plumbing_IPagesCollection()
{
    return nf::create<IPagesCollection>();
}
// The pages collection has no memory size macro, so it exports neither GetMemorySize nor
// OnMemorySizeChanged. Adding the macro would also need the two declarations in the header.
NF_EXPORT_DELETE(NorvaFramework_Plumbing_IPagesCollection, IPagesCollection)
NF_EXPORT_IDENTITY(NorvaFramework_Plumbing_IPagesCollection, IPagesCollection)
NF_EXPORT_CALL(NorvaFramework_Plumbing_IPagesCollection_PageCount_get, IPagesCollection, GetPageCount)
