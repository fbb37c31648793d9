// The tables of a document as data files: CSV or SQL files named
// "Table N" in a folder (or all in one file), or one XLSX workbook.
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writer_tables_internal.h"
#include "engines/reflowcore/writers/writer_text_options.h"
#include "engines/reflowcore/writers/writers.h"

#include <filesystem>
#include <vector>

namespace reflowcore {
namespace {

inline constexpr const wchar_t* kDataFormat = L"converter.options.data.format";

enum class DataFormat { Csv, Xlsx, Sql };

// Removes what a failed write left: the files made so far and the folder
// when this write made it.
struct Written {
    std::vector<std::string> files;
    std::string folder;

    void Undo()
    {
        std::error_code error;
        for (const std::string& file : files)
            std::filesystem::remove(file, error);
        if (!folder.empty())
            std::filesystem::remove(folder, error);
    }
};

} // namespace

EngineStatus WriteTables(const Document& document, const std::wstring& target, const OptionStore& options)
{
    const int32_t code = options.GetInt(kDataFormat, 0);
    const DataFormat format = code == 1 ? DataFormat::Xlsx : code == 2 || code == 3 ? DataFormat::Sql : DataFormat::Csv;
    const Workbook workbook = BuildTableWorkbook(document, options);
    if (workbook.overLimit)
        return EngineStatusCode::NotEnoughMemory;
    if (workbook.sheets.empty())
        return EngineStatusCode::UnavailableAction; // no table: nothing to write
    if (target.empty() || PathTooLong(target + L"/Table 0000000000.xlsx"))
        return EngineStatusCode::IOError;
    const std::string native = NativePath(target);
    std::error_code error;
    const bool folder = !std::filesystem::is_regular_file(native, error);
    const char* extension = format == DataFormat::Xlsx ? ".xlsx" : format == DataFormat::Sql ? ".sql" : ".csv";
    auto numbered = [&](size_t n) { return native + "/Table " + std::to_string(n); };

    if (format == DataFormat::Xlsx)
        return WriteWorkbookXlsx(workbook,
                                 std::filesystem::is_directory(native, error) ? target + L"/Table 1.xlsx" : target);
    Written written;
    if (folder && !std::filesystem::is_directory(native, error)) {
        if (MakeFolders(native) != EngineStatusCode::Success)
            return EngineStatusCode::IOError;
        written.folder = native;
    }
    const CsvOptions csv = ReadCsvOptions(options);
    // A single file holds every sheet: CSV rows one after another with an
    // empty record between sheets, SQL statements one table after another.
    std::string single;
    for (size_t s = 0; s < workbook.sheets.size(); ++s) {
        const Worksheet& sheet = workbook.sheets[s];
        std::string bytes = format == DataFormat::Sql ? SqlText(sheet, code, csv.lineEnd) : CsvText(sheet, csv);
        if (!folder) {
            if (s > 0 && format == DataFormat::Csv) {
                bytes.erase(0, ByteOrderMark(csv.encoding).size());
                AppendEncoded(single, csv.lineEnd, csv.encoding);
            }
            single += bytes;
            continue;
        }
        const std::string path = numbered(s + 1) + extension;
        if (WriteWholeFile(path, bytes) != EngineStatusCode::Success) {
            written.Undo();
            return EngineStatusCode::IOError;
        }
        written.files.push_back(path);
    }
    if (!folder)
        return WriteWholeFile(native, single) == EngineStatusCode::Success ? EngineStatusCode::Success
                                                                           : EngineStatusCode::IOError;
    // Files of an earlier run in the same folder would read as more tables.
    for (size_t n = workbook.sheets.size() + 1;; ++n) {
        const std::string stem = numbered(n);
        const bool csvGone = std::filesystem::remove(stem + ".csv", error);
        const bool sqlGone = std::filesystem::remove(stem + ".sql", error);
        if (!csvGone && !sqlGone)
            break;
    }
    return EngineStatusCode::Success;
}

} // namespace reflowcore
