#include "converters/office/pdf_to_word_converter.h"

#include "converters/conversion_engine.h"
#include "converters/engine_options.h"
#include "converters/office/office_conversion_step.h"
#include "converters/setting_failure.h"
#include "engines/npal/npal.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/tracer.h"

#include <cwctype>
#include <initializer_list>
#include <utility>

namespace NorvaFramework::Converters {

namespace {

using ValueMap = std::initializer_list<std::pair<int32_t, int32_t>>;

// The engine's value of a setting, or the setting's failure.
int32_t Mapped(int32_t value, ValueMap map, const char* failure)
{
    for (const auto& [from, to] : map) {
        if (from == value) {
            return to;
        }
    }
    RaiseUnsupportedSetting(failure, value);
}

int32_t Allowed(int32_t value, std::initializer_list<int32_t> allowed, const char* failure)
{
    for (const int32_t one : allowed) {
        if (one == value) {
            return value;
        }
    }
    RaiseUnsupportedSetting(failure, value);
}

constexpr ValueMap kTargetFormats{{0, 3}, {1, 0}, {2, 2}, {3, 1}, {4, 7}};
constexpr ValueMap kReconstructionModes{{0, 0}, {1, 3}, {2, 1}, {3, 2}, {4, 4}};
constexpr ValueMap kImageAnchoringModes{{0, 1}, {1, 2}, {2, 3}, {3, 0}};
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

std::wstring PdfToWordConverter::GetSourceFileExtension()
{
    static const std::wstring pdf = L"pdf";
    return pdf;
}

std::wstring PdfToWordConverter::GetOutputFileExtension()
{
    switch (GetOutputType()) {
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

Plumbing::IConversionResultSmartPtr PdfToWordConverter::DoConversion(SourceFile source)
{
    return RunOfficeConversionStep(*this, source);
}

void PdfToWordConverter::Convert()
{
    TraceText(5, L"PdfToWordConverter::Convert()");
    const bool plainText = GetOutputType() == WordOutputType::Text;
    if (plainText != (GetReconstructionMode() == kPlainTextReconstruction)) {
        throw invalid_operation("ConflictingRecontstructionModeAndWorddocumentType");
    }
    const int32_t targetFormat = Mapped(GetOutputType(), kTargetFormats, " Unsupported outputType = %1%");
    ResetEngineOptions(m_engine);
    auto flag = [this](const wchar_t* key, bool value) { SetEngineOptionBool(m_engine, key, value); };
    auto number = [this](const wchar_t* key, int32_t value) { SetEngineOptionInt(m_engine, key, value); };
    number(L"converter.options.target.format", targetFormat);
    flag(L"converter.options.detect.lists", GetDetectLists());
    flag(L"converter.options.detect.styles", GetDetectStyles());
    flag(L"converter.options.detect.toc", GetDetectToc());
    flag(L"converter.options.support.rtl.writing.direction", GetSupportRightToLeftWritingDirection());
    number(L"converter.options.reconstruction.mode",
           Mapped(GetReconstructionMode(), kReconstructionModes, " Unsupported reconstructionMode = %1%"));
    number(L"converter.options.markup.annotation.conversion.type",
           Allowed(GetMarkupAnnotConversionType(), {0, 1, 2}, " Unsupported markupAnnotConvType = %1%"));
    number(L"converter.options.msword.compatibility.version",
           Allowed(GetTargetWordFormat(), {0, 12, 14, 15}, "Unsupported Target Word Format = %1%"));
    number(L"converter.options.docx.graphic.object.writing.mode",
           Allowed(GetDocxGraphicObjectWritingMode(), {0, 1, 2}, "Unsupported Docx Graphic Object Writing Mode = %1%"));
    number(L"converter.options.image.anchoring",
           Mapped(GetImageAnchoringMode(), kImageAnchoringModes, " Unsupported imageAnchoringMode = %1%"));
    number(L"converter.options.headers.and.footers", GetHeaderAndFooterMode());
    number(L"converter.options.footnotes", GetFootnotesMode());
    flag(L"converter.options.char.spacing", GetKeepCharacterSpacing());
    flag(L"converter.options.average.character.scaling", GetAverageCharacterScaling());
    flag(L"converter.options.merge.paragraph.indents", GetMergeParagraphIndents());
    flag(L"converter.options.detect.tables", GetDetectTables());
    flag(L"converter.options.detect.tagged.tables", GetDetectTaggedTables());
    flag(L"converter.options.extracttables.detect.tiled.pages", GetDetectTiledPages());
    number(L"converter.options.use.ocr.for.nse",
           Allowed(GetTextRecoveryNseType(), {0, 1, 2}, " Unsupported textRecoveryNSEMode = %1%"));
    number(L"converter.options.use.ocr",
           Allowed(GetTextRecoveryType(), {0, 1, 2}, " Unsupported textRecoveryMode = %1%"));
    PdfToOfficeDocumentConverter::Convert();
}

int32_t PdfToWordConverter::ConvertTo(const std::wstring& path, bool overwrite)
{
    TraceText(5, L"PdfToWordConverter::ConvertTo(path, overwrite)");
    const KeptOutputChoice kept(*this);
    if (!path.empty()) {
        wchar_t buffer[10] = {};
        if (npal_Path_GetExtension(path.c_str(), 10, buffer) == 0) {
            buffer[0] = L'\0';
        }
        std::wstring extension = buffer;
        for (wchar_t& c : extension) {
            c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        }
        if (extension == L".XML") {
            SetOutputType(WordOutputType::Xml);
        } else if (extension == L".DOC") {
            SetOutputType(WordOutputType::Doc);
        } else if (extension == L".RTF") {
            SetOutputType(WordOutputType::Rtf);
        } else if (extension == L".TXT") {
            SetReconstructionMode(kPlainTextReconstruction);
            SetOutputType(WordOutputType::Text);
        } else {
            SetOutputType(WordOutputType::Docx);
        }
    }
    return Converter::ConvertTo(path, overwrite);
}

bool PdfToWordConverter::GetWordInstalled()
{
    int32_t installed = 0;
    CheckEngineStatus(ConversionEngine().IsWordInstalled(m_engine, &installed),
                      "PdfConverterIsWordInstalled(%1%, %2%) == %3%", HandleNumber(m_engine), installed);
    return installed != 0;
}

int32_t PdfToWordConverter::Convert(const std::wstring& source, const std::wstring& target)
{
    return Convert(source, target, false);
}

int32_t PdfToWordConverter::Convert(const std::wstring& source, const std::wstring& target, bool overwrite)
{
    PdfToWordConverter converter;
    converter.AddSourceFile(source);
    return converter.PdfToWordConverter::ConvertTo(target, overwrite);
}

uint32_t PdfToWordConverter::CalcMemorySize()
{
    return PdfToOfficeDocumentConverter::CalcMemorySize() + sizeof(PdfToWordConverter) -
           sizeof(PdfToOfficeDocumentConverter);
}

} // namespace NorvaFramework::Converters
