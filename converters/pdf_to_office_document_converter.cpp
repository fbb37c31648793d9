/*
 * Writes the converter's settings into the engine as named options and then runs it, in one of two
 * ways. Convert checks the settings, writes them and hands over to the base class for the whole
 * run. ConvertFile and ExtractTables handle one file through RunWithRepair, which makes the engine
 * call and, if the status tells of a damaged file, tries once more on a rebuilt copy. They do not
 * write the recognition settings; page rotation is the one option RunWithRepair sets, and only for
 * ConvertFile.
 */
#include "converters/pdf_to_office_document_converter.h"

#include "converters/conversion_engine.h"
#include "converters/engine_options.h"
#include "converters/repair_copy.h"
#include "converters/setting_failure.h"
#include "engines/npal/npal.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/ocr_engine.h"
#include "foundation/path_helpers.h"
#include "foundation/tracer.h"
#include "pdf/repair/repair_xref.h"

#include <algorithm>

namespace NorvaFramework::Converters {

namespace {

bool OneOf(int32_t value, std::initializer_list<int32_t> allowed)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

} // namespace

PdfToOfficeDocumentConverter::PdfToOfficeDocumentConverter(bool tagging) : NorvaConverterPdf(tagging)
{
    SetObjectType(ConverterType::PdfToOfficeDocument);
}

PdfToOfficeDocumentConverter::~PdfToOfficeDocumentConverter() = default;

void PdfToOfficeDocumentConverter::SetTextRecoveryLanguage(const std::wstring& language)
{
    // Compared with the stored, already normalised value, so setting the value that is in force
    // changes nothing.
    if (language == m_textRecoveryLanguage) {
        return;
    }
    m_textRecoveryLanguage = language;
    // Only codes of one or two characters are normalised; longer or empty text is stored as given.
    if (m_textRecoveryLanguage.size() == 1 || m_textRecoveryLanguage.size() == 2) {
        m_textRecoveryLanguage = NormalizeOcrLanguage(m_textRecoveryLanguage);
    }
}

void PdfToOfficeDocumentConverter::WriteSelectedAreas()
{
    // Dereferences without a test, so the caller has to make sure that areas are set, as Convert
    // does.
    WriteSelectionRectangles(m_engine, *m_selectedAreas);
}

void PdfToOfficeDocumentConverter::CheckOcrLanguage()
{
    // For engines 0 and 2 the language is looked up before the run. With engine 0, type 2 and a
    // two-letter language, the normalised code must be in OcrEngineLanguages or the call throws;
    // with engine 3 the same language goes on unchecked.
    const bool engineChecks = m_textRecoveryEngine == 0 || m_textRecoveryEngine == 2;
    const std::size_t length = m_textRecoveryLanguage.size();
    // An empty language also returns here: Convert replaces it with a default.
    if (!engineChecks || m_textRecoveryType == 0 || (length != 1 && length != 2)) {
        return;
    }
    SetTextRecoveryLanguage(NormalizeOcrLanguage(m_textRecoveryLanguage));
    const std::vector<std::wstring>& languages = OcrEngineLanguages();
    if (std::find(languages.begin(), languages.end(), m_textRecoveryLanguage) == languages.end()) {
        throw invalid_operation("IncorrectOcrLanguage");
    }
}

void PdfToOfficeDocumentConverter::Convert()
{
    TraceDebug(L"PdfToOfficeDocumentConverter::Convert()");
    SetEngineOptionBool(m_engine, L"converter.options.page.auto.rotation", m_autoRotate);
    if (m_selectedAreas) {
        WriteSelectedAreas();
    }
    // Must come before the language is written below, because it may replace
    // m_textRecoveryLanguage with its normalised form.
    CheckOcrLanguage();
    SetEngineOptionString(m_engine, L"converter.options.ocr.language",
                          m_textRecoveryLanguage.empty() ? L"au" : m_textRecoveryLanguage, true);
    SetEngineOptionInt(m_engine, L"converter.options.use.ocr", m_textRecoveryType);
    SetEngineOptionInt(m_engine, L"converter.options.use.ocr.for.nse", m_textRecoveryNseType);
    SetEngineOptionBool(m_engine, L"converter.options.ocr.suspects", m_textRecoverySuspects);
    // Values outside the list are turned down before this option is written. The two lists differ:
    // 1 is refused here but accepted for the NSE engine below.
    if (!OneOf(m_textRecoveryEngine, {0, 2, 3, 4, 5})) {
        RaiseUnsupportedSetting(" Unsupported textRecoveryengine = %1%", m_textRecoveryEngine);
    }
    SetEngineOptionInt(m_engine, L"converter.options.ocr.engine", m_textRecoveryEngine);
    if (!OneOf(m_textRecoveryEngineNse, {0, 1, 2})) {
        RaiseUnsupportedSetting(" Unsupported nseRecoveryengine = %1%", m_textRecoveryEngineNse);
    }
    SetEngineOptionInt(m_engine, L"converter.options.nse.engine", m_textRecoveryEngineNse);
    SetEngineOptionInt(m_engine, L"converter.options.gnse.automatic", m_textRecoveryAutomaticGNse);
    // With no user properties the option is not written at all, rather than written empty.
    if (!m_userProperties.empty()) {
        SetEngineOptionString(m_engine, L"user.properties", m_userProperties, true);
    }
    // Last, because the base class starts the run and the options have to be in place by then.
    NorvaConverterPdf::Convert();
}

int32_t PdfToOfficeDocumentConverter::ConvertFile(PDFCONVERTERHANDLE engine, const std::wstring& source,
                                                  const std::wstring& target, uint64_t database)
{
    return RunWithRepair(EngineCall::ConvertFile, engine, source, target, database);
}

int32_t PdfToOfficeDocumentConverter::ExtractTables(PDFCONVERTERHANDLE engine, const std::wstring& source,
                                                    const std::wstring& target, uint64_t database)
{
    return RunWithRepair(EngineCall::ExtractTables, engine, source, target, database);
}

int32_t PdfToOfficeDocumentConverter::RunWithRepair(EngineCall call, PDFCONVERTERHANDLE engine,
                                                    const std::wstring& sourcePath, const std::wstring& targetPath,
                                                    uint64_t database)
{
    const std::wstring source = NormalizePathSeparators(sourcePath);
    const std::wstring target = NormalizePathSeparators(targetPath);
    // ConvertFile can be called without Convert, as the PDF-to-PDF tagging pass does, so the
    // rotation is written here as well. Table extraction does without it.
    if (call == EngineCall::ConvertFile) {
        SetEngineOptionBool(m_engine, L"converter.options.page.auto.rotation", m_autoRotate);
    }
    // One attempt on one file, used for the first try and the retry. The engine takes parallel
    // arrays, here of length one; they point into from, target and status, which outlive the call.
    auto run = [&](const std::wstring& from, uint64_t base) {
        const wchar_t* sources[1] = {from.c_str()};
        const wchar_t* targets[1] = {target.c_str()};
        const uint64_t databases[1] = {base};
        int32_t status = 0;
        int32_t* statuses[1] = {&status};
        const bool convert = call == EngineCall::ConvertFile;
        const auto function = convert ? ConversionEngine().ConvertEx : ConversionEngine().ExtractTablesEx;
        const EngineFailureFormat<5> failure =
            convert ? EngineFailureFormat<5>("PdfConverterConvertEx(%1%,1,%2%,%3%,%4%,%5%) == %6%")
                    : EngineFailureFormat<5>("PdfConverterExtractTablesEx(%1%,1,%2%,%3%,%4%,%5%) == %6%");
        // Two kinds of failure are kept apart: the status of the call itself is checked here,
        // while the status of the file arrives through statuses and is returned to the caller.
        CheckEngineStatus(function(engine, 1, sources, targets, databases, statuses), failure, HandleNumber(engine),
                          norva::pal::ToMBCS(from, 0), norva::pal::ToMBCS(target, 0),
                          static_cast<const void*>(databases), static_cast<const void*>(statuses));
        RaiseHandlerFailure();
        // The engine refuses an OCR language it cannot read, as the check
        // before the run does for the engines that check.
        bool noOcrLanguage = false;
        if (status == static_cast<int32_t>(EngineStatusCode::UnavailableAction) &&
            ConversionEngine().GetOptionBool(engine, L"converter.result.ocr.language.unavailable", &noOcrLanguage) ==
                EngineStatusCode::Success &&
            noOcrLanguage) {
            throw invalid_operation("IncorrectOcrLanguage");
        }
        return status;
    };
    const int32_t status = run(source, database);
    // Status 2 and BadData are the two that count as damage. Any other status, success included,
    // is returned without a repair.
    const bool damaged = status == 2 || status == static_cast<int32_t>(EngineStatusCode::BadData);
    if (GetNoRepairing() || !damaged) {
        return status;
    }
    // Stays in scope until the retry has returned, since the engine reads the file at its path.
    const RepairCopy copy;
    // Without a path for the copy, or if the rebuild does not end as Repaired, the caller gets the
    // status of the first attempt.
    if (copy.Path().empty() ||
        Pdf::Repair::RepairXRef::Rebuild(source, copy.Path(), true) != Pdf::Repair::RepairStatus::Repaired) {
        return status;
    }
    // The repaired copy is what the retry reads: an open document's database
    // would make the engine convert the damaged original again.
    return run(copy.Path(), 0);
}

uint32_t PdfToOfficeDocumentConverter::CalcMemorySize()
{
    // The base has counted its own part, so the difference of the two sizes adds just the members
    // of this class.
    uint32_t size =
        NorvaConverterPdf::CalcMemorySize() + sizeof(PdfToOfficeDocumentConverter) - sizeof(NorvaConverterPdf);
    if (m_selectedAreas) {
        size += SelectedAreasMemorySize(*m_selectedAreas);
    }
    return size;
}

} // namespace NorvaFramework::Converters
