#include "imaging/ocr_engine.h"

namespace NorvaFramework::Imaging {

namespace {
constinit OcrEngineTable g_ocrEngine{};
}

OcrEngineTable& OcrEngine()
{
    return g_ocrEngine;
}

bool LoadOcrEngine(OcrEngineTable& table)
{
    return LoadRuntimeEngine(table, kOcrNorvaLibraryName);
}

bool LoadOcrEngine()
{
    return LoadOcrEngine(g_ocrEngine);
}

void ReleaseOcrEngine(OcrEngineTable& table)
{
    ReleaseRuntimeEngine(table);
}

} // namespace NorvaFramework::Imaging
