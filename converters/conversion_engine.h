// The conversion engine as the converters call it: one table of its flat
// functions. Every converter goes through ConversionEngine(), never through
// the engine's functions themselves, so that a test can put a recording
// engine in its place (ReplaceConversionEngine) and see each call in order.
#pragma once

#include "engines/reflowcore/reflowcore.h"

namespace NorvaFramework::Converters {

struct ConversionEngineTable {
    EngineStatus (*Create)(PDFCONVERTERHANDLE* converter);
    EngineStatus (*Close)(PDFCONVERTERHANDLE converter);
    EngineStatus (*ResetOptions)(PDFCONVERTERHANDLE converter);
    EngineStatus (*SetOptionBool)(PDFCONVERTERHANDLE converter, const wchar_t* key, bool value);
    EngineStatus (*SetOptionInt)(PDFCONVERTERHANDLE converter, const wchar_t* key, int32_t value);
    EngineStatus (*SetOptionString)(PDFCONVERTERHANDLE converter, const wchar_t* key, const wchar_t* value,
                                    int32_t loggable);
    EngineStatus (*GetOptionBool)(PDFCONVERTERHANDLE converter, const wchar_t* key, bool* value);
    EngineStatus (*ClearSelectionRectangles)(PDFCONVERTERHANDLE converter);
    EngineStatus (*AddSelectionRectangle)(PDFCONVERTERHANDLE converter, int32_t page, int32_t x, int32_t y,
                                          int32_t width, int32_t height);
    EngineStatus (*AttachProgressCallback)(PDFCONVERTERHANDLE converter, PdfConverterProgressCallback progress,
                                           PdfConverterWarningCallback warning, void* userData);
    EngineStatus (*DetachProgressCallback)(PDFCONVERTERHANDLE converter);
    EngineStatus (*ConvertEx)(PDFCONVERTERHANDLE converter, int32_t count, const wchar_t* const* sources,
                              const wchar_t* const* targets, const uint64_t* databases, int32_t* const* statuses);
    EngineStatus (*ExtractTablesEx)(PDFCONVERTERHANDLE converter, int32_t count, const wchar_t* const* sources,
                                    const wchar_t* const* targets, const uint64_t* databases, int32_t* const* statuses);
    EngineStatus (*ExtractImagesEx)(PDFCONVERTERHANDLE converter, int32_t count, const wchar_t* const* sources,
                                    const wchar_t* const* targets, const uint64_t* databases, int32_t imageType,
                                    int32_t imageTypeAgain, int32_t* const* statuses);
    EngineStatus (*IsWordInstalled)(PDFCONVERTERHANDLE converter, int32_t* installed);
};

// The table in use: the engine's own functions unless a test replaced it.
const ConversionEngineTable& ConversionEngine();

// The engine's own functions, for a recording table to forward to.
const ConversionEngineTable& DefaultConversionEngine();

// Puts `table` in place of the engine until the returned scope goes (the
// previous table comes back then). For tests; a converter run must not be
// in progress on another thread.
class ConversionEngineReplacement {
public:
    explicit ConversionEngineReplacement(const ConversionEngineTable& table);
    ~ConversionEngineReplacement();
    ConversionEngineReplacement(const ConversionEngineReplacement&) = delete;
    ConversionEngineReplacement& operator=(const ConversionEngineReplacement&) = delete;

private:
    const ConversionEngineTable* m_previous;
};

} // namespace NorvaFramework::Converters
