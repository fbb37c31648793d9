/*
 * Writes a set of conversion settings into an engine converter as keys and values, and carries the
 * engine's progress and warning calls to overridable handlers. Execute starts from a reset
 * converter, translates the stored values into the engine's numbers and strings, and refuses
 * enumerated values that the engine does not have. The static callbacks get the options object
 * back from their context pointer and share its cancel flag, through which a handler's request or
 * exception reaches the engine as a return value.
 */
#include "model/pdf_options.h"

#include "converters/engine_options.h"
#include "converters/results/selected_areas.h"
#include "converters/setting_failure.h"
#include "converters/settings_access.h"
#include "foundation/page_range.h"

namespace NorvaFramework::Model {

using Converters::RaiseUnsupportedSetting;
using Converters::SetEngineOptionBool;
using Converters::SetEngineOptionInt;
using Converters::SetEngineOptionString;

namespace {

// Both ends count: for 0 to 2, the value 2 is in range, while 3 and -1 are not.
bool InRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

// An enumerated setting written as stored when it is one of the engine's
// values, else refused with its name in the text.
void WriteChecked(PDFCONVERTERHANDLE converter, const wchar_t* key, int32_t value, bool known, const char* failure)
{
    if (!known) {
        RaiseUnsupportedSetting(failure, value);
    }
    SetEngineOptionInt(converter, key, value);
}

} // namespace

} // namespace NorvaFramework::Model

namespace NorvaFramework::Model::Plumbing {

void Options::Execute(PDFCONVERTERHANDLE converter)
{
    Converters::ResetEngineOptions(converter);
}

uint32_t Options::CalcMemorySize()
{
    return sizeof(Options);
}

} // namespace NorvaFramework::Model::Plumbing

