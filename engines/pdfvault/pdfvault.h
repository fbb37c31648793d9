// The PDF document and object engine, as the framework calls it: flat
// functions returning an EngineStatus (0 on success), results through
// output arguments the caller presets. Handles are opaque; item handles
// belong to their engine document and stay valid while it is open.
#pragma once

#include "engines/engine_status.h"

#include <cstdint>

using PdfDocumentHandle = void*;
using PdfItemHandle = void*;
using PdfObjectDBHandle = void*;

// Documents.
EngineStatus PdfDocumentGetDirty(PdfDocumentHandle document, int32_t* dirty);
EngineStatus PdfDocumentSetDirty(PdfDocumentHandle document, int32_t dirty);
EngineStatus PdfDocumentClose(PdfDocumentHandle document);
EngineStatus PdfDocumentGetRoot(PdfDocumentHandle document, PdfItemHandle* root);
EngineStatus PdfDocumentGetCurrentPage(PdfDocumentHandle document, int32_t* page);
EngineStatus PdfDocumentGetObjectDB(PdfDocumentHandle document, PdfObjectDBHandle* database);

// Items.
EngineStatus PdfObjectGetType(PdfItemHandle item, int32_t* type);
