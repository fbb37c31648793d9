// The PDF/A engine's table of entry points and its loader. The PDF/A
// converter loads the engine before each use of the table;
// Platform::Terminate releases it, and the next use loads it again.
#pragma once

#include "engines/archivon/archivon.h"
#include "foundation/runtime_engine.h"

namespace NorvaFramework::Converters {

NF_RUNTIME_ENGINE_TABLE(PdfAEngineTable, NF_ARCHIVON_ENTRY_POINTS);

// The process-wide table: empty at load.
PdfAEngineTable& PdfAEngine();

// True when the engine is loaded (now or before).
bool LoadPdfAEngine(PdfAEngineTable& table);
bool LoadPdfAEngine();

void ReleasePdfAEngine(PdfAEngineTable& table);

} // namespace NorvaFramework::Converters
