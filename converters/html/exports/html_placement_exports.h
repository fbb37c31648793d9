// The contract of the exports of the HTML output placement (see
// runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// html_placement.cpp
void NorvaFramework_Converters_PdfToHtmlConverter_RebaseHtml(const char16_t*, const char16_t*, const char16_t*);
}
