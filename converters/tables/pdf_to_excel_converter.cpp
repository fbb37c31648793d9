/*
 * Writes the converter's table, number and page settings into engine options and then hands the
 * run to the office base. The workbook form lives in one field, m_outputType, from which both the
 * engine's target format and the output extension are derived. ConvertTo changes that field for
 * one target and puts it back when the run returns.
 */
#include "converters/tables/pdf_to_excel_converter.h"

#include "converters/engine_options.h"
#include "converters/office/document_layout_settings.h"
#include "converters/tables/number_separators.h"
#include "foundation/path_helpers.h"

namespace NorvaFramework::Converters {

namespace {

// The engine's own format numbers, distinct from the ExcelOutputType values 0 and 1, so a form has
// to be mapped and never passed on directly.
constexpr int32_t kXlsTargetFormat = 4;
constexpr int32_t kXlsxTargetFormat = 8;

} // namespace

PdfToExcelConverter::PdfToExcelConverter()
{
    SetObjectType(ConverterType::PdfToExcel);
}

PdfToExcelConverter::~PdfToExcelConverter() = default;

std::wstring PdfToExcelConverter::GetOutputFileExtension()
{
    // The same test as in Convert: change both together, or the extension and the written format
    // disagree.
    return m_outputType != ExcelOutputType::Xls ? L"xlsx" : L"xls";
}

void PdfToExcelConverter::Convert()
{
    // Stays ahead of the option writes, so that the reset cannot undo them.
    ResetEngineOptions(m_engine);
    SetEngineOptionInt(m_engine, L"converter.options.target.format",
                       m_outputType != ExcelOutputType::Xls ? kXlsxTargetFormat : kXlsTargetFormat);
    SetEngineOptionBool(m_engine, L"converter.options.numerics.autodetectseparators", m_autoDetectSeparators);
    SetEngineOptionBool(m_engine, L"converter.options.extracttables.detect.tiled.pages", m_detectTiledPages);
    SetEngineOptionInt(m_engine, L"converter.options.headers.and.footers", m_headerAndFooterMode);
    SetEngineOptionInt(m_engine, L"converter.options.footnotes", m_footnotesMode);
    SetEngineOptionString(m_engine, L"converter.options.numerics.decimalseparator",
                          DecimalSeparatorText(m_decimalSeparator), true);
    SetEngineOptionString(m_engine, L"converter.options.numerics.thousandseparator",
                          ThousandsSeparatorText(m_thousandsSeparator), true);
    SetEngineOptionInt(m_engine, L"converter.options.extracttables.createsingle", m_singleTable);
    // Column preservation counts only when other content is kept: the defaults (false, true) give
    // 0, (true, false) gives 1 and (true, true) gives 2.
    const int32_t entireContent = !m_keepNonTableContent ? 0 : (m_preserveColumnsInNonTableContent ? 2 : 1);
    SetEngineOptionInt(m_engine, L"converter.options.extracttables.useentirecontent", entireContent);
    SetEngineOptionInt(
        m_engine, L"converter.options.markup.annotation.conversion.type",
        AllowedSetting(m_markupAnnotConversionType, {0, 1, 2}, " Unsupported markupAnnotConvType = %1%"));
    PdfToOfficeDocumentConverter::Convert();
}

int32_t PdfToExcelConverter::ConvertTo(const std::wstring& path, bool overwrite)
{
    // Saved so that a choice made through SetOutputType outlasts a target whose extension
    // overrides it.
    const int32_t outputType = m_outputType;
    const std::wstring target = NormalizePathSeparators(path);
    if (!target.empty()) {
        const std::wstring extension = UpperCaseExtension(target);
        // "book.xls" and "book.xml" select Xls. Every other non-empty target, even one without an
        // extension, selects Xlsx whatever was set before.
        m_outputType = extension == L".XML" || extension == L".XLS" ? ExcelOutputType::Xls : ExcelOutputType::Xlsx;
    }
    // A failure leaves the form chosen for this target in place.
    const int32_t status = Converter::ConvertTo(target, overwrite);
    m_outputType = outputType;
    return status;
}

Plumbing::IConversionResultSmartPtr PdfToExcelConverter::DoConversion(SourceFile source)
{
    return RunOfficeConversionStep(*this, source, OfficeStepCall::ExtractTables);
}

int32_t PdfToExcelConverter::Convert(const std::wstring& source, const std::wstring& target)
{
    return ConvertOnce<PdfToExcelConverter>(source, target, false);
}

int32_t PdfToExcelConverter::Convert(const std::wstring& source, const std::wstring& target, bool overwrite)
{
    return ConvertOnce<PdfToExcelConverter>(source, target, overwrite);
}

uint32_t PdfToExcelConverter::CalcMemorySize()
{
    // Swaps the base's size for this class's, so the base part is not counted twice.
    return PdfToOfficeDocumentConverter::CalcMemorySize() + sizeof(PdfToExcelConverter) -
           sizeof(PdfToOfficeDocumentConverter);
}

} // namespace NorvaFramework::Converters
