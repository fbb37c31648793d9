/*
 * Converts PDF sources to the Word formats or plain text. ConvertTo picks the output type from the
 * target's extension for the length of one call, and Convert checks that type against the
 * reconstruction mode, writes the engine options and starts the office base's run. The output type
 * also decides the file extension under which the shared step creates its target.
 */
#include "converters/office/pdf_to_word_converter.h"

#include "converters/engine_options.h"
#include "converters/office/office_conversion_step.h"
#include "foundation/exceptions.h"
#include "foundation/tracer.h"

#include <initializer_list>
#include <utility>

namespace NorvaFramework::Converters {

namespace {

// Pairs of output type and engine target format. The two numberings differ: Rtf is output type 1
// but goes to the engine as 0, and Docx, type 4, goes as 7. A new output type needs a pair here,
// or Convert refuses it.
constexpr std::initializer_list<std::pair<int32_t, int32_t>> kTargetFormats{{0, 3}, {1, 0}, {2, 2}, {3, 1}, {4, 7}};
// The reconstruction mode that must go with the Text output type and with no other.
constexpr int32_t kPlainTextReconstruction = 3;

// Puts the output type and reconstruction mode back when ConvertTo ends,
// however it ends.
class KeptOutputChoice {
public:
    explicit KeptOutputChoice(PdfToWordConverter& converter)
        : m_converter(converter), m_outputType(converter.GetOutputType()),
          m_reconstructionMode(converter.GetReconstructionMode())
    {
    }
    ~KeptOutputChoice()
    {
        m_converter.SetOutputType(m_outputType);
        m_converter.SetReconstructionMode(m_reconstructionMode);
    }
    // A copy would restore the same converter a second time when it is destroyed.
    KeptOutputChoice(const KeptOutputChoice&) = delete;
    KeptOutputChoice& operator=(const KeptOutputChoice&) = delete;

private:
    PdfToWordConverter& m_converter;
    int32_t m_outputType;
    int32_t m_reconstructionMode;
};

} // namespace

PdfToWordConverter::PdfToWordConverter()
{
    SetObjectType(ConverterType::PdfToWord);
    SetEngineOptionInt(m_engine, L"converter.options.convert.mode", 0);
}

PdfToWordConverter::~PdfToWordConverter() = default;

std::wstring PdfToWordConverter::GetOutputFileExtension()
{
    switch (GetOutputType()) {
    // Word XML shares the doc extension, so in an output directory report.pdf becomes report.doc
    // for both types.
    case WordOutputType::Xml:
    case WordOutputType::Doc:
        return L"doc";
    case WordOutputType::Rtf:
        return L"rtf";
    case WordOutputType::Text:
        return L"txt";
    default:
        return L"docx";
    }
}

void PdfToWordConverter::Convert()
{
    TraceText(5, L"PdfToWordConverter::Convert()");
    const bool plainText = GetOutputType() == WordOutputType::Text;
    // Both must be true or both false: Text with another mode is refused, and so is mode 3 with
    // another type. This check and the format lookup come before the reset, so a refusal by either
    // leaves the engine options untouched.
    if (plainText != (GetReconstructionMode() == kPlainTextReconstruction)) {
        throw invalid_operation("ConflictingRecontstructionModeAndWorddocumentType");
    }
    const int32_t targetFormat = MappedSetting(GetOutputType(), kTargetFormats, " Unsupported outputType = %1%");
    ResetEngineOptions(m_engine);
    SetEngineOptionInt(m_engine, L"converter.options.target.format", targetFormat);
    // The callback adds the keys that only the Word converter has; the JSON converter passes null
    // in its place. Its two checks come after the target format is written, but still before the
    // base run.
    WriteLayoutKeys(m_engine, GetTextRecoveryType(), GetTextRecoveryNseType(), [this] {
        SetEngineOptionInt(m_engine, L"converter.options.msword.compatibility.version",
                           AllowedSetting(m_targetWordFormat, {0, 12, 14, 15}, "Unsupported Target Word Format = %1%"));
        SetEngineOptionInt(m_engine, L"converter.options.docx.graphic.object.writing.mode",
                           AllowedSetting(m_docxGraphicObjectWritingMode, {0, 1, 2},
                                          "Unsupported Docx Graphic Object Writing Mode = %1%"));
    });
    PdfToOfficeDocumentConverter::Convert();
}

int32_t PdfToWordConverter::ConvertTo(const std::wstring& path, bool overwrite)
{
    TraceText(5, L"PdfToWordConverter::ConvertTo(path, overwrite)");
    // Needs a name: an unnamed temporary would be destroyed at once and restore nothing later. As
    // it stands, the choice is put back after the return expression has been evaluated.
    const KeptOutputChoice kept(*this);
    // An empty path keeps the output type the caller has set.
    if (!path.empty()) {
        const std::wstring extension = UpperCaseExtension(path);
        if (extension == L".XML") {
            SetOutputType(WordOutputType::Xml);
        } else if (extension == L".DOC") {
            SetOutputType(WordOutputType::Doc);
        } else if (extension == L".RTF") {
            SetOutputType(WordOutputType::Rtf);
        } else if (extension == L".TXT") {
            // Text passes the check in Convert only with this mode. The other branches leave the
            // mode alone, so a converter already set to mode 3 is refused for a .docx target.
            SetReconstructionMode(kPlainTextReconstruction);
            SetOutputType(WordOutputType::Text);
        } else {
            // Also taken for an unknown extension or none at all.
            SetOutputType(WordOutputType::Docx);
        }
    }
    return Converter::ConvertTo(path, overwrite);
}

int32_t PdfToWordConverter::Convert(const std::wstring& source, const std::wstring& target)
{
    return ConvertOnce<PdfToWordConverter>(source, target, false);
}

int32_t PdfToWordConverter::Convert(const std::wstring& source, const std::wstring& target, bool overwrite)
{
    return ConvertOnce<PdfToWordConverter>(source, target, overwrite);
}

uint32_t PdfToWordConverter::CalcMemorySize()
{
    return PdfToOfficeDocumentConverter::CalcMemorySize() + sizeof(PdfToWordConverter) -
           sizeof(PdfToOfficeDocumentConverter);
}

} // namespace NorvaFramework::Converters
