// The OCR engine's table of entry points and its loader. The OCR classes
// load the engine before each use of the table; Platform::Terminate
// releases it, and the next use loads it again.
#pragma once

#include "engines/ocr_norva/ocr_norva.h"
#include "foundation/runtime_engine.h"

namespace NorvaFramework::Imaging {

NF_RUNTIME_ENGINE_TABLE(OcrEngineTable, NF_OCR_NORVA_ENTRY_POINTS);

// The process-wide table: empty at load.
OcrEngineTable& OcrEngine();

// True when the engine is loaded (now or before).
bool LoadOcrEngine(OcrEngineTable& table);
bool LoadOcrEngine();

void ReleaseOcrEngine(OcrEngineTable& table);

} // namespace NorvaFramework::Imaging
