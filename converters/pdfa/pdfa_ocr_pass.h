// The OCR pass a PDF/A conversion makes over copies of its sources when its
// OCR settings ask for one. The recognition itself belongs to the OCR
// transformer, which installs it here when it is linked in; without it a
// conversion that needs the pass is refused (not_implemented) before any
// file is touched.
#pragma once

#include "converters/pdf/document_passes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Pdf {
class PdfDocument;
}
namespace NorvaFramework::Pdf::Transformers {
class OCRTransformationResult;
}

namespace NorvaFramework::Converters {

using PdfAOcrSettings = OcrPassSettings;

using PdfAOcrStepResult = std::shared_ptr<Pdf::Transformers::OCRTransformationResult>;

// Recognises the open document in place; the caller saves it.
using PdfAOcrPass = PdfAOcrStepResult (*)(const std::shared_ptr<Pdf::PdfDocument>& document,
                                          const PdfAOcrSettings& settings);

// Replaces the pass; returns the one installed before (null: none).
PdfAOcrPass InstallPdfAOcrPass(PdfAOcrPass pass);
PdfAOcrPass InstalledPdfAOcrPass();

// Opens the copy, runs the pass and saves the recognised document over the
// copy. A pass that changed nothing leaves the copy as it was: the save's
// "DocumentNotModified" is no failure of the file.
PdfAOcrStepResult RecogniseCopy(const std::wstring& copy, const PdfAOcrSettings& settings);

} // namespace NorvaFramework::Converters
