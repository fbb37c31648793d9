// The PDF/A engine bound at run time: PdfAEngine() is its process-wide
// table, LoadPdfAEngine() its loader. The PDF/A converter loads the engine
// before each use of the table; Platform::Terminate releases it, and the
// next use loads it again.
#pragma once

#include "engines/archivon/archivon.h"
#include "foundation/runtime_engine.h"

namespace NorvaFramework::Converters {

NF_RUNTIME_ENGINE(PdfAEngineTable, NF_ARCHIVON_ENTRY_POINTS, kArchivonLibraryName, PdfAEngine, LoadPdfAEngine)

} // namespace NorvaFramework::Converters
