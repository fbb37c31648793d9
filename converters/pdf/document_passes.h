// The passes over an open document that the PDF-to-PDF converter runs and
// the imaging subsystem's transformers carry out: recognition and the text
// watermark. The converters sit below imaging, so imaging registers the
// passes when the library loads.
#pragma once

#include "converters/results/conversion_result.h"
#include "converters/results/watermarks.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Pdf {
class PdfDocument;
}

namespace NorvaFramework::Converters {

// A converter's OCR settings as the OCR transformer receives them.
struct OcrPassSettings {
    int32_t ocrType = 2;
    std::wstring language;
    bool autoRotate = false;
    bool always = false;
    int32_t engine = 0;
    int32_t imageCompression = 0;
};

struct OcrPassOutcome {
    // The status of the transformation's single result; 3 when it did not
    // give exactly one.
    uint32_t status = 3;
    Plumbing::ConversionResult::OcrStepResultsSmartPtr stepResult;
};

struct DocumentPasses {
    OcrPassOutcome (*ocr)(const std::shared_ptr<Pdf::PdfDocument>& document, const OcrPassSettings& settings) = nullptr;
    uint32_t (*watermark)(const std::shared_ptr<Pdf::PdfDocument>& document,
                          const std::shared_ptr<Plumbing::TextWatermark>& watermark) = nullptr;
};

void RegisterDocumentPasses(const DocumentPasses& passes);
// not_implemented while nothing registered them.
const DocumentPasses& GetDocumentPasses();

} // namespace NorvaFramework::Converters
