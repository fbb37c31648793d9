// The OCR engine bound at run time: OcrEngine() is its process-wide table,
// LoadOcrEngine() its loader. The OCR classes load the engine before each
// use of the table; Platform::Terminate releases it, and the next use loads
// it again.
#pragma once

#include "engines/ocr_norva/ocr_norva.h"
#include "foundation/runtime_engine.h"

namespace NorvaFramework::Imaging {

NF_RUNTIME_ENGINE(OcrEngineTable, NF_OCR_NORVA_ENTRY_POINTS, kOcrNorvaLibraryName, OcrEngine, LoadOcrEngine)

} // namespace NorvaFramework::Imaging
