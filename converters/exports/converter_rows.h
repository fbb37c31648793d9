// The rows every converter class exports alike, named after the class:
// the generic family (delete_, the casts), the virtual operations, and their
// SwigExplicit twins that run the class's own implementation whatever a
// front end connected.
//
//     NF_EXPORT_CONVERTER_CLASS(PdfToWordConverter)
//     NF_EXPORT_CONVERTER_TWINS(PdfToWordConverter, __SWIG_0)
//
// The class is named unqualified in namespace NorvaFramework::Converters.
// The protected operations (Close, the extension getters, DoConversion,
// CalcMemorySize) are public members here, so the rows reach them directly.
#pragma once

#include "converters/converter.h"
#include "runtime/frame.h"

namespace nf::converters {

using NorvaFramework::Converters::Converter;

// A null source pointer converts an empty source.
inline Converter::SourceFile SourceOrEmpty(void* source)
{
    // DoConversion takes its source by value, so a null handle needs a real object to stand in for
    // it; otherwise the dereference would be undefined. A non-null handle is copied through a
    // const pointer, which leaves the caller's object as it was. The static_cast takes the void
    // pointer at its word, so the handle must point to a Converter::SourceFile and nothing else.
    // The DoConversion rows call this inside the lambda they give to nf::call, so an exception
    // from the copy is thrown within that call and not before it.
    return source != nullptr ? *static_cast<const Converter::SourceFile*>(source) : Converter::SourceFile();
}

} // namespace nf::converters

// Gives PdfToWordConverter the prefix NorvaFramework_Converters_PdfToWordConverter. It cannot
// serve as the Prefix argument of NF_EXPORT_CONVERTER_OPERATIONS: an operand of ## is not expanded
// first, so the paste would join the closing bracket of this macro's call to _Close and fail. That
// is why the rows below write NorvaFramework_Converters_##Name in place, which is pasted into a
// single token before the inner macro sees it.
#define NF_CONVERTER_PREFIX(Name) NorvaFramework_Converters_##Name

