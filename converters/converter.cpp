/*
 * Holds a converter's sources, resolves them into the list a run works on, and delivers the output
 * of a one-source run to the path the caller names. ConvertTo calls the virtual Convert, expects
 * exactly one result in m_results and moves the produced file or folder to its destination. During
 * a run the engine calls back through two static adapters, which find the converter in userData
 * and record cancellation and handler exceptions in its members. A run has to call
 * RaiseHandlerFailure after the engine returns, or such an exception stays unseen.
 */
#include "converters/converter.h"

#include "engines/npal/npal.h"
#include "foundation/document.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "foundation/path_helpers.h"
#include "foundation/platform.h"
#include "foundation/tracer.h"
#include "pdf/document/pdf_document.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace NorvaFramework::Converters {

using NorvaFramework::Plumbing::Document;

namespace {

bool FileExists(const std::wstring& path)
{
    return npal_File_Exists(path.c_str()) != 0;
}

} // namespace

// ---------------------------------------------------------------- SourceFile

Converter::SourceFile::SourceFile(const std::wstring& path) : m_path(NormalizePathSeparators(path)) {}

// The path is taken once here, but Listed and GetSourceFilePath ask the document itself, so they
// follow a path that changes later. A null document leaves an empty source.
Converter::SourceFile::SourceFile(std::shared_ptr<Document> document) : m_document(std::move(document))
{
    if (m_document) {
        m_path = m_document->GetPath();
    }
}

Converter::SourceFile::~SourceFile() = default;

uint64_t Converter::SourceFile::GetDataBase() const
{
    if (!m_document) {
        return 0;
    }
    // A closed document throws here, before its database pointer is read. The pointer travels as
    // an integer because the engine's functions take databases as uint64_t.
    if (!NorvaFramework::Plumbing::NativeDocument::IsValidDocument(m_document)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    const auto pdf = Pdf::PdfDocument::DynamicCast(m_document);
    return pdf ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pdf->NativeDataBase())) : 0;
}

uint32_t Converter::SourceFile::CalcMemorySize()
{
    uint32_t size = sizeof(SourceFile);
    if (m_document) {
        size += m_document->GetMemorySize();
    }
    return size;
}

// ----------------------------------------------------------------- Converter

Converter::Converter()
{
    TraceDebug(L"Converter::Converter()");
}

Converter::~Converter()
{
    m_customData = 0;
}

// Does nothing in the base and leaves no result, so ConvertTo needs a derived class that overrides
// it and appends one.
void Converter::Convert() {}
void Converter::Close() {}

std::wstring Converter::GetSourceFileExtension()
{
    return std::wstring();
}

std::wstring Converter::GetOutputFileExtension()
{
    return std::wstring();
}

Plumbing::IConversionResultSmartPtr Converter::DoConversion(SourceFile)
{
    return nullptr;
}

void Converter::OnProgress(ProgressEventArgsSmartPtr) {}
void Converter::OnWarning(WarningEventArgsSmartPtr) {}

uint32_t Converter::CalcMemorySize()
{
    uint32_t size = sizeof(Converter);
    for (const auto& result : m_results) {
        if (result) {
            size += result->GetMemorySize();
        }
    }
    return size;
}

namespace {

// Stores a directory without one trailing separator; an equal value is
// left alone.
void StoreDirectory(std::wstring& field, const std::wstring& path)
{
    std::wstring value = NormalizePathSeparators(path);
    // Compares before trimming: with "/out" stored, "/out/" counts as different, is trimmed and
    // stored as "/out" again.
    if (value == field) {
        return;
    }
    if (!value.empty() && value.back() == npal_Path_DirectorySeparatorChar()) {
        value.pop_back();
    }
    field = std::move(value);
}

} // namespace

void Converter::SetSourceDirectory(const std::wstring& path)
{
    StoreDirectory(m_sourceDirectory, path);
}

void Converter::SetOutputDirectory(const std::wstring& path)
{
    StoreDirectory(m_outputDirectory, path);
}

// Compares paths exactly, case included. An open document and a file source with the same path
// count as the same source, whichever was added first.
bool Converter::Listed(const std::vector<SourceFile>& list, const std::wstring& path)
{
    for (const SourceFile& source : list) {
        const auto document = source.GetDocument();
        if ((document ? document->GetPath() : source.GetPath()) == path) {
            return true;
        }
    }
    return false;
}

