// The writers of the conversion engine: each writes one model into one
// format. Statuses: 0, IOError (6) when the target cannot be written.
#pragma once

#include "engines/engine_status.h"
#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"

#include <string>

namespace reflowcore {

// The page (0-based) a block of the model starts on; -1 for a block that
// is not in the document.
int32_t PageOfBlock(const Document& document, const BlockRef& block);

EngineStatus WriteDocx(const Document& document, const std::wstring& path, const OptionStore& options);
EngineStatus WriteText(const Document& document, const std::wstring& path, const OptionStore& options);
// The page and, beside it, its companion folder "<name>_files" for images.
EngineStatus WriteHtml(const Document& document, const std::wstring& path, const OptionStore& options);
EngineStatus WriteJson(const Document& document, const std::wstring& path, const OptionStore& options);
// Every image of the model as a file: `target` is a folder (made when
// missing) that receives "<base>_<n>.<ext>", or a file path whose name
// gives the base. `imageType` 1 BMP, 2 JPEG, 3 PNG, 4 TIFF, 5 GIF; 0 keeps
// each image's own format.
EngineStatus WriteImages(const Document& document, const std::wstring& target, int32_t imageType,
                         const OptionStore& options);

// Word formats besides DOCX: RTF, the Word 97 binary document, and the
// Word 2003 XML document.
EngineStatus WriteRtf(const Document& document, const std::wstring& path, const OptionStore& options);
EngineStatus WriteDoc(const Document& document, const std::wstring& path, const OptionStore& options);
EngineStatus WriteWordXml(const Document& document, const std::wstring& path, const OptionStore& options);

// Workbooks of the whole document (the sheets BuildWorkbook lays out):
// XLSX, and XLS (the BIFF8 workbook in a compound file).
EngineStatus WriteXlsx(const Document& document, const std::wstring& path, const OptionStore& options);
EngineStatus WriteXls(const Document& document, const std::wstring& path, const OptionStore& options);

// One slide per page.
EngineStatus WritePptx(const Document& document, const std::wstring& path, const OptionStore& options);

// The tables of the document as data files, in the format and placement the
// table options choose ("converter.options.data.format",
// "converter.options.extracttables.createsingle", the CSV keys): `target`
// is a folder that receives one file per table, or the path of the single
// file. A document without a table writes nothing and gets a non-zero
// status (the README names it).
EngineStatus WriteTables(const Document& document, const std::wstring& target, const OptionStore& options);

// The PDF a document was read from, which the tagged-PDF writer copies.
struct DocumentSource {
    std::wstring path;     // empty when the PDF came from an open document
    uint64_t database = 0; // the PDF engine's object database, 0 for a path
};

// The source PDF written to `path` with a structure tree built from the
// model (headings, paragraphs, lists, tables, figures), marked content tied
// to it and /MarkInfo set; "converter.options.pwd" opens the source.
EngineStatus WriteTaggedPdf(const Document& document, const DocumentSource& source, const std::wstring& path,
                            const OptionStore& options);

} // namespace reflowcore
