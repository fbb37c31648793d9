// The PDF document and object engine, as the framework calls it: flat
// functions returning an EngineStatus (0 on success), results through
// output arguments the caller presets. Handles are opaque; item handles
// belong to their engine document and stay valid while it is open, one
// handle per PDF object, so that two lookups of one object give the same
// handle. Paths and passwords are NUL-terminated UTF-16.
#pragma once

#include "engines/engine_status.h"

#include <cstdint>
#include <string>
#include <vector>

using PdfDocumentHandle = void*;
using PdfItemHandle = void*;
using PdfObjectDBHandle = void*;

namespace pixelkit {
class CxImage;
}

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
// Grows with every edit of any item of any document: what a caller read of
// the items at one count still holds while the count stays.
uint64_t PdfItemEditCount() noexcept;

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
// The same for a key of the length given (no terminator needed).
EngineStatus PdfDictionaryGetValueByKeyBytes(PdfItemHandle dictionary, const char* key, uint32_t length,
                                             PdfItemHandle* value);
// Whether the key (of the length given) has an entry, as
// PdfDictionaryGetValueByKeyBytes would find one, without making an item of
// its value: 1 or 0.
EngineStatus PdfDictionaryHasKey(PdfItemHandle dictionary, const char* key, uint32_t length, uint8_t* listed);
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
// PdfReferenceGetObject, then PdfObjectGetItem and PdfObjectGetType of the
// object found, in one call: the same object, its content and the content's
// item type, and for a dictionary its /Type entry as
// PdfDictionaryGetTypeEntry gives it (kind 0, no bytes, for other items). A
// reference to an object the document lacks gives status 0 and no items
// (type 0).
EngineStatus PdfReferenceGetContent(PdfDocumentHandle document, PdfItemHandle reference, PdfItemHandle* object,
                                    PdfItemHandle* content, int32_t* type, int32_t* typeKind, const char** typeBytes,
                                    uint32_t* typeLength);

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
// object, or a chain that does not end within 64 links (one that comes back
// to a place it passed), gives status 0 and no item, as does no value. A value of another database gives Fail.
EngineStatus PdfObjectDBResolveValue(PdfObjectDBHandle database, PdfItemHandle value, PdfItemHandle* item);

// Reads in one call what several item calls read (pdfvault_numbers.cpp).
// The element count of an array and its first `capacity` elements (at most
// 32) as numbers: an element that is a number gives its value
// (PdfNumberGetValue) and sets bit i of *numbered for element i; any other
// element gives 0. With a database, an element that is a reference is
// followed as PdfObjectDBResolveValue follows it; without one (null) it is
// no number. An array of another database than the one given gives Fail.
// What was read is kept for the calling thread while no item is edited.
EngineStatus PdfArrayGetNumbers(PdfObjectDBHandle database, PdfItemHandle array, int32_t capacity, double* numbers,
                                uint32_t* numbered, int32_t* count);
// PdfObjectDBResolveValue and the type of its result (PdfObjectGetType; 0
// for no item): a direct value is its own item, unread by the database.
EngineStatus PdfObjectDBResolveTyped(PdfObjectDBHandle database, PdfItemHandle value, PdfItemHandle* item,
                                     int32_t* type);
// A new array of the calling thread's loose items (as PdfItemCreate makes
// one) holding count numbers (at most 32), each stored as PdfNumberSetValue
// stores it. Nothing holds the new array yet, so making it edits no item: a
// copy of read numbers (an inherited box) leaves what was read valid. A
// value that is not finite gives BadData.
EngineStatus PdfItemCreateNumbers(int32_t count, const double* values, PdfItemHandle* array);

// ---------------------------------------------------------------------------
// Page operations (pdfvault_page_tree.cpp).

// Removes pages from the page tree below node (the root for the document's
// own page indices) by their indices from 0 in the walk of WalkPageTree
// (pdfvault_page_tree.h), and lowers the /Count of every node between node
// and each page. An index given twice removes its page once; an index past
// the last page, or no node, gives 3 and removes nothing.
EngineStatus PdfDocumentRemovePagesByIndex(PdfDocumentHandle document, PdfItemHandle node, const uint32_t* indices,
                                           uint32_t count);

