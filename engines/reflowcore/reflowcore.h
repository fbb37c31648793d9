// The conversion engine, as the framework calls it: flat functions
// returning an EngineStatus (0 on success). So far only its log file and
// warning level, which the platform settings reach.
#pragma once

#include "engines/engine_status.h"

#include <cstdint>

// The log file's path into `buffer` (capacity in UTF-16 units, terminator
// included). A path that does not fit is cut to the buffer and reported as
// Fail.
EngineStatus PdfConverterGetLogFileName(wchar_t* buffer, int32_t capacity);
// An empty or null path switches the log off.
EngineStatus PdfConverterSetLogFileName(const wchar_t* path);
// Appends the text and a line end to the log file.
EngineStatus PdfConverterWriteLogFile(const wchar_t* text);

// Levels 0 (no warnings) to 3 (every warning); others are BadData.
EngineStatus PdfConverterSetWarningLevel(int32_t level);
EngineStatus PdfConverterGetWarningLevel(int32_t* level);