void Converter::AppendPath(std::vector<SourceFile>& list, const std::wstring& path)
{
    const std::wstring normalized = NormalizePathSeparators(path);
    if (!normalized.empty() && !Listed(list, normalized)) {
        list.emplace_back(normalized);
    }
}

// The document must not be null; AddSourceFile rejects null and GetSourceFiles passes on only
// documents it found.
void Converter::AppendDocument(std::vector<SourceFile>& list, const std::shared_ptr<Document>& document)
{
    if (!Listed(list, document->GetPath())) {
        list.emplace_back(document);
    }
}

void Converter::AddSourceFile(const std::wstring& path)
{
    const std::wstring normalized = NormalizePathSeparators(path);
    // Checked before the list changes, so a missing file leaves the sources as they were.
    // GetSourceFiles checks again, since the file can vanish before the run.
    if (!FileExists(normalized)) {
        throw file_not_found("SourceFileNotFound", normalized);
    }
    AppendPath(m_sourceFiles, normalized);
}

void Converter::AddSourceFile(std::shared_ptr<Document> document)
{
    if (!document) {
        throw std::invalid_argument("ArgumentNull");
    }
    AppendDocument(m_sourceFiles, document);
}

void Converter::AddSourceFiles(const StringsArray& paths)
{
    for (const std::wstring& path : paths) {
        AddSourceFile(path);
    }
}

std::wstring Converter::GetSourceFilePath(std::size_t index) const
{
    if (index >= m_sourceFiles.size()) {
        return std::wstring();
    }
    const SourceFile& source = m_sourceFiles[index];
    const auto document = source.GetDocument();
    return document ? document->GetPath() : source.GetPath();
}

void Converter::ScanSourceDirectory(std::vector<SourceFile>& list)
{
    // Pattern and file names are both lowered, so "A.PDF" is found for the extension "pdf".
    std::wstring pattern = L"." + GetSourceFileExtension();
    ToLowerInPlace(pattern);
    list.reserve(100);
    if (npal_Directory_Exists(m_sourceDirectory.c_str()) == 0) {
        throw invalid_operation("SourceDirectoryNotFound");
    }
    for (const std::wstring& file : Platform::Directory::GetFiles(m_sourceDirectory, true)) {
        std::wstring name = Platform::Path::GetFileName(file);
        ToLowerInPlace(name);
        if (name.find(pattern) == std::wstring::npos) {
            continue;
        }
        AppendPath(list, file);
        // Grows in steps of 100: at 100 entries with room for 100, it reserves 200.
        if (list.size() % 100 == 0 && list.capacity() < list.size() + 100) {
            list.reserve(list.size() + 100);
        }
    }
}

// Directory files come first and the first entry for a path wins, so an added source that the scan
// also found is dropped. A directory without matching files gives no error, just no entries from
// it.
std::vector<Converter::SourceFile> Converter::GetSourceFiles()
{
    if (m_sourceFiles.empty() && m_sourceDirectory.empty()) {
        throw invalid_operation("SourceFilesNotDefined");
    }
    std::vector<SourceFile> list;
    if (!m_sourceDirectory.empty()) {
        ScanSourceDirectory(list);
    }
    const std::wstring dotted = L"." + GetSourceFileExtension();
    for (const SourceFile& source : m_sourceFiles) {
        if (const auto document = source.GetDocument()) {
            AppendDocument(list, document);
            continue;
        }
        const std::wstring& path = source.GetPath();
        // The first candidate that exists is taken. For path "a", extension "pdf" and source
        // directory "/in" they are "a", "a.pdf" and "/in/a.pdf"; the last is tried only when a
        // source directory is set. If none exists, the whole call throws, not just this source.
        if (FileExists(path)) {
            AppendPath(list, path);
        } else if (FileExists(path + dotted)) {
            AppendPath(list, path + dotted);
        } else if (const std::wstring inDirectory =
                       m_sourceDirectory + npal_Path_DirectorySeparatorChar() + path + dotted;
                   !m_sourceDirectory.empty() && FileExists(inDirectory)) {
            AppendPath(list, inDirectory);
        } else {
            throw file_not_found("SourceFileNotFound", path);
        }
    }
    return list;
}