// ---------------------------------------------------------------------------
// Page drawing, text layout, search, selection and scanned-page analysis
// (pdfvault_render.cpp, pdfvault_text.cpp, pdfvault_scan.cpp).
//
// The page is the page dictionary's item (type 1 or 3); an item that is not
// one of the document's pages gives Fail. The engine renders what the
// document holds now, its unsaved edits included.

// Pixels the engine hands out: rows of 24-bit BGR or 32-bit BGRA
// (premultiplied) bytes, top row first, `stride` bytes a row.
struct PdfRaster {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int32_t bitsPerPixel = 0;
    double xDpi = 0;
    double yDpi = 0;
    std::vector<uint8_t> pixels;
};

// The largest bitmap the engine makes: resolutions whose bitmap would pass
// it give NotEnoughMemory; a resolution of 0, or one that is negative as a
// signed value, gives BadData.
inline constexpr uint64_t kMaxRasterBytes = uint64_t{1} << 31;

// The process-wide graphics mode (1 at start). It selects nothing else:
// known modes are 0 to 3, others give UnavailableAction.
EngineStatus PdfGetGraphicsMode(int32_t* mode);
EngineStatus PdfSetGraphicsMode(int32_t mode);

// The page at `resolution` dots per inch as 24-bit BGR, as it shows (crop
// box, /Rotate). Cache use 0 lets the engine forget the document's
// rendering state after the call; any other value keeps it for the next.
EngineStatus PdfDocumentDrawPageToBitmap(PdfDocumentHandle document, PdfItemHandle page, uint32_t resolution,
                                         int32_t cacheUse, PdfRaster* bitmap);

// A raster surface of 32-bit BGRA pixels, white when made, standing in for
// a device context: its world transform (m11, m12, m21, m22, dx, dy;
// identity when made) and clip box (left, top, right, bottom; the whole
// surface when made) are kept for the caller and change nothing the engine
// draws. A handle that is not a live surface gives Fail.
using PdfSurfaceHandle = void*;
EngineStatus PdfSurfaceCreate(int32_t width, int32_t height, PdfSurfaceHandle* surface);
EngineStatus PdfSurfaceRelease(PdfSurfaceHandle surface);
// The pixels stay where they are until the surface is released.
EngineStatus PdfSurfaceGetPixels(PdfSurfaceHandle surface, const uint8_t** pixels, int32_t* width, int32_t* height,
                                 int32_t* stride);
EngineStatus PdfSurfaceGetWorldTransform(PdfSurfaceHandle surface, float transform[6]);
EngineStatus PdfSurfaceSetWorldTransform(PdfSurfaceHandle surface, const float transform[6]);
EngineStatus PdfSurfaceGetClipBox(PdfSurfaceHandle surface, int32_t box[4]);
EngineStatus PdfSurfaceSetClipBox(PdfSurfaceHandle surface, const int32_t box[4]);
// Draws a straight line from (x0, y0) up to, not including, (x1, y1), in
// surface pixels, as a device context's pen does: `width` pixels wide (1
// when less), centred on the line, in `colour` (red | green << 8 | blue <<
// 16). Only pixels inside the clip box change.
EngineStatus PdfSurfaceDrawLine(PdfSurfaceHandle surface, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                                uint32_t colour);

// Draws the page onto the surface. The transform maps the page as it shows
// at 72 dpi (points, origin at its top left, y down) to surface pixels:
// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy. Only surface pixels
// inside the clip (surface pixels; a clip without area is the whole
// surface) change. Option bit 0 paints the page's white paper; without it
// the page's marks are laid over what the surface holds. A transform that
// maps the page to a line or a point gives BadData.
EngineStatus PdfPageDrawHDC(PdfDocumentHandle document, PdfItemHandle page, PdfSurfaceHandle surface, double m11,
                            double m12, double m21, double m22, double dx, double dy, double clipLeft,
                            double clipBottom, double clipRight, double clipTop, int32_t option);

// The page's crop box in its own space (points, y up) and its rotation as
// shown (0, 90, 180 or 270, clockwise).
EngineStatus PdfPageGetDisplayBox(PdfDocumentHandle document, PdfItemHandle page, double* left, double* right,
                                  double* bottom, double* top, int32_t* rotation);

