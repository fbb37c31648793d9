// The base of the office-document converters (Word, JSON, text, PowerPoint,
// Excel, data, HTML): the text-recovery settings, page rotation, selected
// areas and user properties it writes into the engine before the common
// run, and the per-source engine calls with one repair and retry of a
// damaged file.
#pragma once

#include "converters/norva_converter_pdf.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Converters {

// Can be used in two ways: configure it and call Convert for a whole run, or call ConvertFile or
// ExtractTables with an engine handle for a single file. The second way does not check or write
// the text-recovery settings.
class PdfToOfficeDocumentConverter : public NorvaConverterPdf {
public:
    // The flag goes straight to the base class. The PDF-to-PDF converter passes true for its
    // tagging pass.
    explicit PdfToOfficeDocumentConverter(bool tagging = false);
    ~PdfToOfficeDocumentConverter() override;

    void Convert() override;
    uint32_t CalcMemorySize() override;

    // The engine's document conversion and table extraction of one source,
    // with the repair and retry; the per-source status.
    int32_t ConvertFile(PDFCONVERTERHANDLE engine, const std::wstring& source, const std::wstring& target,
                        uint64_t database);
    // Unlike ConvertFile, it leaves the page rotation option as it is.
    int32_t ExtractTables(PDFCONVERTERHANDLE engine, const std::wstring& source, const std::wstring& target,
                          uint64_t database);

    bool GetAutoRotate() const { return m_autoRotate; }
    void SetAutoRotate(bool value) { m_autoRotate = value; }
    bool GetTextRecoverySuspects() const { return m_textRecoverySuspects; }
    void SetTextRecoverySuspects(bool value) { m_textRecoverySuspects = value; }
    const std::wstring& GetUserProperties() const { return m_userProperties; }
    void SetUserProperties(const std::wstring& value) { m_userProperties = value; }
    const std::wstring& GetTextRecoveryLanguage() const { return m_textRecoveryLanguage; }
    // May store something other than what it was given: codes of one or two characters are
    // normalised, so the getter can return a different text.
    void SetTextRecoveryLanguage(const std::wstring& language);
    int32_t GetTextRecoveryType() const { return m_textRecoveryType; }
    void SetTextRecoveryType(int32_t value) { m_textRecoveryType = value; }
    int32_t GetTextRecoveryNseType() const { return m_textRecoveryNseType; }
    void SetTextRecoveryNseType(int32_t value) { m_textRecoveryNseType = value; }
    int32_t GetTextRecoveryEngine() const { return m_textRecoveryEngine; }
    // Takes any number; Convert is where values other than 0, 2, 3, 4 and 5 are refused.
    void SetTextRecoveryEngine(int32_t value) { m_textRecoveryEngine = value; }
    int32_t GetTextRecoveryEngineNse() const { return m_textRecoveryEngineNse; }
    // Likewise unchecked until Convert, which accepts 0, 1 and 2.
    void SetTextRecoveryEngineNse(int32_t value) { m_textRecoveryEngineNse = value; }
    int32_t GetTextRecoveryAutomaticGNse() const { return m_textRecoveryAutomaticGNse; }
    void SetTextRecoveryAutomaticGNse(int32_t value) { m_textRecoveryAutomaticGNse = value; }
    std::shared_ptr<Plumbing::SelectedAreas> GetSelectedAreas() const { return m_selectedAreas; }
    // Null removes the selection; Convert then writes no areas.
    void SetSelectedAreas(std::shared_ptr<Plumbing::SelectedAreas> areas) { m_selectedAreas = std::move(areas); }

    static std::shared_ptr<PdfToOfficeDocumentConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToOfficeDocumentConverter>(converter);
    }

private:
    // Selects the engine function and the matching failure message in RunWithRepair.
    enum class EngineCall { ConvertFile, ExtractTables };
    int32_t RunWithRepair(EngineCall call, PDFCONVERTERHANDLE engine, const std::wstring& source,
                          const std::wstring& target, uint64_t database);
    void WriteSelectedAreas();
    // Throws for a language the list lacks, and may replace the stored language with its
    // normalised form.
    void CheckOcrLanguage();

    // On by default, unlike OcrAutoRotate of the PDF-to-PDF converter.
    bool m_autoRotate = true;
    bool m_textRecoverySuspects = false;
    std::wstring m_userProperties;
    // Empty until set; Convert then sends "au" to the engine and leaves this member empty.
    std::wstring m_textRecoveryLanguage;
    // With 0 the language check before the run is skipped.
    int32_t m_textRecoveryType = 2;
    int32_t m_textRecoveryNseType = 2;
    // The default, 0, is one of the two engines whose language is checked before the run.
    int32_t m_textRecoveryEngine = 0;
    int32_t m_textRecoveryEngineNse = 0;
    std::shared_ptr<Plumbing::SelectedAreas> m_selectedAreas;
    int32_t m_textRecoveryAutomaticGNse = 2047;
};

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToOfficeDocumentConverter);
