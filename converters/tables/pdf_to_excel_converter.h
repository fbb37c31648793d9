// The Excel converter: the tables of PDF files into XLSX (the default) or
// XLS workbooks, with the number separators and table settings it writes
// before the office base's run, ConvertTo choosing the workbook form by the
// target's extension, and the one-call static Convert.
#pragma once

#include "converters/office/office_conversion_step.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters {

class PdfToExcelConverter : public OfficeFileConverter {
public:
    PdfToExcelConverter();
    ~PdfToExcelConverter() override;

    int32_t ConvertTo(const std::wstring& path, bool overwrite) override;
    void Convert() override;
    std::wstring GetOutputFileExtension() override;
    Plumbing::IConversionResultSmartPtr DoConversion(SourceFile source) override;
    uint32_t CalcMemorySize() override;

    static int32_t Convert(const std::wstring& source, const std::wstring& target);
    static int32_t Convert(const std::wstring& source, const std::wstring& target, bool overwrite);

    static std::shared_ptr<PdfToExcelConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToExcelConverter>(converter);
    }

    bool GetKeepNonTableContent() const { return m_keepNonTableContent; }
    void SetKeepNonTableContent(bool value) { m_keepNonTableContent = value; }
    // The same setting under the name the front end also publishes.
    bool GetTablesFromContent() const { return m_keepNonTableContent; }
    void SetTablesFromContent(bool value) { m_keepNonTableContent = value; }
    bool GetAutoDetectSeparators() const { return m_autoDetectSeparators; }
    void SetAutoDetectSeparators(bool value) { m_autoDetectSeparators = value; }
    bool GetDetectTiledPages() const { return m_detectTiledPages; }
    void SetDetectTiledPages(bool value) { m_detectTiledPages = value; }
    bool GetPreserveColumnsInNonTableContent() const { return m_preserveColumnsInNonTableContent; }
    void SetPreserveColumnsInNonTableContent(bool value) { m_preserveColumnsInNonTableContent = value; }
    int32_t GetOutputType() const { return m_outputType; }
    void SetOutputType(int32_t value) { m_outputType = value; }
    int32_t GetSingleTable() const { return m_singleTable; }
    void SetSingleTable(int32_t value) { m_singleTable = value; }
    int32_t GetDecimalSeparator() const { return m_decimalSeparator; }
    void SetDecimalSeparator(int32_t value) { m_decimalSeparator = value; }
    int32_t GetThousandsSeparator() const { return m_thousandsSeparator; }
    void SetThousandsSeparator(int32_t value) { m_thousandsSeparator = value; }
    int32_t GetHeaderAndFooterMode() const { return m_headerAndFooterMode; }
    void SetHeaderAndFooterMode(int32_t value) { m_headerAndFooterMode = value; }
    int32_t GetFootnotesMode() const { return m_footnotesMode; }
    void SetFootnotesMode(int32_t value) { m_footnotesMode = value; }
    int32_t GetMarkupAnnotConversionType() const { return m_markupAnnotConversionType; }
    void SetMarkupAnnotConversionType(int32_t value) { m_markupAnnotConversionType = value; }
    // No field of its own: text annotations as content is markup conversion 1.
    bool GetTextAnnotationsAsContent() const { return m_markupAnnotConversionType != 0; }
    void SetTextAnnotationsAsContent(bool value) { m_markupAnnotConversionType = value ? 1 : 0; }

private:
    bool m_keepNonTableContent = false;
    bool m_autoDetectSeparators = true;
    bool m_detectTiledPages = true;
    bool m_preserveColumnsInNonTableContent = true;
    int32_t m_outputType = 1;
    int32_t m_singleTable = 0;
    int32_t m_decimalSeparator = 0;
    int32_t m_thousandsSeparator = 0;
    int32_t m_headerAndFooterMode = 2;
    int32_t m_footnotesMode = 1;
    int32_t m_markupAnnotConversionType = 1;
};

// The Excel converter's workbook forms: any value but Xls is XLSX.
namespace ExcelOutputType {
inline constexpr int32_t Xls = 0;
inline constexpr int32_t Xlsx = 1;
} // namespace ExcelOutputType

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToExcelConverter);
