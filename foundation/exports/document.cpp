// Exports of the abstract document and the catalog and page-collection
// interfaces.
#include "foundation/document.h"
#include "runtime/frame.h"

using NorvaFramework::Plumbing::Document;
using NorvaFramework::Plumbing::ICatalog;
using NorvaFramework::Plumbing::IPagesCollection;
using NorvaFramework::Plumbing::OverwriteMode;

NF_TYPE_NAME(NorvaFramework::Plumbing::Document);
NF_TYPE_NAME(NorvaFramework::Plumbing::ICatalog);
NF_TYPE_NAME(NorvaFramework::Plumbing::IPagesCollection);

NF_EXPORT_DELETE(NorvaFramework_Plumbing_Document, Document)
NF_EXPORT_IDENTITY(NorvaFramework_Plumbing_Document, Document)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Plumbing_Document, Document)

NF_EXPORT uint32_t NorvaFramework_Plumbing_Document_Close(void* self)
{
    return nf::call<Document>(self, &Document::Close);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_Create(void* self)
{
    nf::call<Document>(self, &Document::Create);
}
NF_EXPORT void* NorvaFramework_Plumbing_Document_GetCatalog(void* self)
{
    return nf::call<Document>(self, &Document::GetCatalog);
}
NF_EXPORT const char16_t* NorvaFramework_Plumbing_Document_GetExtension(void* self)
{
    return nf::call<Document>(self, &Document::GetExtension);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_Open__SWIG_0(void* self)
{
    nf::call<Document>(self, [](Document& d) { d.Open(); });
}
NF_EXPORT void NorvaFramework_Plumbing_Document_Open__SWIG_1(void* self, const char16_t* password)
{
    nf::call<Document>(self, [](Document& d, const std::wstring& p) { d.Open(p); }, password);
}
NF_EXPORT const char16_t* NorvaFramework_Plumbing_Document_GetPath(void* self)
{
    return nf::call<Document>(self, &Document::GetPath);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SetPath(void* self, const char16_t* path)
{
    nf::call<Document>(self, &Document::SetPath, path);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SetTemporaryPath(void* self, const char16_t* path)
{
    nf::call<Document>(self, &Document::SetTemporaryPath, path);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_Save__SWIG_0(void* self)
{
    nf::call<Document>(self, [](Document& d) { d.Save(); });
}
NF_EXPORT void NorvaFramework_Plumbing_Document_Save__SWIG_1(void* self, int32_t mode)
{
    nf::call<Document>(self, [](Document& d, OverwriteMode m) { d.Save(m); }, mode);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_Save__SWIG_2(void* self, int32_t mode, uint32_t optimized)
{
    nf::call<Document>(self, [](Document& d, OverwriteMode m, bool o) { d.Save(m, o); }, mode, optimized);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveAs__SWIG_0(void* self, const char16_t* path)
{
    nf::call<Document>(self, [](Document& d, const std::wstring& p) { d.SaveAs(p); }, path);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveAs__SWIG_1(void* self, const char16_t* path, int32_t mode)
{
    nf::call<Document>(self, [](Document& d, const std::wstring& p, OverwriteMode m) { d.SaveAs(p, m); }, path, mode);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveAs__SWIG_2(void* self, const char16_t* path, int32_t mode,
                                                               uint32_t optimized)
{
    nf::call<Document>(
        self, [](Document& d, const std::wstring& p, OverwriteMode m, bool o) { d.SaveAs(p, m, o); }, path, mode,
        optimized);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveOptimized__SWIG_0(void* self)
{
    nf::call<Document>(self, [](Document& d) { d.SaveOptimized(); });
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveOptimized__SWIG_1(void* self, int32_t mode)
{
    nf::call<Document>(self, [](Document& d, OverwriteMode m) { d.SaveOptimized(m); }, mode);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveOptimizedAs__SWIG_0(void* self, const char16_t* path)
{
    nf::call<Document>(self, [](Document& d, const std::wstring& p) { d.SaveOptimizedAs(p); }, path);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_SaveOptimizedAs__SWIG_1(void* self, const char16_t* path,
                                                                        int32_t mode)
{
    nf::call<Document>(
        self, [](Document& d, const std::wstring& p, OverwriteMode m) { d.SaveOptimizedAs(p, m); }, path, mode);
}
NF_EXPORT uint32_t NorvaFramework_Plumbing_Document_GetLastError(void* self)
{
    return nf::call<Document>(self, &Document::GetLastError);
}
NF_EXPORT uint32_t NorvaFramework_Plumbing_Document_GetObjectType(void* self)
{
    return nf::call<Document>(self, &Document::GetObjectType);
}
NF_EXPORT uint32_t NorvaFramework_Plumbing_Document_IsLoaded_get(void* self)
{
    return nf::call<Document>(self, &Document::IsLoaded);
}
NF_EXPORT uint32_t NorvaFramework_Plumbing_Document_RequiresOptimization_get(void* self)
{
    return nf::call<Document>(self, &Document::GetRequiresOptimization);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_RequiresOptimization_set(void* self, uint32_t value)
{
    nf::call<Document>(self, &Document::SetRequiresOptimization, value);
}
NF_EXPORT int32_t NorvaFramework_Plumbing_Document_OverwriteMode_get(void* self)
{
    return nf::call<Document>(self, &Document::GetOverwriteMode);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_OverwriteMode_set(void* self, int32_t value)
{
    nf::call<Document>(self, &Document::SetOverwriteMode, value);
}
NF_EXPORT uint32_t NorvaFramework_Plumbing_Document_Dirty_get(void* self)
{
    return nf::call<Document>(self, &Document::GetDirty);
}
NF_EXPORT void NorvaFramework_Plumbing_Document_Dirty_set(void* self, uint32_t value)
{
    nf::call<Document>(self, &Document::SetDirty, value);
}

NF_EXPORT void* new_NorvaFramework_Plumbing_ICatalog()
{
    return nf::create<ICatalog>();
}
NF_EXPORT_DELETE(NorvaFramework_Plumbing_ICatalog, ICatalog)
NF_EXPORT_IDENTITY(NorvaFramework_Plumbing_ICatalog, ICatalog)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Plumbing_ICatalog, ICatalog)
NF_EXPORT int32_t NorvaFramework_Plumbing_ICatalog_GetCurrentPage(void* self)
{
    return nf::call<ICatalog>(self, &ICatalog::GetCurrentPage);
}
NF_EXPORT void* NorvaFramework_Plumbing_ICatalog_GetPages(void* self)
{
    return nf::call<ICatalog>(self, &ICatalog::GetPages);
}
NF_EXPORT uint32_t NorvaFramework_Plumbing_ICatalog_GetObjectType(void* self)
{
    return nf::call<ICatalog>(self, &ICatalog::GetObjectType);
}

NF_EXPORT void* new_NorvaFramework_Plumbing_IPagesCollection()
{
    return nf::create<IPagesCollection>();
}
NF_EXPORT_DELETE(NorvaFramework_Plumbing_IPagesCollection, IPagesCollection)
NF_EXPORT_IDENTITY(NorvaFramework_Plumbing_IPagesCollection, IPagesCollection)
NF_EXPORT int32_t NorvaFramework_Plumbing_IPagesCollection_PageCount_get(void* self)
{
    return nf::call<IPagesCollection>(self, &IPagesCollection::GetPageCount);
}
