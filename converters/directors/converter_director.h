// The directors of the converters: the classes the front end's new_
// exports create, through which it overrides a converter's virtual
// operations (runtime/director.h). All converters share one form: eleven
// callbacks in the order below, the PDF-to-PDF converter a twelfth for
// ApplyWatermark.
#pragma once

#include "converters/converter.h"
#include "runtime/director.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters::Directors {

// The callbacks of every converter's director, in director_connect's order:
// Convert, AddSourceFile (path), AddSourceFile (document), ConvertTo, Close,
// GetSourceFileExtension, GetOutputFileExtension, DoConversion, OnProgress,
// OnWarning, CalcMemorySize.
using ConverterSlots =
    nf::DirectorSlots<void (*)(), void (*)(const char16_t*), void (*)(void*), int32_t (*)(const char16_t*, uint32_t),
                      void (*)(), char16_t* (*)(), char16_t* (*)(), void* (*)(void*), void (*)(void*), void (*)(void*),
                      uint32_t (*)()>;

// The director of converter class C; Slots extends ConverterSlots for a
// class with more overridable operations (its own director adds those).
template <class C, class Slots = ConverterSlots>
class ConverterDirector : public C, public Swig::Director {
public:
    using SourceFile = Converter::SourceFile;
    using ConverterClass = C;

    Slots slots;

    int32_t ConvertTo(const std::wstring& path, bool overwrite) override
    {
        return slots.template Dispatch<3>(NF_OWN(C::ConvertTo), path, overwrite);
    }
    void Convert() override { slots.template Dispatch<0>(NF_OWN(C::Convert)); }
    void AddSourceFile(std::shared_ptr<NorvaFramework::Plumbing::Document> document) override
    {
        slots.template Dispatch<2>(NF_OWN(C::AddSourceFile), document);
    }
    void AddSourceFile(const std::wstring& path) override
    {
        slots.template Dispatch<1>(NF_OWN(Converter::AddSourceFile), path);
    }
    void Close() override { slots.template Dispatch<4>(NF_OWN(C::Close)); }
    std::wstring GetSourceFileExtension() override
    {
        return slots.template Dispatch<5>(NF_OWN(C::GetSourceFileExtension));
    }
    std::wstring GetOutputFileExtension() override
    {
        return slots.template Dispatch<6>(NF_OWN(C::GetOutputFileExtension));
    }
    Plumbing::IConversionResultSmartPtr DoConversion(SourceFile source) override
    {
        return slots.template Dispatch<7>(NF_OWN(C::DoConversion), source);
    }
    void OnProgress(ProgressEventArgsSmartPtr args) override
    {
        slots.template Dispatch<8>(NF_OWN(C::OnProgress), args);
    }
    void OnWarning(WarningEventArgsSmartPtr args) override { slots.template Dispatch<9>(NF_OWN(C::OnWarning), args); }
    uint32_t CalcMemorySize() override { return slots.template Dispatch<10>(NF_OWN(C::CalcMemorySize)); }

    // The class's own operations, whatever is connected: the SwigExplicit
    // exports' way past the callbacks.
    void CloseExplicit() { C::Close(); }
    std::wstring GetSourceFileExtensionExplicit() { return C::GetSourceFileExtension(); }
    std::wstring GetOutputFileExtensionExplicit() { return C::GetOutputFileExtension(); }
    Plumbing::IConversionResultSmartPtr DoConversionExplicit(SourceFile source) { return C::DoConversion(source); }
    uint32_t CalcMemorySizeExplicit() { return C::CalcMemorySize(); }
};

} // namespace NorvaFramework::Converters::Directors