// Text layout: the page's words in reading order, each with its box in the
// page's own space (points, y up). Rectangles of the selection calls are in
// that space, sides in the order left, right, bottom, top; a rectangle
// whose sides come reversed is taken as the same rectangle.
EngineStatus PdfPageBuildLayout(PdfDocumentHandle document, PdfItemHandle page);
// Forgets the page's layout, search hits and selection.
EngineStatus PdfPageResetLayout(PdfDocumentHandle document, PdfItemHandle page);
// Opens the page for drawing and text (a page that cannot be read gives
// BadData).
EngineStatus PdfPageLoad(PdfDocumentHandle document, PdfItemHandle page);
// The number of words of the layout and one word: its text as wide
// characters (length in: the capacity with the terminator; out: the length
// needed with it) and its box.
EngineStatus PdfPageGetLayoutWordCount(PdfDocumentHandle document, PdfItemHandle page, int32_t* count);
EngineStatus PdfPageGetLayoutWord(PdfDocumentHandle document, PdfItemHandle page, int32_t index, wchar_t* text,
                                  int32_t* length, double* left, double* right, double* bottom, double* top);
// The number of places the text occurs on the page (0 when it does not);
// the first becomes the selection. Options: match case, whole words only.
// Words are joined by one space, lines too, and a hit may cross them.
EngineStatus PdfPageSearchText(PdfDocumentHandle document, PdfItemHandle page, const char16_t* text, uint8_t matchCase,
                               uint8_t wholeWords, int32_t* hits);
// The words whose centres lie inside the rectangle become the selection;
// option non-zero adds them to the selection instead. The result tells
// whether the selection holds any text.
EngineStatus PdfPageSelectText(PdfDocumentHandle document, PdfItemHandle page, double left, double right, double bottom,
                               double top, uint8_t option, uint8_t* selected);
// As PdfPageSelectText, character by character: the characters whose
// centres lie inside the rectangle, so words may be cut.
EngineStatus PdfPageSelectTextWithRect(PdfDocumentHandle document, PdfItemHandle page, double left, double right,
                                       double bottom, double top, uint8_t option, uint8_t* selected);
// Whether PdfPageSelectTextWithRect would select text; the selection stays.
EngineStatus PdfPageCanSelectTextWithRect(PdfDocumentHandle document, PdfItemHandle page, double left, double right,
                                          double bottom, double top, uint8_t* selectable);
// Hit `index` (0 the first) of the last search becomes the selection; a
// negative index keeps the selection. Gives the selection's bounding
// rectangle (zeros when empty); an index past the hits gives Fail.
EngineStatus PdfPageSetTextSelection(PdfDocumentHandle document, PdfItemHandle page, int32_t index, double* left,
                                     double* right, double* bottom, double* top);
// The selected text in reading order (words joined by a space, lines by a
// line feed). Length in: the buffer's capacity in characters; out: the
// length the text needs with its terminator. A buffer too small is left
// alone (status 0, the length needed); a failure gives length 0.
EngineStatus PdfPageGetSelectedText(PdfDocumentHandle document, PdfItemHandle page, wchar_t* text, int32_t* length);

// Scanned pages: the page is scanned when one image covers at least
// kScannedCoverPercent of its crop box and it shows no text; vector text is
// text shown in a visible render mode, invisible text text in mode 3 or 7.
inline constexpr int32_t kScannedCoverPercent = 80;
EngineStatus PdfDocumentIsScannedPage(PdfDocumentHandle document, PdfItemHandle page, int32_t* isScanned,
                                      int32_t* isVectorText, int32_t* hasInvisibleText);
// The scanned page's largest image at its own resolution as 24-bit BGR,
// released with PdfRasterRelease. Statistics: bit 0 scanned, bit 1 vector
// text, bit 2 invisible text, bits 8 to 15 the percentage of the crop box
// the image covers. A page that is not scanned gives UnavailableAction.
EngineStatus PdfDocumentGetScannedPageImage(PdfDocumentHandle document, PdfItemHandle page, PdfRaster** image,
                                            int32_t* statistics);
EngineStatus PdfRasterRelease(PdfRaster* raster);

// The current page (1-based) a viewer of the document shows; the engine
// keeps it beside the document and does not save it. A page below 1 gives
// Fail (the caller checks the upper end against its page tree).
EngineStatus PdfDocumentSetCurrentPage(PdfDocumentHandle document, int32_t page);