namespace {

// The permission bits the process takes away from the files it makes.
std::filesystem::perms CreationMask()
{
    // Read from /proc because umask() can report the mask only by setting a new one, which would
    // briefly affect files made by other threads.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0) {
            // The value is octal: "Umask:" followed by 0022 gives 022. stoul skips the blank space
            // after the colon.
            return std::filesystem::perms(std::stoul(line.substr(6), nullptr, 8) & 0777);
        }
    }
    // Used when the status file cannot be read or has no such line.
    return std::filesystem::perms(022);
}

// Moves one output. The engine writes into a private temporary file, which
// a rename would deliver owner-only: it first takes the mode of the file it
// replaces, or the one a new file of the user's gets, as a copy had.
bool MoveOutput(const std::wstring& produced, const std::wstring& destination, bool overwrite)
{
    namespace fs = std::filesystem;
    const fs::path target(norva::pal::ToMBCS(destination, 0));
    std::error_code ec;
    const fs::file_status existing = fs::status(target, ec);
    // A target that is missing or not a regular file takes the second branch: with mask 022, 0666
    // becomes 0644.
    const fs::perms mode =
        !ec && fs::is_regular_file(existing) ? existing.permissions() : fs::perms(0666) & ~CreationMask();
    // Set before the move, so the file already has its final mode when it appears at the
    // destination. A failure here is ignored and the move still goes ahead.
    fs::permissions(fs::path(norva::pal::ToMBCS(produced, 0)), mode, ec);
    return npal_File_Move(produced.c_str(), destination.c_str(), overwrite) != 0;
}

// Moves the files of a produced folder (its subfolders' files side by side)
// into `destination`, then deletes the folder; a file that cannot be moved
// is deleted too.
int32_t MoveFolderOutput(const std::wstring& produced, const std::wstring& destination, bool overwrite, int32_t status)
{
    // The outcome is not checked here: if the folder cannot be used, the moves below fail and set
    // the status.
    npal_Directory_CreateDirectory(destination.c_str());
    for (const std::wstring& file : Platform::Directory::GetFiles(produced, true)) {
        wchar_t target[260] = {};
        const std::wstring name = Platform::Path::GetFileName(file);
        // The buffer holds 260 characters; a path that cannot be combined counts as a failed move.
        // One failure sets IOError, but the loop goes on and the other files are still delivered.
        const bool named = npal_Path_Combine(destination.c_str(), name.c_str(), 260, target) != 0;
        if (!named || !MoveOutput(file, target, overwrite)) {
            status = static_cast<int32_t>(EngineStatusCode::IOError);
            npal_File_Delete(file.c_str());
        }
    }
    npal_Directory_Delete(produced.c_str(), false);
    return status;
}

} // namespace

std::wstring Converter::ConvertToTarget(const std::wstring& path)
{
    // A source directory does not count as a source here: with only a directory set, the error is
    // "SourceFilesMustBeOne".
    if (m_sourceFiles.size() != 1) {
        throw invalid_operation(m_sourceFiles.empty() && m_sourceDirectory.empty() ? "SourceFilesNotDefined"
                                                                                   : "SourceFilesMustBeOne");
    }
    std::wstring target = NormalizePathSeparators(path);
    if (target.empty()) {
        const std::wstring source = GetSourceFilePath(0);
        if (source.empty()) {
            throw invalid_operation("SourceFilesNotDefined");
        }
        // Only the file name is kept, not the source's folder: "/in/a.pdf" with output extension
        // "docx" becomes "a.docx", which GetFullPath then resolves.
        target = ChangeExtension(GetFileName(source), GetOutputFileExtension());
    }
    return GetFullPath(target);
}

