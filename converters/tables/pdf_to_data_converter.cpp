/*
 * Extracts the tables of a PDF into CSV, SQL or Excel files through the engine. Convert loads the
 * settings into the engine options, runs the base class's conversion with the output directory
 * blanked, then lets WriteDataFiles put each result in its final place. DoConversion handles one
 * source: Excel output is a single file, the other formats a folder of files. ConvertTo borrows
 * the overwrite mode, output directory and target name for one Convert call and then puts them
 * back.
 */
#include "converters/tables/pdf_to_data_converter.h"

#include "converters/engine_options.h"
#include "converters/html/html_placement.h"
#include "converters/tables/number_separators.h"
#include "converters/tables/table_file_placement.h"
#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/platform.h"
#include "foundation/tracer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace NorvaFramework::Converters {

namespace {

constexpr int32_t kTargetFormatData = 9;
constexpr int32_t kUtf8CodePage = 65001;

// The comparison is case-sensitive: "a.csv" matches, "A.CSV" does not.
bool EndsWithCsv(const std::wstring& path)
{
    static const std::wstring csv = L".csv";
    return path.size() >= csv.size() && path.compare(path.size() - csv.size(), csv.size(), csv) == 0;
}

// A file that cannot be opened, fails while being read or is empty gives an empty string, which
// the caller treats as nothing to mark.
std::string ReadAllBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return in.bad() ? std::string() : bytes;
}

} // namespace

// Puts the UTF-8 mark on CSV files that hold a byte above 127; pure ASCII reads the same without
// it. Run it once per folder: an existing mark itself counts as such bytes, and a second would go
// in front of it.
void AddUtf8ByteOrderMarks(const std::wstring& folder)
{
    for (const std::wstring& path : Platform::Directory::GetFiles(folder, true)) {
        std::string name;
        if (!EndsWithCsv(path) || npal_File_Exists(path.c_str()) == 0 || !norva::pal::ToUTF8Exact(path, name)) {
            continue;
        }
        // The whole content must be in memory before the stream below opens, because opening
        // truncates the same file.
        const std::string bytes = ReadAllBytes(name);
        // Where char is signed, a byte such as 0xC3 is negative and would never exceed 127 without
        // the cast.
        if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 127; })) {
            continue;
        }
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        // A file that cannot be written keeps whatever the stream left.
        out << "\xEF\xBB\xBF" << bytes;
    }
}

PdfToDataConverter::PdfToDataConverter()
{
    TraceText(5, L"PdfToDataConverter::PdfToDataConverter()");
    SetObjectType(ConverterType::PdfToData);
}

PdfToDataConverter::~PdfToDataConverter() = default;

std::wstring PdfToDataConverter::GetSourceFileExtension()
{
    return L"pdf";
}

std::wstring PdfToDataConverter::GetOutputFileExtension()
{
    switch (m_ExportFormat) {
    case DataExportFormat::Xlsx:
        return L"xlsx";
    case DataExportFormat::Sql:
    case DataExportFormat::SqlOther:
        return L"sql";
    default:
        return L"csv";
    }
}

void PdfToDataConverter::Convert()
{
    TraceText(5, L"PdfToDataConverter::Convert()");
    // Has to come before the options below, or it would undo them.
    ResetEngineOptions(m_engine);
    auto flag = [this](const wchar_t* key, bool value) { SetEngineOptionBool(m_engine, key, value); };
    auto number = [this](const wchar_t* key, int32_t value) { SetEngineOptionInt(m_engine, key, value); };
    number(L"converter.options.target.format", kTargetFormatData);
    number(L"converter.options.data.format", m_ExportFormat);
    number(L"converter.options.csv.encoding", m_Encoding);
    number(L"converter.options.csv.line.ends", m_LineTerminator);
    number(L"converter.options.csv.delimiter", m_DelimiterOption);
    number(L"converter.options.extracttables.createsingle", m_SingleTable);
    flag(L"converter.options.numerics.autodetectseparators", m_AutoDetectSeparators);
    flag(L"converter.options.extracttables.detect.tiled.pages", m_DetectTiledPages);
    SetEngineOptionString(m_engine, L"converter.options.numerics.decimalseparator",
                          DecimalSeparatorText(m_DecimalSeparator), true);
    SetEngineOptionString(m_engine, L"converter.options.numerics.thousandseparator",
                          ThousandsSeparatorText(m_ThousandsSeparator), true);

    // A copy, since the setter changes the stored value. With the directory blank, DoConversion
    // works in temporary places, and the final names are left to WriteDataFiles.
    const std::wstring outputDirectory = GetOutputDirectory();
    if (!outputDirectory.empty()) {
        SetOutputDirectory(L"");
    }
    PdfToOfficeDocumentConverter::Convert();
    if (!outputDirectory.empty()) {
        SetOutputDirectory(outputDirectory);
    }
    const bool overwrite = GetOverwriteMode() == 1;
    // Taken by reference so that the placed result replaces the engine's one in the list. The
    // target name is empty unless ConvertTo set it.
    for (Plumbing::IConversionResultSmartPtr& result : GetResults()) {
        result = WriteDataFiles(result, outputDirectory, m_targetName, overwrite);
    }
}