namespace NorvaFramework::Model {

// Passes 1 as the object type, where a plain Options carries 0.
PdfOptions::PdfOptions() : Options(1) {}

PdfOptions::~PdfOptions()
{
    m_pageRange.reset();
    m_customData = 0;
}

// Does nothing by default, so the conversion runs on. ProgressCallback reads the event's cancel
// state after this call, which is how an override stops the engine.
void PdfOptions::OnProgress(ProgressEventArgsSmartPtr) {}

void PdfOptions::OnWarning(WarningEventArgsSmartPtr) {}

// The page range and the areas are shared, yet counted in full, so one object set on two option
// sets counts in both.
uint32_t PdfOptions::CalcMemorySize()
{
    uint32_t size = sizeof(PdfOptions);
    if (m_pageRange) {
        size += m_pageRange->GetMemorySize();
    }
    if (m_selectedAreas) {
        size += m_selectedAreas->GetMemorySize();
    }
    return size;
}

void PdfOptions::SetTextRecoveryLanguage(const std::wstring& language)
{
    // The stored text is already normalized, so passing back what the getter returned ends here
    // and is not normalized a second time.
    if (language == m_textRecoveryLanguage) {
        return;
    }
    m_textRecoveryLanguage = language;
    // An empty language stays empty, which Execute needs to tell that none was chosen.
    if (!m_textRecoveryLanguage.empty()) {
        m_textRecoveryLanguage = Converters::NormalizeOcrLanguage(m_textRecoveryLanguage);
    }
}

void PdfOptions::WriteConvertMode(PDFCONVERTERHANDLE converter) const
{
    // Mode 3 has no number of its own in the engine: it is sent as 0, like mode 0, and set apart
    // by the reconstruction mode and target format written below.
    static constexpr int32_t kEngineConvertMode[] = {0, 1, 2, 0};
    // The value is the index into the table, so the range test has to come before the lookup.
    if (!InRange(m_ConvertMode, 0, 3)) {
        RaiseUnsupportedSetting("Unsupported convertMode = %1%", m_ConvertMode);
    }
    SetEngineOptionInt(converter, L"converter.options.convert.mode", kEngineConvertMode[m_ConvertMode]);
    switch (m_ConvertMode) {
    case 2:
        WriteChecked(converter, L"converter.options.extracttables.createsingle", m_ExcelTablesOnSheet,
                     InRange(m_ExcelTablesOnSheet, 0, 2), "Unsupported excelTablesOnSheet = %1%");
        // Three answers from two switches: 0 when tables are not taken from content, whatever the
        // column switch says, else 2 with columns preserved and 1 without. With the defaults,
        // false and true, this writes 0.
        SetEngineOptionInt(converter, L"converter.options.extracttables.useentirecontent",
                           !m_TablesFromContent ? 0 : (m_PreserveColumnsInNonTableContent ? 2 : 1));
        SetEngineOptionBool(converter, L"converter.options.numerics.autodetectseparators", m_AutoDetectSeparators);
        // The separators have no range check: a value without a case of its own falls back to a
        // point for decimals and a comma for thousands.
        SetEngineOptionString(converter, L"converter.options.numerics.decimalseparator",
                              m_DecimalSeparator == 1 ? L"," : L".", true);
        SetEngineOptionString(converter, L"converter.options.numerics.thousandseparator",
                              m_ThousandsSeparator == 1 ? L"." : (m_ThousandsSeparator == 2 ? L" " : L","), true);
        SetEngineOptionInt(converter, L"converter.options.target.format", 8);
        break;
    case 0: {
        // The engine numbers these modes in another order: 1 is written as 3, 2 as 1 and 3 as 2,
        // while 0 and 4 stay as they are.
        static constexpr int32_t kEngineReconstruction[] = {0, 3, 1, 2, 4};
        if (!InRange(m_ReconstructionMode, 0, 4)) {
            RaiseUnsupportedSetting("Unsupported reconstructionMode = %1%", m_ReconstructionMode);
        }
        SetEngineOptionInt(converter, L"converter.options.reconstruction.mode",
                           kEngineReconstruction[m_ReconstructionMode]);
        break;
    }
    case 3:
        // The stored reconstruction mode is neither used nor checked here; the fixed 3 is the
        // number that mode 1 gets from the table above.
        SetEngineOptionInt(converter, L"converter.options.reconstruction.mode", 3);
        SetEngineOptionInt(converter, L"converter.options.target.format", 10);
        break;
    default:
        break;
    }
}

void PdfOptions::WriteSelectedAreas(PDFCONVERTERHANDLE converter) const
{
    if (m_selectedAreas) {
        Converters::WriteSelectionRectangles(converter, *m_selectedAreas);
    }
}

void PdfOptions::Execute(PDFCONVERTERHANDLE converter)
{
    // Has to come first, since the reset would wipe the keys written below.
    Options::Execute(converter);
    // The prompt key is written either way, while the password key is left as the reset made it
    // when there is no password.
    if (!m_password.empty()) {
        SetEngineOptionString(converter, L"converter.options.pwd", m_password, false);
        SetEngineOptionInt(converter, L"converter.options.prompt.for.pwd", 2);
    } else {
        SetEngineOptionInt(converter, L"converter.options.prompt.for.pwd", 0);
    }
    WriteConvertMode(converter);
    // The accepted values have a gap: 1 is refused, so a plain range test would not do.
    WriteChecked(converter, L"converter.options.ocr.engine", m_TextRecoveryEngine,
                 m_TextRecoveryEngine == 0 || m_TextRecoveryEngine == 2 || m_TextRecoveryEngine == 3,
                 "Unsupported textRecoveryengine = %1%");
    WriteChecked(converter, L"converter.options.nse.engine", m_TextRecoveryEngineNse,
                 InRange(m_TextRecoveryEngineNse, 0, 2), "Unsupported nseRecoveryengine = %1%");
    WriteChecked(converter, L"converter.options.headers.and.footers", m_HeaderAndFooterMode,
                 InRange(m_HeaderAndFooterMode, 0, 2), "Unsupported HeaderAndFooterMode = %1%");
    WriteChecked(converter, L"converter.options.footnotes", m_FootnotesMode, InRange(m_FootnotesMode, 0, 2),
                 "Unsupported FootnotesMode = %1%");
    WriteChecked(converter, L"converter.options.markup.annotation.conversion.type", m_MarkupAnnotConversionType,
                 InRange(m_MarkupAnnotConversionType, 0, 2), "Unsupported MarkupAnnotConversionType = %1%");

    // Exposing the source pagination also turns on the target pagination, even when the target
    // switch itself is false.
    const std::pair<const wchar_t*, bool> switches[] = {
        {L"converter.options.average.character.scaling", m_AverageCharacterScaling},
        {L"converter.options.merge.paragraph.indents", m_MergeParagraphIndents},
        {L"converter.options.page.auto.rotation", m_AutoRotate},
        {L"converter.options.convert.graphics.to.image", m_GraphicsAsImages},
        {L"converter.options.keep.background.color.text", m_KeepBackgroundColorText},
        {L"converter.options.keep.invisible.text", m_KeepInvisibleText},
        {L"converter.options.detect.softhyphens", m_DetectSoftHyphens},
        {L"converter.options.detect.language", m_DetectLanguage},
        {L"converter.options.extracttables.detect.tiled.pages", m_DetectTiledPages},
        {L"converter.options.expose.target.document.pagination",
         m_ExposeTargetDocumentPagination || m_ExposeSourceDocumentPagination},
        {L"converter.options.expose.source.document.pagination", m_ExposeSourceDocumentPagination},
    };
    for (const auto& [key, value] : switches) {
        SetEngineOptionBool(converter, key, value);
    }
    SetEngineOptionString(converter, L"converter.options.page.range", m_pageRange ? m_pageRange->ToString() : L"all",
                          true);
    // Covers the empty language that the setter lets through; any other text is already in
    // normalized form.
    SetEngineOptionString(converter, L"converter.options.ocr.language",
                          m_textRecoveryLanguage.empty() ? L"au" : m_textRecoveryLanguage, true);
    SetEngineOptionInt(converter, L"converter.options.use.ocr", m_TextRecovery);
    SetEngineOptionInt(converter, L"converter.options.use.ocr.for.nse", m_TextRecoveryNSE);
    const std::pair<const wchar_t*, bool> detections[] = {
        {L"converter.options.detect.lists", m_DetectLists},
        {L"converter.options.keep.line.breaks", m_KeepLineBreaks},
        {L"converter.options.detect.tables", m_DetectTables},
        {L"converter.options.detect.tagged.tables", m_DetectTaggedTables},
        {L"converter.options.detect.toc", m_DetectToc},
    };
    for (const auto& [key, value] : detections) {
        SetEngineOptionBool(converter, key, value);
    }
    // Without selected areas nothing is written, and the reset state stands.
    WriteSelectedAreas(converter);
}

// The callbacks run inside the engine, which an exception must not cross:
// a handler that throws cancels the build, which then fails as cancelled.
int32_t PdfOptions::ProgressCallback(uint32_t progress, uint32_t maximum, uint32_t statusCode,
                                     const wchar_t* statusText, void* context)
{
    auto* options = static_cast<PdfOptions*>(context);
    // Without options there is no handler to ask and the call answers 0, the same value as for a
    // cancelled build.
    if (options == nullptr) {
        return 0;
    }
    try {
        const ProgressEventArgsSmartPtr args =
            EngineProgressEvent(progress, maximum, statusCode, statusText, options->m_customData, options->m_canceled);
        options->OnProgress(args);
        // The flag only ever goes up here: once a handler cancels, later calls answer 0 even if
        // their own event is not cancelled, until ClearCanceled is called.
        options->m_canceled = options->m_canceled || args->IsCanceled();
    } catch (...) {
        options->m_canceled = true;
    }
    return options->m_canceled ? 0 : 1;
}

int32_t PdfOptions::WarningCallback(const wchar_t* warningKey, void* context)
{
    auto* options = static_cast<PdfOptions*>(context);
    if (options == nullptr) {
        return 1;
    }
    try {
        options->OnWarning(
            std::make_shared<WarningEventArgs>(warningKey != nullptr ? warningKey : L"", options->m_customData));
    } catch (...) {
        // The return value stays 1 even now. The cancel takes effect at the next progress call,
        // which finds the flag raised and answers 0.
        options->m_canceled = true;
    }
    return 1;
}

} // namespace NorvaFramework::Model
