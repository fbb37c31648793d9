// What the converters, which sit below imaging, take of it: the PDF-to-PDF
// converter's recognition and watermark passes, carried out by the
// transformers. Installed at load.
#include "converters/pdf/document_passes.h"
#include "converters/pdfa/pdfa_ocr_pass.h"

#include "imaging/transformers/pdf_transformer.h"

namespace NorvaFramework::Pdf::Transformers {
namespace {

// The status of a pass's single result; 3 when there is not exactly one.
uint32_t SingleStatus(PdfTransformer& transformer)
{
    const ITransformationResultsCollection& results = transformer.GetResults();
    return results.size() == 1 && results.front() ? results.front()->GetStatus() : 3;
}

Converters::OcrPassOutcome OcrPass(const PdfDocumentSmartPtr& document, const Converters::OcrPassSettings& settings)
{
    OcrTransformer transformer;
    transformer.AddDocument(document);
    transformer.SetOcrType(static_cast<uint32_t>(settings.ocrType));
    transformer.SetOcrLanguage(settings.language);
    transformer.SetOcrAutoRotate(settings.autoRotate);
    transformer.SetOcrImageCompression(static_cast<uint32_t>(settings.imageCompression));
    transformer.SetOcrAlways(settings.always);
    transformer.SetOcrEngine(static_cast<uint32_t>(settings.engine));
    transformer.Transform();
    Converters::OcrPassOutcome outcome;
    outcome.status = SingleStatus(transformer);
    if (!transformer.GetResults().empty())
        outcome.stepResult = OCRTransformationResult::DynamicCast(transformer.GetResults().front());
    return outcome;
}

uint32_t WatermarkPass(const PdfDocumentSmartPtr& document,
                       const std::shared_ptr<Converters::Plumbing::TextWatermark>& watermark)
{
    TextWatermarkTransformer transformer;
    transformer.AddDocument(document);
    transformer.SetTextWatermark(watermark);
    transformer.Transform();
    return SingleStatus(transformer);
}

// The PDF/A converter's pass keeps the transformation's result whole.
Converters::PdfAOcrStepResult PdfAOcrPass(const PdfDocumentSmartPtr& document,
                                          const Converters::PdfAOcrSettings& settings)
{
    return OcrPass(document, settings).stepResult;
}

// The converters' tables are constant-initialised, so they are in place
// before any dynamic initialisation runs, this one included.
const bool kInstalled = [] {
    Converters::RegisterDocumentPasses({&OcrPass, &WatermarkPass});
    Converters::InstallPdfAOcrPass(&PdfAOcrPass);
    return true;
}();

} // namespace
} // namespace NorvaFramework::Pdf::Transformers