int32_t Converter::ConvertTo(const std::wstring& path, bool overwrite)
{
    TraceScope scope(L"Converter::ConvertTo(path, overwrite)");
    // Resolved before anything runs, so a wrong number of sources throws before the converter's
    // settings change.
    const std::wstring full = ConvertToTarget(path);
    const std::wstring name = GetFileName(full);
    const std::wstring folder = GetDirectoryName(full);
    SetOverwriteMode(overwrite ? 1 : 0);
    // Neither this nor the overwrite mode is put back afterwards; a caller that goes on to use
    // Convert must set its output directory again.
    SetOutputDirectory(std::wstring());

    Convert();

    if (m_results.size() != 1 || !m_results.front()) {
        throw invalid_operation("ResultsFilesMustBeOne");
    }
    // Holds its own reference, so the result stays alive if its entry in m_results is replaced
    // below.
    const Plumbing::IConversionResultSmartPtr result = m_results.front();
    int32_t status = result->GetStatus();
    // Only statuses 0 and 20 go on to delivery; any other is returned before the paths are looked
    // at.
    if (status != 0 && status != 20) {
        return status;
    }
    const StringsArray& paths = result->GetPaths();
    if (paths.size() != 1) {
        throw invalid_operation("ResultsFilesMustBeOne");
    }
    const std::wstring produced = paths.front();
    std::wstring destination = Combine(folder, name);
    // A target "report.*" takes its extension from the produced file: for "x.docx" the dot is cut
    // off and the destination becomes "report.docx".
    if (GetExtension(name) == L".*") {
        std::wstring extension = GetExtension(produced);
        if (!extension.empty()) {
            extension.erase(0, 1);
        }
        destination = ChangeExtension(destination, extension);
    }
    // Only an existing folder takes the other branch. A path that is neither file nor folder is
    // handled as a file, so a failed move is reported as IOFileLocked.
    if (FileExists(produced) || npal_Directory_Exists(produced.c_str()) == 0) {
        if (!MoveOutput(produced, destination, overwrite)) {
            status = static_cast<int32_t>(EngineStatusCode::IOFileLocked);
            npal_File_Delete(produced.c_str());
        }
    } else {
        status = MoveFolderOutput(produced, destination, overwrite, status);
    }
    // The temporary output is gone either way: a result that could not be
    // delivered says so, and names no file.
    if (status != 0 && status != 20) {
        // Our own result type is changed in place; any other implementation is replaced by a new
        // result with the same source and the failed status.
        if (const auto own = Plumbing::ConversionResult::DynamicCast(result)) {
            own->MarkUndelivered(status);
        } else {
            m_results.front() = std::make_shared<Plumbing::ConversionResult>(result->GetSource(), status);
        }
    }
    return status;
}

// The adapters run inside the engine, which an exception must not cross: a
// handler's exception cancels the run and is raised once the engine is back
// (RaiseHandlerFailure).
int32_t Converter::OnEngineProgress(uint32_t progress, uint32_t maximum, uint32_t statusCode, const wchar_t* statusText,
                                    void* userData)
{
    auto* converter = static_cast<Converter*>(userData);
    if (converter == nullptr) {
        return 0;
    }
    try {
        const ProgressEventArgsSmartPtr args = EngineProgressEvent(progress, maximum, statusCode, statusText,
                                                                   converter->m_customData, converter->m_canceled);
        converter->OnProgress(args);
        // Once set, the flag stays: a handler can cancel but not undo it. It is read again after
        // OnProgress, so a Cancel() called inside the handler counts as well. Returning 0 tells
        // the engine to stop.
        converter->m_canceled = converter->m_canceled || args->IsCanceled();
    } catch (...) {
        converter->m_handlerFailure = std::current_exception();
        converter->m_canceled = true;
    }
    return converter->m_canceled ? 0 : 1;
}

int32_t Converter::OnEngineWarning(const wchar_t* descriptionKey, void* userData)
{
    auto* converter = static_cast<Converter*>(userData);
    if (converter == nullptr) {
        return 1;
    }
    try {
        const std::wstring key = descriptionKey != nullptr ? descriptionKey : L"";
        // The PDF/A converter's handlers get the PDF/A kind of event.
        WarningEventArgsSmartPtr args;
        if (converter->GetObjectType() == ConverterType::PdfToPdfA) {
            args = std::make_shared<PdfAWarningEventArgs>(key, converter->m_customData);
        } else {
            args = std::make_shared<WarningEventArgs>(key, converter->m_customData);
        }
        converter->OnWarning(args);
    } catch (...) {
        // This adapter returns 1 even after a failure; the cancellation reaches the engine with
        // the next progress call, which returns 0. A later exception replaces the one held.
        converter->m_handlerFailure = std::current_exception();
        converter->m_canceled = true;
    }
    return 1;
}

void Converter::RaiseHandlerFailure()
{
    if (m_handlerFailure) {
        // The member is emptied before the throw, so the next run does not raise the same
        // exception again. With nothing held, the call does nothing.
        std::exception_ptr failure = std::move(m_handlerFailure);
        m_handlerFailure = nullptr;
        std::rethrow_exception(failure);
    }
}

} // namespace NorvaFramework::Converters
