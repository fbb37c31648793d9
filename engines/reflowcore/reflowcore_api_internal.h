// What the converter handles and the document models share: the handle
// itself, its liveness, and the run that turns one PDF into a Document and
// a Document into a target file.
#pragma once

#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/reflowcore.h"
#include "engines/reflowcore/source/pdf_source.h"
#include "engines/reflowcore/writers/writers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct ReflowConverter {
    reflowcore::OptionStore options;
    PdfConverterProgressCallback progress = nullptr;
    PdfConverterWarningCallback warning = nullptr;
    void* userData = nullptr;
};

namespace reflowcore::api {

// Per-file statuses that have no name among the engine statuses.
inline constexpr int32_t kFileNotOpened = 2;
inline constexpr int32_t kPagesLeftOut = 20;

// True for a handle that PdfConverterCreate made and PdfConverterClose has
// not released; nothing else is dereferenced.
bool IsLiveConverter(const ReflowConverter* converter);

// Where the runs get their reader from paths: PdfSource::Open, unless a
// test puts in a reader of its own (an empty function puts Open back).
// Files read from a path are checked to exist and to be PDF files only on
// the way to PdfSource::Open.
using SourceOpener =
    std::function<EngineStatus(const std::wstring& path, const std::wstring& password, std::unique_ptr<PdfSource>&)>;
void SetSourceOpener(SourceOpener opener);

// Whether the format of "target.format" shows images (plain text does not),
// so that the reader decodes them.
bool FormatShowsImages(const OptionStore& options);

// Why the OCR language of the options cannot be read when the run may
// recognise pages ("converter.options.use.ocr" not 0), or empty. A run with
// such a language reads no page: its files fail with UnavailableAction.
std::wstring OcrLanguageRefusal(const OptionStore& options);

// Reads and analyses one file (a path, or the PDF engine's object database
// when `database` is not 0) with the converter's options and callbacks. The
// result is the file's status; for 0 and kPagesLeftOut `document` holds
// the model.
int32_t BuildDocument(const ReflowConverter& converter, const std::wstring& path, uint64_t database, bool wantImages,
                      Document& document);

// Writes the document in the format of "target.format"; the file's status.
// A target that could not be written completely is removed. An HTML run
// records in "converter.result.path.too.long" whether a path was too long.
// `source` is the PDF the document was read from (the tagged-PDF mode
// copies it).
int32_t WriteTarget(const Document& document, const DocumentSource& source, const std::wstring& target,
                    OptionStore& options);

// The tables as data files (WriteTables); the file's status.
int32_t WriteTableFiles(const Document& document, const std::wstring& target, const OptionStore& options);

int32_t WriteImageFiles(const Document& document, const std::wstring& target, int32_t imageType,
                        const OptionStore& options);

// A file is converted, and its target is written, when it was read with
// all its pages or with some left out.
inline bool Converted(int32_t status)
{
    return status == 0 || status == kPagesLeftOut;
}

// The status of a file read with status `read`, then written by `write`
// when the read converted it: a write failure wins over pages left out.
template <class Write>
int32_t ThenWrite(int32_t read, Write write)
{
    if (!Converted(read))
        return read;
    const int32_t written = write();
    return written != 0 ? written : read;
}

// Every image the selected pages draw, each image object once, collected
// into an otherwise empty document for WriteImages.
int32_t CollectImages(const ReflowConverter& converter, const std::wstring& path, uint64_t database,
                      Document& document);

} // namespace reflowcore::api
