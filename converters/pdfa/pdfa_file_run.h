// The per-file part of every PDF/A run: the checks of the settings, a
// target for each source, the engine's batch conversion (after an optional
// OCR pass over copies) or its validation or verification of each file, and
// one result per source.
#pragma once

#include "converters/results/conversion_result.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace NorvaFramework::Converters {

class PdfToPdfAConverter;
enum class PdfARunKind : int32_t;

// The temporary files a run makes for itself (the engine's log, temporary
// targets, OCR copies): each is deleted when the run ends, however it ends,
// unless it was handed to a result.
class PdfARunFiles {
public:
    PdfARunFiles() = default;
    ~PdfARunFiles();
    PdfARunFiles(const PdfARunFiles&) = delete;
    PdfARunFiles& operator=(const PdfARunFiles&) = delete;

    // A new temporary file (extension with its dot, or empty); framework_error
    // "TempFileNotCreated" when none can be made.
    std::wstring Make(const wchar_t* extension);
    // The file belongs to a result now.
    void HandOver(const std::wstring& path);

private:
    std::vector<std::wstring> m_paths;
};

// What the engine's status of a file means for its result (PdfAStatus):
// 0 converted or conforming, 2 the output remains (20), 3 not converted,
// validated or verified at its level (21), 4 the engine failed on it. A
// status the engine gives no meaning to is a failure, never conformance.
int32_t PdfAStatusOf(int32_t engineStatus);

// The target in `folder` of a source named `name` (without extension).
// Sources of one file name never share a target, and no target is ever a
// source: a name `taken` already (the run's sources and earlier targets)
// becomes name_2, name_3 and onward, the first not taken. Paths compare
// exactly.
std::wstring UniqueTarget(const std::wstring& folder, const std::wstring& name, const std::wstring& extension,
                          const std::set<std::wstring>& taken);

class PdfAFileRun {
public:
    PdfAFileRun(PdfToPdfAConverter& converter, PdfARunFiles& files) : m_converter(converter), m_files(files) {}

    // One PdfAConversionResult per source, in source order.
    std::vector<Plumbing::IConversionResultSmartPtr> Process(PdfARunKind kind, int32_t mode);

private:
    struct Entry;

    void CheckSettings(PdfARunKind kind, int32_t mode);
    std::vector<Entry> NameTargets();
    void ConvertAll(std::vector<Entry>& entries, int32_t code, std::vector<int32_t>& statuses);
    void Examine(PdfARunKind kind, int32_t mode, std::vector<Entry>& entries);
    Plumbing::IConversionResultSmartPtr ResultOf(PdfARunKind kind, int32_t mode, Entry& entry);

    PdfToPdfAConverter& m_converter;
    PdfARunFiles& m_files;
    bool m_temporary = true;
};

} // namespace NorvaFramework::Converters
