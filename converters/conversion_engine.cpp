/*
 * Keeps one process-wide pointer to the function table in use. It starts at the engine's own
 * table, and a ConversionEngineReplacement swaps it for as long as it lives.
 */
#include "converters/conversion_engine.h"

namespace NorvaFramework::Converters {

namespace {

// Filled by position, so the order must match the struct; Close and ResetOptions share a
// signature, and swapping them would still compile.
constexpr ConversionEngineTable kReflowCore{
    PdfConverterCreate,
    PdfConverterClose,
    PdfConverterResetOptions,
    PdfConverterSetOptionBool,
    PdfConverterSetOptionInt,
    PdfConverterSetOptionString,
    PdfConverterGetOptionBool,
    PdfConverterClearSelectionRectangles,
    PdfConverterAddSelectionRectangle,
    PdfConverterAttachProgressCallback,
    PdfConverterDetachProgressCallback,
    PdfConverterConvertEx,
    PdfConverterExtractTablesEx,
    PdfConverterExtractImagesEx,
    PdfConverterIsWordInstalled,
};

const ConversionEngineTable* g_engine = &kReflowCore;

} // namespace

const ConversionEngineTable& ConversionEngine()
{
    return *g_engine;
}

const ConversionEngineTable& DefaultConversionEngine()
{
    return kReflowCore;
}

ConversionEngineReplacement::ConversionEngineReplacement(const ConversionEngineTable& table) : m_previous(g_engine)
{
    // Only the address is kept: the table must outlive this scope, and nested scopes must end in
    // reverse order.
    g_engine = &table;
}

ConversionEngineReplacement::~ConversionEngineReplacement()
{
    g_engine = m_previous;
}

} // namespace NorvaFramework::Converters
