// The writer engine's page-tree helpers, as the framework calls them.
#pragma once

#include "engines/pdfvault/pdfvault_page_tree.h"

namespace Pdfwerk_Std {

// The value (resolved to its direct item) that the nearest ancestor of the
// page holds under the key, climbing /Parent; null when none has it. The
// page's own entry is not looked at. A /Parent chain that comes back to a
// node it passed ends there.
PdfItemHandle inheritPageNodeProperty(const PdfObjectTable& database, PdfItemHandle page, const char* key);

} // namespace Pdfwerk_Std