Plumbing::IConversionResultSmartPtr PdfToDataConverter::DoConversion(SourceFile source)
{
    const std::wstring sourcePath = source.GetPath();
    const uint64_t database = source.GetDataBase();
    const std::wstring& outputDirectory = GetOutputDirectory();
    const bool overwrite = GetOverwriteMode() != 0;
    const std::wstring extension = GetOutputFileExtension();
    const auto namedInOutput = [&] {
        return CombinePathChecked(outputDirectory, GetFileNameWithoutExtension(sourcePath) + L"." + extension);
    };
    // No temporary name could be had, or the front end refused it.
    const auto noTemporary = [&] {
        return std::make_shared<Plumbing::ConversionResult>(sourcePath,
                                                            static_cast<int32_t>(EngineStatusCode::IOError));
    };

    if (m_ExportFormat == DataExportFormat::Xlsx) {
        std::wstring target = norva::pal::NorvaTempFileManager().GetTempFile(nullptr, L".xlsx", nullptr);
        bool temporary = true;
        // Without a temporary name the conversion can still go on if there is an output directory,
        // as the target is then named there.
        if (target.empty() && outputDirectory.empty()) {
            return noTemporary();
        }
        if (!outputDirectory.empty()) {
            npal_File_Delete(target.c_str());
            target = namedInOutput();
            temporary = false;
            // Checked before extraction, so an existing file is refused while still untouched.
            if (!overwrite && npal_File_Exists(target.c_str()) != 0) {
                throw invalid_operation("FileAlreadyExists");
            }
        }
        const int32_t status = ExtractTables(m_engine, sourcePath, target, database);
        auto result = std::make_shared<Plumbing::ConversionResult>(sourcePath, status);
        // After a failure only the temporary file is deleted; one named in the output directory
        // stays.
        if (status == 0) {
            result->AddResult(target, temporary);
        } else if (temporary) {
            npal_File_Delete(target.c_str());
        }
        return result;
    }

    std::wstring folder;
    bool temporary = false;
    if (!outputDirectory.empty()) {
        // The folder carries the file extension too: "report.pdf" exported as CSV gives a folder
        // "report.csv".
        folder = namedInOutput();
        if (!overwrite && Platform::Directory::Exists(folder)) {
            throw invalid_operation("FileAlreadyExists");
        }
    } else {
        folder = CreateTemporaryFolder();
        temporary = true;
        if (folder.empty()) {
            return noTemporary();
        }
    }
    const int32_t status = ExtractTables(m_engine, sourcePath, folder, database);
    auto result = std::make_shared<Plumbing::ConversionResult>(sourcePath, status);
    if (status != 0) {
        // No result refers to a temporary folder after a failure, so it is deleted here with
        // whatever the engine wrote.
        if (temporary) {
            npal_Directory_Delete(folder.c_str(), true);
        }
        return result;
    }
    // SQL output gets no mark. This runs before the files are added to the result, so they are
    // recorded in their final content.
    if (m_Encoding == kUtf8CodePage && m_ExportFormat == DataExportFormat::Csv) {
        AddUtf8ByteOrderMarks(folder);
    }
    // The folder is removed only once empty: a placement that fails leaves
    // the engine's tables in it, and they go with the result.
    Plumbing::AddResultFolderWithContents(*result, folder, temporary);
    return result;
}

int32_t PdfToDataConverter::ConvertTo(const std::wstring& path, bool overwrite)
{
    TraceText(5, L"PdfToDataConverter::ConvertTo(path, overwrite)");
    const std::wstring full = ConvertToTarget(path);
    // Put back once Convert returned: an exception out of it leaves the
    // settings of this call in place.
    const uint32_t keptOverwriteMode = GetOverwriteMode();
    // Must be a copy: a reference would follow the setter two lines below and restore the wrong
    // directory.
    const std::wstring keptOutputDirectory = GetOutputDirectory();
    SetOverwriteMode(overwrite ? 1 : 0);
    SetOutputDirectory(GetDirectoryName(full));
    // For a full path ending in "out/table.csv" the directory becomes the part up to "out" and the
    // target name "table.csv".
    m_targetName = GetFileName(full);
    Convert();
    m_targetName.clear();
    SetOutputDirectory(keptOutputDirectory);
    SetOverwriteMode(keptOverwriteMode);
    Plumbing::IConversionResultsCollection& results = GetResults();
    // Comes after the settings are put back, so this exception leaves them as the caller had them.
    // A failed conversion with one result does not throw; its status is returned.
    if (results.size() != 1 || !results.front()) {
        throw invalid_operation("ResultsFilesMustBeOne");
    }
    return results.front()->GetStatus();
}

// Adds only the bytes this class has beyond its base: with sizes of 500 and 560, 60 are added to
// the base's figure.
uint32_t PdfToDataConverter::CalcMemorySize()
{
    return PdfToOfficeDocumentConverter::CalcMemorySize() + sizeof(PdfToDataConverter) -
           sizeof(PdfToOfficeDocumentConverter);
}

} // namespace NorvaFramework::Converters