#define NF_EXPORT_CONVERTER_CLASS(Name)                                                                                \
    NF_EXPORT_DELETE(NorvaFramework_Converters_##Name, ::NorvaFramework::Converters::Name)                             \
    NF_EXPORT_UPCAST(NorvaFramework_Converters_##Name, ::NorvaFramework::Converters::Name,                             \
                     ::NorvaFramework::Converters::Converter)                                                          \
    NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Converters_##Name, ::NorvaFramework::Converters::Name,                       \
                           ::NorvaFramework::Converters::Converter)                                                    \
    NF_EXPORT_CONVERTER_OPERATIONS(NorvaFramework_Converters_##Name, , ::NorvaFramework::Converters::Name, )

// Op is empty for the virtual rows, or the qualification Name:: for the twins.
#define NF_EXPORT_CONVERTER_OPERATIONS(Prefix, Suffix, T, Op)                                                          \
    NF_EXPORT void Prefix##_AddSourceFile##Suffix##__SWIG_0(void* self, const char16_t* path)                          \
    {                                                                                                                  \
        ::nf::call<T>(                                                                                                 \
            self, [](T& c, const std::wstring& p) { c.Op AddSourceFile(p); }, path);                                   \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_AddSourceFile##Suffix##__SWIG_1(void* self, void* document)                                \
    {                                                                                                                  \
        ::nf::call<T>(                                                                                                 \
            self, [](T& c, std::shared_ptr<::NorvaFramework::Plumbing::Document> d) { c.Op AddSourceFile(d); },        \
            document);                                                                                                 \
    }                                                                                                                  \
    NF_EXPORT int32_t Prefix##_ConvertTo##Suffix(void* self, const char16_t* path, uint32_t overwrite)                 \
    {                                                                                                                  \
        return ::nf::call<T>(                                                                                          \
            self, [](T& c, const std::wstring& p, bool o) { return c.Op ConvertTo(p, o); }, path, overwrite);          \
    }                                                                                                                  \
    NF_EXPORT void Prefix##_Close##Suffix(void* self)                                                                  \
    {                                                                                                                  \
        ::nf::call<T>(self, [](T& c) { c.Op Close(); });                                                               \
    }                                                                                                                  \
    NF_EXPORT char16_t* Prefix##_GetSourceFileExtension##Suffix(void* self)                                            \
    {                                                                                                                  \
        return ::nf::call<T>(self, [](T& c) { return c.Op GetSourceFileExtension(); });                                \
    }                                                                                                                  \
    NF_EXPORT char16_t* Prefix##_GetOutputFileExtension##Suffix(void* self)                                            \
    {                                                                                                                  \
        return ::nf::call<T>(self, [](T& c) { return c.Op GetOutputFileExtension(); });                                \
    }                                                                                                                  \
    NF_EXPORT void* Prefix##_DoConversion##Suffix(void* self, void* source)                                            \
    {                                                                                                                  \
        return ::nf::call<T>(self,                                                                                     \
                             [source](T& c) { return c.Op DoConversion(::nf::converters::SourceOrEmpty(source)); });   \
    }                                                                                                                  \
    NF_EXPORT uint32_t Prefix##_CalcMemorySize##Suffix(void* self)                                                     \
    {                                                                                                                  \
        return ::nf::call<T>(self, [](T& c) { return c.Op CalcMemorySize(); });                                        \
    }

// The twins of a class: ConvertSuffix is "__SWIG_0" for the classes with a
// static Convert, empty for the others.
#define NF_EXPORT_CONVERTER_TWINS(Name, ConvertSuffix)                                                                 \
    NF_EXPORT_CONVERTER_OPERATIONS(NorvaFramework_Converters_##Name, SwigExplicit##Name,                               \
                                   ::NorvaFramework::Converters::Name, Name::)                                         \
    NF_EXPORT void NorvaFramework_Converters_##Name##_ConvertSwigExplicit##Name##ConvertSuffix(void* self)             \
    {                                                                                                                  \
        ::nf::call<::NorvaFramework::Converters::Name>(                                                                \
            self, [](::NorvaFramework::Converters::Name& c) { c.Name::Convert(); });                                   \
    }

// The virtual Convert__SWIG_0 and the static one-call Convert of a class
// that has one (__SWIG_1 without, __SWIG_2 with the overwrite flag). Its
// new_ makes the class's director (converters/directors/exports/).
#define NF_EXPORT_CONVERTER_NEW_AND_CONVERT(Name)                                                                      \
    NF_EXPORT void NorvaFramework_Converters_##Name##_Convert__SWIG_0(void* self)                                      \
    {                                                                                                                  \
        ::nf::call<::NorvaFramework::Converters::Name>(self,                                                           \
                                                       [](::NorvaFramework::Converters::Name& c) { c.Convert(); });    \
    }                                                                                                                  \
    NF_EXPORT int32_t NorvaFramework_Converters_##Name##_Convert__SWIG_1(const char16_t* source,                       \
                                                                         const char16_t* target)                       \
    {                                                                                                                  \
        return ::nf::call_static(                                                                                      \
            [](const std::wstring& s, const std::wstring& t) {                                                         \
                return ::NorvaFramework::Converters::Name::Convert(s, t);                                              \
            },                                                                                                         \
            source, target);                                                                                           \
    }                                                                                                                  \
    NF_EXPORT int32_t NorvaFramework_Converters_##Name##_Convert__SWIG_2(const char16_t* source,                       \
                                                                         const char16_t* target, uint32_t overwrite)   \
    {                                                                                                                  \
        return ::nf::call_static([](const std::wstring& s, const std::wstring& t,                                      \
                                    bool o) { return ::NorvaFramework::Converters::Name::Convert(s, t, o); },          \
                                 source, target, overwrite);                                                           \
    }
