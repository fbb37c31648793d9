// The conversion of one source shared by the Word, JSON, text and
// PowerPoint converters: where the output goes (a temporary file, or a file
// named after the source in the output directory), the engine call with its
// repair and retry, and the result.
#pragma once

#include "converters/pdf_to_office_document_converter.h"

namespace NorvaFramework::Converters {

// The base of the converters whose sources all go through the step (Word,
// JSON, text, PowerPoint): it supplies DoConversion, the source extension
// and the word-processor query.
class OfficeFileConverter : public PdfToOfficeDocumentConverter {
public:
    std::wstring GetSourceFileExtension() override;
    Plumbing::IConversionResultSmartPtr DoConversion(SourceFile source) override;
    // Whether the engine reports a word processor installed.
    bool GetWordInstalled();

protected:
    OfficeFileConverter() = default;
};

// What the engine makes of the source: a document, or a workbook of its
// tables (the Excel converter).
enum class OfficeStepCall { ConvertFile, ExtractTables };

// Never empty. "FileAlreadyExists" for an existing target in the output
// directory without OverwriteMode, before the engine runs.
Plumbing::IConversionResultSmartPtr RunOfficeConversionStep(PdfToOfficeDocumentConverter& converter,
                                                            const Converter::SourceFile& source,
                                                            OfficeStepCall call = OfficeStepCall::ConvertFile);

// The target's extension with its dot, upper-cased, as ConvertTo compares
// it to choose an output type; empty when the path has none.
std::wstring UpperCaseExtension(const std::wstring& path);

// The static one-call Convert of a converter class: a converter with the
// default settings, the one source, the class's own ConvertTo.
template <class T>
int32_t ConvertOnce(const std::wstring& source, const std::wstring& target, bool overwrite)
{
    T converter;
    converter.AddSourceFile(source);
    return converter.T::ConvertTo(target, overwrite);
}

} // namespace NorvaFramework::Converters
