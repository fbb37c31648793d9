// The PDF document and object engine, as the framework calls it: flat
// functions returning an EngineStatus (0 on success), results through
// output arguments the caller presets. Handles are opaque; item handles
// belong to their engine document and stay valid while it is open, one
// handle per PDF object, so that two lookups of one object give the same
// handle. Paths and passwords are NUL-terminated UTF-16.
#pragma once

#include "engines/engine_status.h"

#include <cstdint>

using PdfDocumentHandle = void*;
using PdfItemHandle = void*;
using PdfObjectDBHandle = void*;

// The handshake of PdfDocumentCreate: the caller draws a challenge and
// passes the answer this rule gives; the engine refuses any other pair. It
// tells the engine that its caller speaks this version of the interface; it
// is no secret.
constexpr uint32_t PdfVaultHandshakeAnswer(uint32_t challenge)
{
    const uint32_t rotated = (challenge << 13) | (challenge >> 19);
    return (rotated ^ 0x4E564C54u) * 0x9E3779B1u;
}

// Documents.
EngineStatus PdfDocumentCreate(PdfDocumentHandle* document, uint32_t challenge, uint32_t answer);
EngineStatus PdfDocumentSetPath(PdfDocumentHandle document, const char16_t* path);
EngineStatus PdfDocumentLoad(PdfDocumentHandle document, const char16_t* password);
// The security of a loaded document: encryption algorithm (the framework's
// EncryptionAlgorithm numbers), the P value as stored (all bits set for an
// unencrypted file) and the authentication mode (0 none, 1 user, 2 owner).
EngineStatus PdfDocumentGetPermissions(PdfDocumentHandle document, uint32_t* algorithm, uint32_t* permissions,
                                       uint32_t* authenticationMode);
EngineStatus PdfDocumentGetDirty(PdfDocumentHandle document, int32_t* dirty);
EngineStatus PdfDocumentSetDirty(PdfDocumentHandle document, int32_t dirty);
EngineStatus PdfDocumentClose(PdfDocumentHandle document);
EngineStatus PdfDocumentGetRoot(PdfDocumentHandle document, PdfItemHandle* root);
// A document without an information dictionary gives status 0 and no item.
EngineStatus PdfDocumentGetInfo(PdfDocumentHandle document, PdfItemHandle* info);
EngineStatus PdfDocumentGetCurrentPage(PdfDocumentHandle document, int32_t* page);
EngineStatus PdfDocumentGetObjectDB(PdfDocumentHandle document, PdfObjectDBHandle* database);
// Both write the whole document to its current path (PdfDocumentSetPath);
// the file there is replaced only once the new one is complete. Neither
// changes the dirty flag: the caller clears it once the file is where it
// belongs.
EngineStatus PdfDocumentSave(PdfDocumentHandle document);
EngineStatus PdfOptimizedDocumentSave(PdfDocumentHandle document);

// Items.
EngineStatus PdfObjectGetType(PdfItemHandle item, int32_t* type);
