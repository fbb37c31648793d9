/*
 * Keeps the paths a conversion produced together with the temporary files and folders that must go
 * with it. The base class drops what it is given and answers with defaults, while ConversionResult
 * stores the outputs and, for temporary ones, a second entry in a deletion list. Its destructor
 * walks those lists, files before folders, so a path that should outlive the result has to be
 * taken off with RemoveTemporary first. AddResultFolderWithContents fills the same lists for a
 * whole folder tree, children before parents.
 */
#include "converters/results/conversion_result.h"

#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "foundation/platform.h"

#include <algorithm>

namespace NorvaFramework::Converters::Plumbing {

namespace {

// Takes the first entry equal to `path` (code unit for code unit) off the
// list.
bool EraseFirst(std::vector<std::wstring>& list, const std::wstring& path)
{
    const auto found = std::find(list.begin(), list.end(), path);
    if (found == list.end()) {
        return false;
    }
    // A path listed twice loses one entry per call, so the destructor still deletes it until the
    // second entry is gone too.
    list.erase(found);
    return true;
}

// A read-only file needs no attribute cleared first: removing a name takes
// only the folder's permission here.
void DeleteTemporaryFile(const std::wstring& path) noexcept
{
    if (!path.empty() && npal_File_Exists(path.c_str()) != 0) {
        npal_File_Delete(path.c_str());
    }
}

// Reached after the files are gone; a folder that no longer exists is passed over.
void DeleteTemporaryFolder(const std::wstring& path) noexcept
{
    if (!path.empty() && npal_Directory_Exists(path.c_str()) != 0) {
        npal_Directory_Delete(path.c_str(), false);
    }
}

} // namespace

// The base keeps no lists, so a plain result has nothing to delete when it goes.
void IConversionResult::AddTemporaryFolder(const std::wstring&) {}
void IConversionResult::AddTemporaryFile(const std::wstring&) {}
bool IConversionResult::RemoveTemporary(const std::wstring&)
{
    return false;
}
void IConversionResult::AddResult(const std::wstring&, bool) {}
void IConversionResult::AddResultFolder(const std::wstring&, bool) {}

const std::wstring& IConversionResult::GetSource()
{
    // Static because the caller gets a reference, which must stay valid after the return.
    static const std::wstring empty;
    return empty;
}

void IConversionResult::SetSource(const std::wstring&) {}

// One list for every plain result, emptied on each call: a caller that
// filled the list it got earlier still sees it empty.
const StringsArray& IConversionResult::GetPaths()
{
    static StringsArray none;
    none.clear();
    return none;
}

void IConversionResult::SetPaths(const StringsArray&) {}

int32_t IConversionResult::GetStatus()
{
    // Fixed for a plain result, since its SetStatus stores nothing.
    return 3;
}

void IConversionResult::SetStatus(int32_t) {}

uint32_t IConversionResult::CalcMemorySize()
{
    return sizeof(IConversionResult);
}

ConversionResult::ConversionResult(const std::wstring& source, int32_t status) : m_source(source), m_status(status)
{
    // The type number tells the classes apart without a cast: 0 for a plain result, 1 here, 2 for
    // the PDF/A one.
    SetObjectType(1);
}

ConversionResult::~ConversionResult()
{
    for (const std::wstring& path : m_temporaryFiles) {
        DeleteTemporaryFile(path);
    }
    m_temporaryFiles.clear();
    // Folders go in the order they were added, so whoever adds nested ones must add the inner
    // folder before the outer.
    for (const std::wstring& path : m_temporaryFolders) {
        DeleteTemporaryFolder(path);
    }
    m_temporaryFolders.clear();
}

void ConversionResult::AddTemporaryFolder(const std::wstring& path)
{
    m_temporaryFolders.push_back(path);
}

void ConversionResult::AddTemporaryFile(const std::wstring& path)
{
    m_temporaryFiles.push_back(path);
}

bool ConversionResult::RemoveTemporary(const std::wstring& path)
{
    // The folder list is searched when the file list has no match; a path in both loses just its
    // file entry. The path stays in GetPaths either way.
    return EraseFirst(m_temporaryFiles, path) || EraseFirst(m_temporaryFolders, path);
}

void ConversionResult::AddResult(const std::wstring& path, bool temporary)
{
    m_paths.push_back(path);
    if (temporary) {
        m_temporaryFiles.push_back(path);
    }
}

void ConversionResult::AddResultFolder(const std::wstring& path, bool temporary)
{
    m_paths.push_back(path);
    if (temporary) {
        m_temporaryFolders.push_back(path);
    }
}

void AddResultFolderWithContents(IConversionResult& result, const std::wstring& folder, bool temporary)
{
    if (temporary) {
        for (const std::wstring& file : Platform::Directory::GetFiles(folder, true)) {
            result.AddTemporaryFile(file);
        }
        const StringsArray inner = Platform::Directory::GetFolders(folder, true);
        // The reverse walk puts inner folders first: a listing of a, then a/b, is added as a/b,
        // then a. The folder itself follows last, through AddResultFolder.
        std::for_each(inner.rbegin(), inner.rend(), [&](const std::wstring& path) { result.AddTemporaryFolder(path); });
    }
    result.AddResultFolder(folder, temporary);
}

void ConversionResult::SetSource(const std::wstring&)
{
    throw invalid_operation("ReadonlyObject");
}

void ConversionResult::SetPaths(const StringsArray&)
{
    throw invalid_operation("ReadonlyObject");
}

void ConversionResult::SetStatus(int32_t)
{
    throw invalid_operation("ReadonlyObject");
}

// The OCR step result's own size is not counted: its class belongs to the
// transformers, which give no size through this layer.
uint32_t ConversionResult::CalcMemorySize()
{
    return sizeof(ConversionResult);
}

PdfAConversionResult::PdfAConversionResult(const std::wstring& source, int32_t status, int32_t pdfAStatus,
                                           int32_t pdfType)
    : ConversionResult(source, status), m_pdfAStatus(pdfAStatus), m_pdfType(pdfType)
{
    // The base constructor has already set 1; this body runs after it, so 2 is what stays.
    SetObjectType(2);
}

uint32_t PdfAConversionResult::CalcMemorySize()
{
    return sizeof(PdfAConversionResult);
}

} // namespace NorvaFramework::Converters::Plumbing
