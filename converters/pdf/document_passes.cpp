/*
 * Keeps one process-wide set of document passes behind a mutex: registering replaces the whole
 * set, and fetching throws not_implemented unless both the OCR and the watermark pass are present.
 */
#include "converters/pdf/document_passes.h"

#include "foundation/exceptions.h"

#include <mutex>

namespace NorvaFramework::Converters {

namespace {

std::mutex g_lock;
DocumentPasses g_passes;

} // namespace

void RegisterDocumentPasses(const DocumentPasses& passes)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_passes = passes;
}

const DocumentPasses& GetDocumentPasses()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_passes.ocr == nullptr || g_passes.watermark == nullptr)
        throw not_implemented();
    return g_passes;
}

} // namespace NorvaFramework::Converters
