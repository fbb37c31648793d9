#include "converters/image/pdf_to_image_converter.h"

#include "converters/conversion_engine.h"
#include "converters/engine_options.h"
#include "converters/file_stamp.h"
#include "engines/npal/npal.h"
#include "foundation/document.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/page_range.h"
#include "foundation/path_helpers.h"
#include "foundation/platform.h"
#include "foundation/tracer.h"
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_page.h"
#include "pdf/repair/repair_xref.h"

#include <exception>
#include <filesystem>
#include <locale>
#include <map>
#include <utility>

namespace NorvaFramework::Converters {

namespace {

constexpr int32_t kConversionExtract = 0;
constexpr int32_t kConversionRender = 1;
constexpr int32_t kStatusOther = 2;
constexpr int32_t kStatusBadData = 5;
constexpr int32_t kStatusCopyProtected = 10;
// The conversion engine's per-file status for a file converted without some
// of its pages.
constexpr int32_t kPagesLeftOut = 20;
const wchar_t* const kPageInfo = L"PageInfo";

std::wstring NewTempPath(const wchar_t* extension)
{
    return norva::pal::NorvaTempFileManager(nullptr).GetTempFile(nullptr, extension, nullptr);
}

// A temporary file of the run (the source's copy, its repaired copy):
// deleted when the run is done with it, however the run ends.
class RunFile {
public:
    RunFile() = default;
    ~RunFile() { Release(); }
    RunFile(const RunFile&) = delete;
    RunFile& operator=(const RunFile&) = delete;

