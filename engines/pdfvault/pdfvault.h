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

// ---------------------------------------------------------------------------
// The object layer's item functions (pdfvault_objects.cpp).
//
// Item types are those of PdfObjectGetType: 1 indirect object, 2 reference,
// 3 dictionary, 4 array, 5 stream, 6 Boolean, 7 number, 8 string, 9 name,
// 10 other, 11 null. Keys and names cross as their encoded bytes without the
// leading slash (#xx escapes); byte results point into engine memory that
// stays valid until the next call that hands out bytes for that document.

// A new item of the type that belongs to no document until it is stored in
// a container (streams cannot be made this way).
EngineStatus PdfItemCreate(int32_t type, PdfItemHandle* item);

EngineStatus PdfArrayGetCount(PdfItemHandle array, int32_t* count);
EngineStatus PdfArrayGetValue(PdfItemHandle array, int32_t index, PdfItemHandle* value);
// A new element of the type at position (0..count), shifting the others.
EngineStatus PdfArrayCreateEntry(PdfItemHandle array, int32_t type, int32_t position, PdfItemHandle* entry);
EngineStatus PdfArraySetValue(PdfItemHandle array, int32_t index, PdfItemHandle value);
EngineStatus PdfArrayRemoveValue(PdfItemHandle array, int32_t index);

// Dictionary functions also work on the dictionary of a stream.
EngineStatus PdfDictionaryGetCount(PdfItemHandle dictionary, int32_t* count);
EngineStatus PdfDictionaryGetKey(PdfItemHandle dictionary, int32_t index, const char** key, uint32_t* length);
EngineStatus PdfDictionaryGetValue(PdfItemHandle dictionary, int32_t index, PdfItemHandle* value);
// An absent key gives status 0 and no item.
EngineStatus PdfDictionaryGetValueByKey(PdfItemHandle dictionary, const char* key, PdfItemHandle* value);
// The entry /Type as the item type of its value (0 when absent, 2 for a
// reference) and, for a name (its bytes as PdfNameGetValue gives them) or a
// string, its bytes, which stay valid while the document is open; read once
// per dictionary while no item is edited.
EngineStatus PdfDictionaryGetTypeEntry(PdfItemHandle dictionary, int32_t* kind, const char** bytes, uint32_t* length);
EngineStatus PdfDictionaryCreateEntry(PdfItemHandle dictionary, int32_t type, const char* key, PdfItemHandle* entry);
EngineStatus PdfDictionarySetValueByKey(PdfItemHandle dictionary, const char* key, PdfItemHandle value);
EngineStatus PdfDictionaryRemoveKey(PdfItemHandle dictionary, const char* key);
EngineStatus PdfMetadataClear(PdfDocumentHandle document, PdfItemHandle dictionary);

EngineStatus PdfObjectGetObjectID(PdfItemHandle object, uint32_t* number);
EngineStatus PdfObjectGetGenerationID(PdfItemHandle object, uint32_t* number);
EngineStatus PdfObjectGetItem(PdfItemHandle object, PdfItemHandle* item);

EngineStatus PdfReferenceGetObjectID(PdfItemHandle reference, int32_t* number);
EngineStatus PdfReferenceSetObjectID(PdfItemHandle reference, int32_t number);
EngineStatus PdfReferenceGetGenerationID(PdfItemHandle reference, int32_t* number);
EngineStatus PdfReferenceSetGenerationID(PdfItemHandle reference, int32_t number);
// A reference to an object the document lacks gives status 0 and no item.
EngineStatus PdfReferenceGetObject(PdfDocumentHandle document, PdfItemHandle reference, PdfItemHandle* object);

EngineStatus PdfBooleanGetValue(PdfItemHandle item, uint8_t* value);
EngineStatus PdfBooleanSetValue(PdfItemHandle item, uint8_t value);
EngineStatus PdfNameGetValue(PdfItemHandle item, const char** bytes, uint32_t* length);
EngineStatus PdfNameSetValue(PdfItemHandle item, const char* name);
EngineStatus PdfNumberGetValue(PdfItemHandle item, double* value);
// A NaN or an infinity has no PDF form: BadData.
EngineStatus PdfNumberSetValue(PdfItemHandle item, double value);
EngineStatus PdfStringGetValue(PdfItemHandle item, uint32_t* length, const char** bytes);
EngineStatus PdfStringSetValue(PdfItemHandle item, uint32_t length, const char* bytes);

// The stream's data with its filters applied where qpdf can undo them
// losslessly; image codings (DCT, JPX, JBIG2, CCITT) are handed out as stored.
EngineStatus PdfStreamGetDataLength(PdfItemHandle stream, uint32_t* length);
// Fills exactly the length PdfStreamGetDataLength gave.
EngineStatus PdfStreamGetData(PdfItemHandle stream, uint8_t* buffer);

// Decoded data is bounded: at most maxDecodedBytes per stream (never more
// than 4 GB - 1, what a length can say), and, once it passes
// kDecodeRatioFloor, at most maxRatio times the stream's encoded /Length
// (0: no ratio bound). Data beyond a bound gives kDecodeLimitStatus from
// both stream functions, without decoding further. A stream's outcome is
// kept while its document is open: a failed decode is not tried again.
// The bounds are process-wide; the environment variables
// NORVA_PDF_MAX_DECODED_BYTES and NORVA_PDF_MAX_DECODE_RATIO set them at the
// first decode, PdfStreamSetDecodeLimits at any time (0 bytes gives Fail).
inline constexpr uint64_t kDefaultMaxDecodedBytes = uint64_t{256} << 20;
inline constexpr uint32_t kDefaultMaxDecodeRatio = 1000;
inline constexpr uint64_t kDecodeRatioFloor = uint64_t{16} << 20;
inline constexpr EngineStatus kDecodeLimitStatus = EngineStatusCode::NotEnoughMemory;
EngineStatus PdfStreamSetDecodeLimits(uint64_t maxDecodedBytes, uint32_t maxRatio);
// The bounds in force and the number of stream decodes the process made.
EngineStatus PdfStreamGetDecodeLimits(uint64_t* maxDecodedBytes, uint32_t* maxRatio, uint64_t* decodes);

// The object database (PdfDocumentGetObjectDB) resolving a value stored in
// one of its containers (pdfvault_object_db.cpp): a reference or an
// indirect object is followed to the direct item it stands for; a missing
// object, or a chain that comes back to a place it passed, gives status 0
// and no item, as does no value. A value of another database gives Fail.
EngineStatus PdfObjectDBResolveValue(PdfObjectDBHandle database, PdfItemHandle value, PdfItemHandle* item);

// ---------------------------------------------------------------------------
// Page operations (pdfvault_page_tree.cpp).

// Removes pages from the page tree below node (the root for the document's
// own page indices) by their indices from 0 in the walk of WalkPageTree
// (pdfvault_page_tree.h), and lowers the /Count of every node between node
// and each page. An index given twice removes its page once; an index past
// the last page, or no node, gives 3 and removes nothing.
EngineStatus PdfDocumentRemovePagesByIndex(PdfDocumentHandle document, PdfItemHandle node, const uint32_t* indices,
                                           uint32_t count);
