#include "converters/pdfa_engine.h"

namespace NorvaFramework::Converters {

namespace {
constinit PdfAEngineTable g_pdfAEngine{};
}

PdfAEngineTable& PdfAEngine()
{
    return g_pdfAEngine;
}

bool LoadPdfAEngine(PdfAEngineTable& table)
{
    return LoadRuntimeEngine(table, kArchivonLibraryName);
}

bool LoadPdfAEngine()
{
    return LoadPdfAEngine(g_pdfAEngine);
}

void ReleasePdfAEngine(PdfAEngineTable& table)
{
    ReleaseRuntimeEngine(table);
}

} // namespace NorvaFramework::Converters