    const std::wstring& Take(const wchar_t* extension)
    {
        Release();
        m_path = NewTempPath(extension);
        return m_path;
    }
    const std::wstring& Path() const { return m_path; }
    void Release()
    {
        if (!m_path.empty() && npal_File_Exists(m_path.c_str()) != 0) {
            npal_File_Delete(m_path.c_str());
        }
        m_path.clear();
    }

private:
    std::wstring m_path;
};

std::map<std::wstring, FileStamp> StampsUnder(const std::wstring& folder)
{
    std::map<std::wstring, FileStamp> stamps;
    if (npal_Directory_Exists(folder.c_str()) == 0) {
        return stamps;
    }
    for (const std::wstring& file : Platform::Directory::GetFiles(folder, true)) {
        FileStamp stamp;
        if (StampOf(file, stamp)) {
            stamps.emplace(file, stamp);
        }
    }
    return stamps;
}

// A copy of a read-only source is read-only too; the document layer opens
// its copy for writing.
void MakeWritable(const std::wstring& path)
{
    std::string native;
    std::error_code ec;
    if (norva::pal::ToUTF8Exact(path, native)) {
        std::filesystem::permissions(native, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                     ec);
    }
}

int32_t OutputTypeOfExtension(const std::wstring& path, int32_t current)
{
    // The buffer's capacity is the longest extension recognised, and more.
    wchar_t buffer[10] = {};
    if (npal_Path_GetExtension(path.c_str(), 10, buffer) == 0) {
        return current;
    }
    std::wstring extension(buffer);
    const std::locale locale;
    for (wchar_t& c : extension) {
        c = std::toupper(c, locale);
    }
    struct Row {
        const wchar_t* extension;
        int32_t type;
    };
    static constexpr Row kRows[] = {{L".BMP", 1},  {L".DIB", 1}, {L".JPG", 2}, {L".JPEG", 2}, {L".JPE", 2},
                                    {L".JFIF", 2}, {L".PNG", 3}, {L".TIF", 4}, {L".TIFF", 4}, {L".GIF", 5}};
    for (const Row& row : kRows) {
        if (extension == row.extension) {
            return row.type;
        }
    }
    return current;
}

int32_t OpeningStatus(const std::string& message)
{
    if (message == "FileHasCopyProtection") {
        return kStatusCopyProtected;
    }
    return message == "BadDataOpeningFile" ? kStatusBadData : kStatusOther;
}

bool Repairable(int32_t status)
{
    return status == kStatusOther || status == kStatusBadData;
}

} // namespace

PdfToImageConverter::PdfToImageConverter()
{
    TraceText(5, L"PdfToImageConverter::PdfToImageConverter()");
    SetObjectType(ConverterType::PdfToImage);
}

PdfToImageConverter::~PdfToImageConverter() = default;

int32_t PdfToImageConverter::GetPageDPI() const
{
    if (m_conversionType != kConversionRender) {
        throw invalid_operation("DPIValueInvalid");
    }
    return m_pageDpi;
}

void PdfToImageConverter::SetPageDPI(int32_t value)
{
    // A resolution of 0 or below draws nothing, and a huge one a bitmap no
    // page fits in: both are refused here rather than failing every page.
    if (m_conversionType != kConversionRender || value < kMinimumPageDpi || value > kMaximumPageDpi) {
        throw invalid_operation("DPIValueInvalid");
    }
    m_pageDpi = value;
}

std::wstring PdfToImageConverter::GetSourceFileExtension()
{
    static const std::wstring pdf = L"pdf";
    return pdf;
}

std::wstring PdfToImageConverter::GetOutputFileExtension()
{
    switch (m_outputType) {
    case 1:
        return L"bmp";
    case 2:
        return L"jpg";
    case 3:
        return L"png";
    case 4:
        return L"tif";
    case 5:
        return L"gif";
    default:
        return L"*";
    }
}

void PdfToImageConverter::Convert()
{
    TraceText(5, L"PdfToImageConverter::Convert()");
    ResetEngineOptions(m_engine);
    NorvaConverterPdf::Convert();
}

int32_t PdfToImageConverter::ConvertTo(const std::wstring& path, bool overwrite)
{
    // The type the target's extension names holds for this call only.
    struct KeptType {
        int32_t& type;
        int32_t saved;
        ~KeptType() { type = saved; }
    } kept{m_outputType, m_outputType};
    const std::wstring target = NormalizePathSeparators(path);
    if (!target.empty()) {
        m_outputType = OutputTypeOfExtension(target, m_outputType);
    }
    return Converter::ConvertTo(target, overwrite);
}

Plumbing::IConversionResultSmartPtr PdfToImageConverter::DoConversion(SourceFile source)
{
    const std::shared_ptr<Pdf::PdfDocument> document = Pdf::PdfDocument::DynamicCast(source.GetDocument());
    std::wstring sourcePath = source.GetPath();
    if (document && !document->GetPath().empty()) {
        sourcePath = document->GetPath();
    }
    std::wstring target;
    bool temporary = true;
    const std::wstring& outputDirectory = GetOutputDirectory();
    if (!outputDirectory.empty()) {
        if (GetOverwriteMode() == 0 && npal_Directory_Exists(outputDirectory.c_str()) != 0 &&
            !Platform::Directory::GetFiles(outputDirectory, true).empty()) {
            throw invalid_operation("FileAlreadyExists");
        }
        target = outputDirectory;
        temporary = false;
    } else {
        // A name nobody else takes: the temporary file's, made a folder.
        target = NewTempPath(L"");
        if (target.empty()) {
            return std::make_shared<Plumbing::ConversionResult>(sourcePath,
                                                                static_cast<int32_t>(EngineStatusCode::IOError));
        }
        npal_File_Delete(target.c_str());
        npal_Directory_CreateDirectory(target.c_str());
    }
    // A run that fails leaves no fresh folder behind.
    struct FreshFolder {
        std::wstring path;
        ~FreshFolder()
        {
            if (!path.empty()) {
                npal_Directory_Delete(path.c_str(), true);
            }
        }
    } fresh{temporary ? target : std::wstring()};
    Plumbing::IConversionResultSmartPtr result =
        m_conversionType == kConversionExtract
            ? ExtractImages(sourcePath, target, document ? source.GetDataBase() : 0, temporary)
            : RenderPages(sourcePath, target, document, temporary);
    if (temporary) {
        // The fresh folder goes with the files it holds.
        result->AddTemporaryFolder(target);
        fresh.path.clear();
    }
    return result;
}

int32_t PdfToImageConverter::RunExtraction(const std::wstring& source, const std::wstring& target, uint64_t database)
{
    const wchar_t* sources[1] = {source.c_str()};
    const wchar_t* targets[1] = {target.c_str()};
    const uint64_t databases[1] = {database};
    int32_t status = 0;
    int32_t* statuses[1] = {&status};
    CheckEngineStatus(ConversionEngine().ExtractImagesEx(m_engine, 1, sources, targets, databases, m_outputType,
                                                         m_outputType, statuses),
                      "PdfConverterExtractImagesEx(%1%,1,%2%,%3%,%4%,%5%,%6%,%7%) == %8%", HandleNumber(m_engine),
                      norva::pal::ToMBCS(source, 0), norva::pal::ToMBCS(target, 0), static_cast<const void*>(databases),
                      m_outputType, m_outputType, static_cast<const void*>(statuses));
    RaiseHandlerFailure();
    return status;
}

Plumbing::IConversionResultSmartPtr PdfToImageConverter::ExtractImages(const std::wstring& sourcePath,
                                                                       const std::wstring& target, uint64_t database,
                                                                       bool temporary)
{
    // The folder may hold files of earlier runs (OverwriteMode 1): only the
    // engine's files of this run are its results.
    const std::map<std::wstring, FileStamp> before = StampsUnder(target);
    int32_t status = RunExtraction(sourcePath, target, database);
    if (!GetNoRepairing() && Repairable(status)) {
        RunFile repaired;
        const std::wstring& repairPath = repaired.Take(L".pdf");
        if (!repairPath.empty() &&
            Pdf::Repair::RepairXRef::Rebuild(sourcePath, repairPath, true) == Pdf::Repair::RepairStatus::Repaired) {
            // The repaired copy is what the retry reads: an open document's
            // database would make the engine read the damaged original again.
            status = RunExtraction(repairPath, target, 0);
        }
    }
    auto result = std::make_shared<Plumbing::ConversionResult>(sourcePath, status);
    // With pages left out the engine still wrote the images of the others.
    if (status != 0 && status != kPagesLeftOut) {
        return result;
    }
    for (const auto& [file, stamp] : StampsUnder(target)) {
        const auto earlier = before.find(file);
        if (earlier == before.end() || !(earlier->second == stamp)) {
            result->AddResult(file, temporary);
        }
    }
    return result;
}

void PdfToImageConverter::RaisePageProgress(uint32_t progress, uint32_t maximum)
{
    // The same path as the engine's progress: a cancel request is recorded,
    // but the pages go on.
    Converter::OnEngineProgress(progress, maximum, 0, kPageInfo, this);
}

Plumbing::IConversionResultSmartPtr
PdfToImageConverter::RenderPages(const std::wstring& sourcePath, const std::wstring& target,
                                 std::shared_ptr<NorvaFramework::Plumbing::Document> given, bool temporary)
{
    std::shared_ptr<Pdf::PdfDocument> document = Pdf::PdfDocument::DynamicCast(std::move(given));
    const bool opened = !document;
    RunFile copy;
    if (opened) {
        const std::wstring& copyPath = copy.Take(L".pdf");
        npal_File_Copy(sourcePath.c_str(), copyPath.c_str(), true);
        MakeWritable(copyPath);
        int32_t status = 0;
        try {
            auto candidate = std::make_shared<Pdf::PdfDocument>(copyPath);
            candidate->Open(GetPassword());
            document = std::move(candidate);
        } catch (const invalid_operation& error) {
            status = OpeningStatus(error.what());
        }
        if (!document) {
            copy.Release();
            if (GetNoRepairing() || !Repairable(status)) {
                return std::make_shared<Plumbing::ConversionResult>(sourcePath, status);
            }
            const std::wstring& repairPath = copy.Take(L".pdf");
            if (repairPath.empty() ||
                Pdf::Repair::RepairXRef::Rebuild(sourcePath, repairPath, true) != Pdf::Repair::RepairStatus::Repaired) {
                return std::make_shared<Plumbing::ConversionResult>(sourcePath, status);
            }
            auto repaired = std::make_shared<Pdf::PdfDocument>(repairPath);
            repaired->Open(GetPassword());
            document = std::move(repaired);
        }
    }
    // Closes the document this run opened, however the run ends; one that
    // came with the source stays open.
    struct OpenedHere {
        std::shared_ptr<Pdf::PdfDocument>& document;
        bool opened;
        ~OpenedHere()
        {
            if (opened && document) {
                document->Close();
                document.reset();
            }
        }
    } closer{document, opened};

    const Pdf::Plumbing::PdfPagesCollection pages = document->GetPages();
    const auto pageCount = static_cast<int32_t>(pages.size());
    std::wstring extension = GetOutputFileExtension();
    if (extension == L"*") {
        extension = L"png";
    }
    npal_Directory_CreateDirectory(target.c_str());
    const std::wstring base = Combine(target, GetFileNameWithoutExtension(sourcePath));
    PagesArray list;
    const bool listed = GetPageRange() != nullptr;
    if (listed) {
        list = GetPageRange()->ToArray(pageCount);
    }
    const auto count = listed ? static_cast<int32_t>(list.size()) : pageCount;
    const int32_t mode = m_drawingCore >= 0 && m_drawingCore <= 2 ? m_drawingCore : 1;
    RaisePageProgress(0, static_cast<uint32_t>(count));
    StringsArray saved;
    bool unsaved = false;
    // A document without pages, or a page asked for that it lacks, is left
    // out as a page the engine could not draw is.
    bool leftOut = count == 0;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t page = listed ? list[static_cast<std::size_t>(i - 1)] : i;
        if (page < 1 || page > pageCount) {
            leftOut = true;
            continue;
        }
        const std::wstring file = base + L"_" + std::to_wstring(page) + L"." + extension;
        bool drawn = false;
        bool written = false;
        try {
            Interop::Bitmap bitmap =
                pages[static_cast<std::size_t>(page - 1)]->DrawBitmap(static_cast<uint32_t>(m_pageDpi), mode, 0);
            drawn = true;
            written = bitmap.SaveAs(file) && npal_File_Exists(file.c_str()) != 0;
        } catch (const std::exception&) {
            TraceText(3, L"PdfToImageConverter: page " + std::to_wstring(page) + L" not drawn");
        }
        if (written) {
            saved.push_back(file);
        } else {
            // A page that is not in its file is no output; what a failed
            // save left behind is removed.
            unsaved = unsaved || drawn;
            leftOut = leftOut || !drawn;
            if (npal_File_Exists(file.c_str()) != 0) {
                npal_File_Delete(file.c_str());
            }
        }
        RaisePageProgress(static_cast<uint32_t>(i), static_cast<uint32_t>(count));
    }
    // A page drawn but not saved makes the run's status an I/O error, one
    // left out the conversion engine's "pages left out"; the pages saved
    // are reported all the same.
    int32_t status = leftOut ? kPagesLeftOut : 0;
    if (unsaved) {
        status = static_cast<int32_t>(EngineStatusCode::IOError);
    }
    auto result = std::make_shared<Plumbing::ConversionResult>(sourcePath, status);
    for (const std::wstring& file : saved) {
        result->AddResult(file, temporary);
    }
    return result;
}

uint32_t PdfToImageConverter::CalcMemorySize()
{
    return NorvaConverterPdf::CalcMemorySize() + sizeof(PdfToImageConverter) - sizeof(NorvaConverterPdf);
}

} // namespace NorvaFramework::Converters