// Image XObjects (pdfvault_image.cpp): the stream's samples as a new 24-bit
// raster image the caller owns (delete it), at 72 dpi, from every filter
// qpdf decodes and the grey, RGB, CMYK, ICC-based and indexed colour spaces
// and image masks. A stream that is no image gives BadData; a filter or
// colour space this reader does not decode UnavailableAction; samples
// shorter than the image's size BadData.
EngineStatus PdfDocumentGetImage(PdfDocumentHandle document, PdfItemHandle item, pixelkit::CxImage** image);

// ---------------------------------------------------------------------------
// The page list of a document (pdfvault_document_pages.cpp).

// The pages the walk of WalkPageTree finds below the catalog's /Pages.
EngineStatus PdfDocumentPageCount(PdfDocumentHandle document, uint32_t* count);
// The other document's pages follow the document's own, each with its
// resources, annotations and inherited boxes, rotation and resources; its
// outline items follow the document's, and its named destinations join the
// document's (a name the document has keeps the document's destination).
// References among the copied objects to the appended pages point at their
// copies. The other document is only read. A document appended to itself
// gives UnavailableAction; a document whose page-tree root has no Kids
// array gives BadData.
EngineStatus PdfDocumentAppend(PdfDocumentHandle document, PdfDocumentHandle other);
// What the nodes above the document's pages hold now (their Kids and
// Count), to put back after an edit of the page tree that is undone; the
// copy belongs to the caller, who releases it.
struct PdfPageTreeCopy;
EngineStatus PdfDocumentCopyPageTree(PdfDocumentHandle document, PdfPageTreeCopy** copy);
EngineStatus PdfDocumentRestorePageTree(PdfDocumentHandle document, const PdfPageTreeCopy* copy);
EngineStatus PdfPageTreeCopyRelease(PdfPageTreeCopy* copy);

// ---------------------------------------------------------------------------
// Document information and XMP metadata (pdfvault_metadata.cpp).

// The document's information dictionary, made first (an empty dictionary,
// an indirect object under the trailer's /Info) when the trailer has none;
// making one marks the document dirty.
EngineStatus PdfDocumentCreateInfo(PdfDocumentHandle document, PdfItemHandle* info);
// Sets one property of the XMP packet in the metadata stream of the catalog
// dictionary, making the stream (/Type /Metadata /Subtype /XML) when there
// is none. The name is the qualified name of a property of the document
// information ("dc:title", "dc:creator", "dc:description", "pdf:Keywords",
// "pdf:Producer", "xmp:CreatorTool", "xmp:CreateDate", "xmp:ModifyDate");
// the value is UTF-8 text, an ISO 8601 date for the dates; an empty value
// removes the property. Statuses: an unknown name UnavailableAction; a
// packet that is no well-formed XMP, or a stream that cannot be decoded,
// BadData, and the stream is left as it was.
EngineStatus PdfMetadataSetValue(PdfDocumentHandle document, PdfItemHandle catalog, const char* name,
                                 const char* value);
// The same edit on a packet's text in memory: the packet is replaced by the
// edited one (a new packet when it is empty or only white space).
EngineStatus PdfXmpSetProperty(std::string& packet, const char* name, const char* value);

// ---------------------------------------------------------------------------
// Password protection (pdfvault_security.cpp).
//
// Algorithms are the framework's EncryptionAlgorithm numbers (2 RC4 40-bit,
// 3 RC4 128-bit, 4 AES-128, 5 AES-256 revision 5, 6 AES-256 revision 6);
// permissions are the user-access bits of the standard security handler.
// A document loaded with its user password alone (authentication mode 1)
// may neither write new protection nor drop it: both give 31.

// Writes the document to its path (as PdfDocumentSave, or
// PdfOptimizedDocumentSave when optimized is non-zero) protected with the
// algorithm, permissions and passwords. Another algorithm gives 3, a
// password with a lone surrogate 5.
EngineStatus PdfDocumentSaveEx(PdfDocumentHandle document, uint32_t algorithm, uint32_t permissions,
                               const char16_t* ownerPassword, const char16_t* userPassword, int32_t optimized);
