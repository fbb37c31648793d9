// The conversion engine, as the framework calls it: flat functions
// returning an EngineStatus (0 on success): its log file and warning level,
// the converters with their options and callbacks, and document models.
#pragma once

#include "engines/engine_status.h"

#include <cstddef>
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

// ---------------------------------------------------------------------------
// Converters: one handle per converter, holding its options, its selected
// areas and its callbacks. Statuses: 0, BadData (5) for a null handle or
// argument, Fail (3) for an option read that finds no value.
struct ReflowConverter;
using PDFCONVERTERHANDLE = ReflowConverter*;

// Progress: returns 0 to stop the conversion, else 1. The status text may
// be null. Warning: the key of a warning ("converter.warning...."), returns 1.
using PdfConverterProgressCallback = int32_t (*)(uint32_t progress, uint32_t maximum, uint32_t statusCode,
                                                 const wchar_t* statusText, void* userData);
using PdfConverterWarningCallback = int32_t (*)(const wchar_t* warningKey, void* userData);

EngineStatus PdfConverterCreate(PDFCONVERTERHANDLE* converter);
EngineStatus PdfConverterClose(PDFCONVERTERHANDLE converter);
EngineStatus PdfConverterResetOptions(PDFCONVERTERHANDLE converter);
EngineStatus PdfConverterSetOptionBool(PDFCONVERTERHANDLE converter, const wchar_t* key, bool value);
EngineStatus PdfConverterSetOptionInt(PDFCONVERTERHANDLE converter, const wchar_t* key, int32_t value);
// `loggable` 0 keeps the value out of the engine's log (the password).
EngineStatus PdfConverterSetOptionString(PDFCONVERTERHANDLE converter, const wchar_t* key, const wchar_t* value,
                                         int32_t loggable);
EngineStatus PdfConverterGetOptionBool(PDFCONVERTERHANDLE converter, const wchar_t* key, bool* value);
EngineStatus PdfConverterGetOptionInt(PDFCONVERTERHANDLE converter, const wchar_t* key, int32_t* value);
EngineStatus PdfConverterClearSelectionRectangles(PDFCONVERTERHANDLE converter);
EngineStatus PdfConverterAddSelectionRectangle(PDFCONVERTERHANDLE converter, int32_t page, int32_t x, int32_t y,
                                               int32_t width, int32_t height);
EngineStatus PdfConverterAttachProgressCallback(PDFCONVERTERHANDLE converter, PdfConverterProgressCallback progress,
                                                PdfConverterWarningCallback warning, void* userData);
EngineStatus PdfConverterDetachProgressCallback(PDFCONVERTERHANDLE converter);

// Conversions of `count` files. A database of 0 reads the source path from
// disk; any other is the PDF engine's object database of an open document.
// Each file's status goes through its status pointer: 0 success, 2 the
// file could not be opened or read as a PDF, 5 damaged, 6 the target could
// not be written (for HTML, the option "converter.result.path.too.long"
// then tells whether a path was too long), 20 converted with pages left
// out, 31 wrong or missing password, 3 cancelled. The call itself returns
// 0 once the arguments are sound.
EngineStatus PdfConverterConvertEx(PDFCONVERTERHANDLE converter, int32_t count, const wchar_t* const* sources,
                                   const wchar_t* const* targets, const uint64_t* databases, int32_t* const* statuses);
EngineStatus PdfConverterExtractTablesEx(PDFCONVERTERHANDLE converter, int32_t count, const wchar_t* const* sources,
                                         const wchar_t* const* targets, const uint64_t* databases,
                                         int32_t* const* statuses);
EngineStatus PdfConverterExtractImagesEx(PDFCONVERTERHANDLE converter, int32_t count, const wchar_t* const* sources,
                                         const wchar_t* const* targets, const uint64_t* databases, int32_t imageType,
                                         int32_t imageTypeAgain, int32_t* const* statuses);
// No word processor is installed here: always 0.
EngineStatus PdfConverterIsWordInstalled(PDFCONVERTERHANDLE converter, int32_t* installed);

// ---------------------------------------------------------------------------
// Document models: a conversion kept in memory for the document-model
// classes to read, then exported or deleted. The record's first fields are
// read in place by the model's readers; their offsets are fixed.
struct NorvaModelOptionSource {
    virtual ~NorvaModelOptionSource() = default;
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    // The fifth operation: an integer option of the conversion that made the
    // model; true when the key was answered.
    virtual bool GetIntOption(const wchar_t* key, int32_t* value) const = 0;
};

struct NorvaModelPageRecord {
    uint64_t reserved = 0;
    uint8_t ocred = 0; // offset 8
    uint8_t padding[3] = {};
    uint32_t autoRotation = 0; // offset 12
};
static_assert(sizeof(NorvaModelPageRecord) == 16);

inline constexpr uint32_t kNorvaModelMarker = 56501;

struct NorvaModelRecord {
    uint64_t reserved0 = 0;
    uint32_t marker = kNorvaModelMarker; // offset 8
    uint32_t reserved1 = 0;
    uint64_t reserved2 = 0;
    NorvaModelOptionSource* optionSource = nullptr; // offset 24
    void* paginator = nullptr;                      // offset 32
    uint8_t ocred = 0;                              // offset 40
    uint8_t autoRotated = 0;                        // offset 41
    uint8_t padding[6] = {};
    NorvaModelPageRecord* pagesBegin = nullptr; // offset 48
    NorvaModelPageRecord* pagesEnd = nullptr;   // offset 56
};
using NORVAMODELHANDLE = NorvaModelRecord*;

// Builds the model of the PDF at `path` with the converter's options and
// callbacks; `status` receives the conversion status (as for ConvertEx).
EngineStatus NorvaModelCreate(PDFCONVERTERHANDLE converter, const wchar_t* path, int32_t* status,
                              NORVAMODELHANDLE* model);
// Writes the model in the format of the converter's "target.format".
EngineStatus NorvaModelExport(PDFCONVERTERHANDLE converter, NORVAMODELHANDLE model, const wchar_t* path,
                              int32_t* status);
EngineStatus NorvaModelDelete(NORVAMODELHANDLE model);

namespace reflowcore {
struct Document;
// The model behind a handle, for the document-model readers; null for a
// handle that is not a live model.
const Document* ModelDocument(NORVAMODELHANDLE model);

// Told of every model NorvaModelDelete deletes, after the handle stopped
// being live (ModelDocument answers null) and before the model is freed, so
// that a reader can drop what it keeps of the model; one observer, set by
// the document-model engine (null: none).
using ModelDeleteObserver = void (*)(NORVAMODELHANDLE model);
void SetModelDeleteObserver(ModelDeleteObserver observer);

// A live model over a document built elsewhere (tests and tools), with no
// options and no source file; deleted with NorvaModelDelete.
NORVAMODELHANDLE AdoptModelDocument(Document document);
} // namespace reflowcore

static_assert(offsetof(NorvaModelRecord, marker) == 8 && offsetof(NorvaModelRecord, optionSource) == 24 &&
              offsetof(NorvaModelRecord, paginator) == 32 && offsetof(NorvaModelRecord, ocred) == 40 &&
              offsetof(NorvaModelRecord, autoRotated) == 41 && offsetof(NorvaModelRecord, pagesBegin) == 48 &&
              offsetof(NorvaModelRecord, pagesEnd) == 56);
