// The data files of the table writer: CSV and SQL text of a sheet, and
// the XLSX workbook that the Excel conversion writes too.
#pragma once

#include "engines/engine_status.h"
#include "engines/reflowcore/writers/workbook_model.h"

#include <string>

namespace reflowcore {

// "csv.delimiter": 0 ",", 1 ";", 2 tab, 3 space, 4 "|"; a printable
// character code (32 and up, not a quote) is that character; anything else
// ",". "csv.line.ends": 0 CR LF, 1 LF, 2 CR. "csv.encoding": the code pages
// of the text writer (65001 UTF-8 without a mark: the data converter adds
// one itself; 1200/1201 UTF-16 with theirs; 1252, 28591, 20127).
struct CsvOptions {
    wchar_t delimiter = L',';
    std::wstring lineEnd = L"\r\n";
    int32_t encoding = 65001;
};
CsvOptions ReadCsvOptions(const OptionStore& options);

// The sheet as CSV bytes (RFC 4180 quoting; text that a spreadsheet would
// run as a formula gets a leading apostrophe inside its quotes).
std::string CsvText(const Worksheet& sheet, const CsvOptions& options);

// The tables of the sheet as SQL statements, UTF-8: `form` 2 CREATE TABLE
// and INSERTs; 3 the same inside one transaction, each table dropped first
// when it exists.
std::string SqlText(const Worksheet& sheet, int32_t form, const std::wstring& lineEnd);

// The workbook as an XLSX file, written beside `path` and renamed over it.
EngineStatus WriteWorkbookXlsx(const Workbook& workbook, const std::wstring& path);

} // namespace reflowcore
