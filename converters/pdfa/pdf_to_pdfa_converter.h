// The PDF/A converter: converts PDF files into PDF/A files of a level,
// validates files against a level and verifies the level their metadata
// claims, all through the PDF/A engine bound at run time
// (converters/pdfa_engine.h). One PdfAConversionResult per source; the
// engine's XML log of a convert or validate run becomes the report.
#pragma once

#include "converters/converter.h"
#include "converters/pdfa/pdfa_ocr_pass.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Pdf::Reports {
class PdfAReport;
}
namespace NorvaFramework::Converters::Plumbing {
class TextWatermark;
}

namespace NorvaFramework::Converters {

enum class PdfARunKind : int32_t { Convert = 0, Validate = 1, Verify = 2 };

// ValidationMode: 0 detect from the file's metadata, 1 no PDF/A level,
// 2 PDF/A-1B, 3 1A, 4 2B, 5 2A, 6 2U, 7 3B, 8 3A, 9 3U.
namespace ValidationMode {
inline constexpr int32_t Detect = 0;
inline constexpr int32_t None = 1;
inline constexpr int32_t PdfA1B = 2;
inline constexpr int32_t PdfA2B = 4;
inline constexpr int32_t PdfA3U = 9;
} // namespace ValidationMode

class PdfAFileRun;
struct PdfAEngineTable;

class PdfToPdfAConverter : public Converter {
public:
    PdfToPdfAConverter();
    ~PdfToPdfAConverter() override;

    void Convert() override;
    void Close() override;
    std::wstring GetSourceFileExtension() override;
    std::wstring GetOutputFileExtension() override;
    uint32_t CalcMemorySize() override;

    void Validate();
    // The property keeps its value.
    void Validate(int32_t mode);
    // Every file against the level its metadata claims.
    void Verify();

    // Empty before the first convert or validate run, after a verify run,
    // and when the engine left no log.
    std::shared_ptr<Pdf::Reports::PdfAReport> GetReport() const { return m_report; }

    const std::wstring& GetOcrLanguage() const { return m_ocrLanguage; }
    // Stored as given; normalised and checked when a run starts.
    void SetOcrLanguage(const std::wstring& language);
    const std::wstring& GetReportLanguage() const { return m_reportLanguage; }
    void SetReportLanguage(const std::wstring& language);
    // Where the engine's log of each convert or validate run is copied;
    // empty keeps none.
    const std::wstring& GetLogPath() const { return m_logPath; }
    void SetExportLogPath(const std::wstring& path);

    std::shared_ptr<Plumbing::TextWatermark> GetTextWatermark() const { return m_textWatermark; }
    void SetTextWatermark(std::shared_ptr<Plumbing::TextWatermark> watermark);

    bool GetOcrAlways() const { return m_ocrAlways; }
    void SetOcrAlways(bool value) { m_ocrAlways = value; }
    bool GetShowWarnings() const { return m_showWarnings; }
    void SetShowWarnings(bool value) { m_showWarnings = value; }
    bool GetOcrAutoRotate() const { return m_ocrAutoRotate; }
    void SetOcrAutoRotate(bool value) { m_ocrAutoRotate = value; }
    int32_t GetOcrType() const { return m_ocrType; }
    void SetOcrType(int32_t value) { m_ocrType = value; }
    int32_t GetOcrEngine() const { return m_ocrEngine; }
    void SetOcrEngine(int32_t value) { m_ocrEngine = value; }
    int32_t GetOcrImageCompression() const { return m_ocrImageCompression; }
    void SetOcrImageCompression(int32_t value) { m_ocrImageCompression = value; }
    int32_t GetValidationMode() const { return m_validationMode; }
    void SetValidationMode(int32_t value) { m_validationMode = value; }

    // The engine's level code of a ValidationMode and back; invalid_operation
    // "ValidationModePdfInvalid" for a value without one.
    static int32_t ValidatorModeToInt(int32_t mode);
    static int32_t IntToValidatorMode(int32_t code);

    static std::shared_ptr<PdfToPdfAConverter> DynamicCast(const std::shared_ptr<Converter>& converter)
    {
        return std::dynamic_pointer_cast<PdfToPdfAConverter>(converter);
    }

private:
    friend class PdfAFileRun;

    void RunEngine(PdfARunKind kind, int32_t mode);
    bool ApplyTextWatermark();
    // A new engine object in place of the current one, so that nothing the
    // engine keeps from earlier runs (a watermark) reaches the next.
    void RenewEngineObject();
    void CreateEngineObject();
    // Ends the engine object; its handle is 0 afterwards, the one closed in
    // m_closedHandle. The engine's status (0 when nothing was called).
    uint32_t CloseEngineObject();
    // The engine's handle is only good while the library that made it is
    // loaded: Platform::Terminate ends it.
    bool EngineObjectAlive() const;
    PdfAOcrSettings OcrSettings() const;
    // The engine's table for a call of `entry` on this converter's engine
    // object; framework_error "EngineEntryPointNotFound (<entry>)" once that
    // object went with its library.
    PdfAEngineTable& CheckedEngine(const char* entry) const;

    bool m_ocrAlways = false;
    bool m_showWarnings = true;
    bool m_ocrAutoRotate = false;
    // The engine keeps a watermark for every later conversion of its object.
    bool m_watermarkSent = false;
    void* m_engineHandle = nullptr;
    void* m_closedHandle = nullptr;
    uint64_t m_engineGeneration = 0;
    std::wstring m_ocrLanguage;
    std::wstring m_logPath;
    std::wstring m_reportLanguage = L"en";
    int32_t m_validationMode = ValidationMode::PdfA2B;
    int32_t m_ocrType = 2;
    int32_t m_ocrEngine = 0;
    std::shared_ptr<Plumbing::TextWatermark> m_textWatermark;
    int32_t m_ocrImageCompression = 0;
    std::shared_ptr<Pdf::Reports::PdfAReport> m_report;
};

} // namespace NorvaFramework::Converters

NF_TYPE_NAME(NorvaFramework::Converters::PdfToPdfAConverter);
