// The Word converter: PDF to DOCX (the default), DOC, RTF, Word XML or plain
// text, with the Word settings it validates and writes before the office
// base's run, ConvertTo choosing the output type by the target's extension,
// and the one-call static Convert.
#pragma once

#include "converters/pdf_to_office_document_converter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters {

class PdfToWordConverter : public PdfToOfficeDocumentConverter {
public:
    PdfToWordConverter();
    ~PdfToWordConverter() override;

    int32_t ConvertTo(const std::wstring& path, bool overwrite) override;
    void Convert() override;
    std::wstring GetSourceFileExtension() override;
    std::wstring GetOutputFileExtension() override;
    Plumbing::IConversionResultSmartPtr DoConversion(SourceFile source) override;
    uint32_t CalcMemorySize() override;

    bool GetWordInstalled();

    static int32_t Convert(const std::wstring& source, const std::wstring& target);
    static int32_t Convert(const std::wstring& source, const std::wstring& target, bool overwrite);

    static std::shared_ptr<PdfToWordConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToWordConverter>(converter);
    }

#define NF_WORD_PROPERTY(Type, Name, Default)                                                                          \
public:                                                                                                                \
    Type Get##Name() const { return m_##Name; }                                                                        \
    void Set##Name(Type value) { m_##Name = value; }                                                                   \
                                                                                                                       \
private:                                                                                                               \
    Type m_##Name = Default;

    NF_WORD_PROPERTY(bool, DetectToc, true)
    NF_WORD_PROPERTY(bool, DetectLists, true)
    NF_WORD_PROPERTY(bool, DetectTables, true)
    NF_WORD_PROPERTY(bool, DetectTaggedTables, true)
    NF_WORD_PROPERTY(bool, DetectTiledPages, true)
    NF_WORD_PROPERTY(bool, DetectStyles, true)
    NF_WORD_PROPERTY(bool, KeepCharacterSpacing, true)
    NF_WORD_PROPERTY(bool, AverageCharacterScaling, true)
    NF_WORD_PROPERTY(bool, MergeParagraphIndents, true)
    NF_WORD_PROPERTY(bool, SupportRightToLeftWritingDirection, true)
    NF_WORD_PROPERTY(int32_t, OutputType, 4)
    NF_WORD_PROPERTY(int32_t, ImageAnchoringMode, 0)
    NF_WORD_PROPERTY(int32_t, ReconstructionMode, 0)
    NF_WORD_PROPERTY(int32_t, HeaderAndFooterMode, 0)
    NF_WORD_PROPERTY(int32_t, FootnotesMode, 1)
    NF_WORD_PROPERTY(int32_t, MarkupAnnotConversionType, 1)
    NF_WORD_PROPERTY(int32_t, TargetWordFormat, 0)
    NF_WORD_PROPERTY(int32_t, DocxGraphicObjectWritingMode, 0)
#undef NF_WORD_PROPERTY
};

// The Word converter's output types.
namespace WordOutputType {
inline constexpr int32_t Xml = 0;
inline constexpr int32_t Rtf = 1;
inline constexpr int32_t Text = 2;
inline constexpr int32_t Doc = 3;
inline constexpr int32_t Docx = 4;
} // namespace WordOutputType

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToWordConverter);