// The next save of the document (only that one) writes it without any
// protection; every other save keeps the protection it was loaded with.
EngineStatus PdfDocumentClearSecuritySettings(PdfDocumentHandle document);
// Raises a document loaded with its user password to owner rights when the
// password is its owner password (an empty one included); 31 otherwise.
EngineStatus PdfDocumentElevateOwnerPassword(PdfDocumentHandle document, const char16_t* ownerPassword);
// The user password recovered from the owner password, for revisions 2 to 4
// only (4 for the later ones): at most *length UTF-16 units and a NUL into
// buffer, *length set to the units written. 31 for a wrong owner password,
// 3 for a buffer too short.
EngineStatus PdfDocumentInquireUserPasswordByOwnerPassword(PdfDocumentHandle document, const char16_t* ownerPassword,
                                                           char16_t* buffer, uint64_t* length);
// 0 when the password is the document's owner (user) password, 31 when it
// is not; 4 for a document that is not loaded or not protected. Neither
// changes the document.
EngineStatus PdfDocumentCheckOwnerPassword(PdfDocumentHandle document, const char16_t* password);
EngineStatus PdfDocumentCheckUserPassword(PdfDocumentHandle document, const char16_t* password);

// ---------------------------------------------------------------------------
// Document services (pdfvault_services.cpp) and PDF files made from images
// (pdfvault_images.cpp).

// The trailer's /ID as an item (status 0 and no item when the file has none).
EngineStatus PdfDocumentGetID(PdfDocumentHandle document, PdfItemHandle* id);
// Sets the trailer's /ID to the two strings (bytes as given). qpdf keeps the
// first string when it writes the file and makes the second anew.
EngineStatus PdfDocumentSetOutputID(PdfDocumentHandle document, const char* first, uint32_t firstLength,
                                    const char* second, uint32_t secondLength);
// Removes the catalog's /StructTreeRoot (a catalog without one passes).
EngineStatus PdfDocumentRemoveStructTreeRoot(PdfDocumentHandle document);
// Stores every stream whose filters qpdf undoes losslessly (image codings
// aside) without its filters. A stream that cannot be decoded, or whose
// data would pass the decode bounds (PdfStreamSetDecodeLimits), is left as
// it is. Item handles stay valid; the data they read is unchanged.
EngineStatus PdfDocumentDecodeAllStreams(PdfDocumentHandle document);
// Stamps the text across the middle of every page, as wide as 80% of the
// page's shorter side: Helvetica (Times when serif), rotated by angle
// degrees counter-clockwise, filled and/or stroked in color (red | green << 8
// | blue << 16) with the line weight in points (neither asked: filled).
// placement 2 lays it under the page's content, any other value over it; the
// two values after it and the last flag are taken and not used. A non-empty
// url makes the text's box a link to it. Characters that WinAnsi cannot hold
// show as '?'.
EngineStatus PdfDocumentAddTextWatermark(PdfDocumentHandle document, const char16_t* text, const char16_t* url,
                                         uint8_t serifFont, float angle, uint8_t fill, uint32_t color, uint8_t stroke,
                                         float lineWeight, int32_t placement, int32_t option1, int32_t option2,
                                         uint8_t reserved);
// Recognises the text of the document's scanned pages (every page when
// `always` is set) and writes it over each page as invisible text, one
// positioned word at a time, so that the page can be searched and its words
// selected where they show; the page looks as before. `language` is the OCR
// engine's two-letter code ("au": English). `context` is an
// OCRDocumentDetails (pdfvault_ocr.h) or null. UnavailableAction when the
// language's data is not installed.
EngineStatus PdfDocumentRecognize(PdfDocumentHandle document, const char16_t* language, uint8_t always, int32_t ocrType,
                                  uint8_t autoRotate, int32_t imageCompression, void* context);

// A PDF file at `output` with one page per image: a JPEG file's data as it
// is (DCT), bilevel images as CCITT G4, others as Flate; every frame of a
// multi-frame TIFF file; each page the image's size at its resolution (96
// dpi when the file gives none). Statuses: 0 done; 6 a missing or
// unreadable image or an unwritable output; 5 a file that is no image, or a
// damaged one; 3 an empty list. Nothing is left at the output on failure.
EngineStatus PdfVaultCreatePdfFileFromImageFiles(const std::vector<std::wstring>& images, const std::wstring& output);
