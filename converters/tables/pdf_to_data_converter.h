// The data converter: the tables of PDF files extracted by the engine into
// CSV or SQL text (one file, or a folder of one file per table) or an XLSX
// workbook, a UTF-8 byte-order mark given to CSV text that needs one, and
// the table files placed under their final names afterwards.
#pragma once

#include "converters/pdf_to_office_document_converter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters {

class PdfToDataConverter : public PdfToOfficeDocumentConverter {
public:
    PdfToDataConverter();
    ~PdfToDataConverter() override;

    int32_t ConvertTo(const std::wstring& path, bool overwrite) override;
    void Convert() override;
    std::wstring GetSourceFileExtension() override;
    std::wstring GetOutputFileExtension() override;
    Plumbing::IConversionResultSmartPtr DoConversion(SourceFile source) override;
    uint32_t CalcMemorySize() override;

    static std::shared_ptr<PdfToDataConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToDataConverter>(converter);
    }

    NF_CONVERTER_SETTING(int32_t, Encoding, 65001)
    NF_CONVERTER_SETTING(bool, AutoDetectSeparators, true)
    NF_CONVERTER_SETTING(bool, DetectTiledPages, true)
    NF_CONVERTER_SETTING(int32_t, LineTerminator, 0)
    NF_CONVERTER_SETTING(int32_t, ExportFormat, 0)
    NF_CONVERTER_SETTING(int32_t, OutputType, 0)
    NF_CONVERTER_SETTING(int32_t, DelimiterOption, 0)
    NF_CONVERTER_SETTING(int32_t, DecimalSeparator, 0)
    NF_CONVERTER_SETTING(int32_t, SingleTable, 0)
    NF_CONVERTER_SETTING(int32_t, ThousandsSeparator, 0)

    // The file name ConvertTo gives the placement for its one run; empty
    // at all other times.
    std::wstring m_targetName;
};

// The data formats of ExportFormat; 2 and 3 are the engine's two SQL forms.
namespace DataExportFormat {
inline constexpr int32_t Csv = 0;
inline constexpr int32_t Xlsx = 1;
inline constexpr int32_t Sql = 2;
inline constexpr int32_t SqlOther = 3;
} // namespace DataExportFormat

// Puts EF BB BF in front of every ".csv" file under folder (exact case)
// that holds a byte above 127; other files keep their bytes. Failures are
// swallowed: a file that cannot be read counts as empty.
void AddUtf8ByteOrderMarks(const std::wstring& folder);

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToDataConverter);
