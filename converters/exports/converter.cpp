// Exports of the converter base and of its source files.
#include "converters/exports/converters_exports.h"

#include "converters/converter.h"
#include "foundation/document.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Converters;
using NorvaFramework::Plumbing::Document;

// The call on c is virtual, so on a director it reaches a connected callback. The lambda is needed
// because AddSourceFile is overloaded and a bare member pointer would be ambiguous; its parameter
// type picks the path overload.
NF_EXPORT void NorvaFramework_Converters_Converter_AddSourceFile__SWIG_0(void* self, const char16_t* path)
{
    nf::call<Converter>(
        self, [](Converter& c, const std::wstring& p) { c.AddSourceFile(p); }, path);
}
// The shared_ptr parameter selects the document overload and tells nf::call what to make of the
// untyped handle.
NF_EXPORT void NorvaFramework_Converters_Converter_AddSourceFile__SWIG_1(void* self, void* document)
{
    nf::call<Converter>(
        self, [](Converter& c, std::shared_ptr<Document> d) { c.AddSourceFile(d); }, document);
}
NF_EXPORT void NorvaFramework_Converters_Converter_AddSourceFiles(void* self, void* paths)
{
    // AddSourceFiles is passed as a plain member pointer, which compiles just while it has no
    // overload. The handle goes in together with its type name.
    nf::call<Converter>(self, &Converter::AddSourceFiles, nf::named(paths, "NorvaFramework::StringsArray"));
}
NF_EXPORT_CALL(NorvaFramework_Converters_Converter_ClearSourceFiles, Converter, ClearSourceFiles)
NF_EXPORT_CALL(NorvaFramework_Converters_Converter_Cancel, Converter, Cancel)
NF_EXPORT_CALL(NorvaFramework_Converters_Converter_IsCanceled, Converter, IsCanceled)
NF_EXPORT_SETTER(NorvaFramework_Converters_Converter_SetCustomData, Converter, SetCustomData)
NF_EXPORT_CALL(NorvaFramework_Converters_Converter_Convert, Converter, Convert)
NF_EXPORT int32_t NorvaFramework_Converters_Converter_ConvertTo__SWIG_0(void* self, const char16_t* path)
{
    // The short form fixes overwrite to false; a caller who wants to replace an existing output
    // has to use the two-argument export below.
    return nf::call<Converter>(
        self, [](Converter& c, const std::wstring& p) { return c.ConvertTo(p, false); }, path);
}
NF_EXPORT_CALL2(NorvaFramework_Converters_Converter_ConvertTo__SWIG_1, Converter, ConvertTo)
NF_EXPORT void* NorvaFramework_Converters_Converter_GetResults(void* self)
{
    // The explicit auto& return type matters: a plain lambda deduces a value and would copy the
    // results, so the returned handle would no longer stand for the converter's own object.
    return nf::call<Converter>(
        self, [](Converter & c) -> auto& { return c.GetResults(); });
}
NF_EXPORT_CALL(NorvaFramework_Converters_Converter_GetSourceDirectory, Converter, GetSourceDirectory)
NF_EXPORT_SETTER(NorvaFramework_Converters_Converter_SetSourceDirectory, Converter, SetSourceDirectory)
NF_EXPORT_CALL(NorvaFramework_Converters_Converter_GetOutputDirectory, Converter, GetOutputDirectory)
NF_EXPORT_SETTER(NorvaFramework_Converters_Converter_SetOutputDirectory, Converter, SetOutputDirectory)
NF_EXPORT_PROPERTY(NorvaFramework_Converters_Converter, Converter, OverwriteMode)
NF_EXPORT_CALL(NorvaFramework_Converters_Converter_GetObjectType, Converter, GetObjectType)
NF_EXPORT_SETTER(NorvaFramework_Converters_Converter_OnProgress, Converter, OnProgress)
NF_EXPORT_SETTER(NorvaFramework_Converters_Converter_OnWarning, Converter, OnWarning)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Converters_Converter, Converter)
NF_EXPORT_IDENTITY(NorvaFramework_Converters_Converter, Converter)
NF_EXPORT_DELETE(NorvaFramework_Converters_Converter, Converter)

NF_EXPORT void* new_Converter_SourceFile__SWIG_0()
{
    // Gives the same empty source that SourceOrEmpty substitutes for a null pointer.
    return nf::create<Converter::SourceFile>();
}
NF_EXPORT void* new_Converter_SourceFile__SWIG_1(const char16_t* path)
{
    // The second template argument names the constructor's parameter type, so the UTF-16 path
    // arrives as a std::wstring.
    return nf::create<Converter::SourceFile, std::wstring>(path);
}
NF_EXPORT void* new_Converter_SourceFile__SWIG_2(void* document)
{
    // Naming shared_ptr<Document> selects the document constructor and gives it a share in the
    // document's ownership instead of a bare pointer.
    return nf::create<Converter::SourceFile, std::shared_ptr<Document>>(document);
}
NF_EXPORT_CALL(Converter_SourceFile_GetPath, Converter::SourceFile, GetPath)
NF_EXPORT_CALL(Converter_SourceFile_GetDocument, Converter::SourceFile, GetDocument)
NF_EXPORT_CALL(Converter_SourceFile_GetDataBase, Converter::SourceFile, GetDataBase)
NF_EXPORT_MEMORY_SIZE(Converter_SourceFile, Converter::SourceFile)
NF_EXPORT_DELETE(Converter_SourceFile, Converter::SourceFile)
