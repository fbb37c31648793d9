// Placement of the table files the conversion engine extracted for one
// source: found in the engine's output (one file, or a folder of "Table N"
// files), named after the source or the target name, copied into place, and
// what the engine left removed. The decisions are taken over paths alone;
// the data converter applies the outcome to the source's result.
#pragma once

#include "converters/results/conversion_result.h"
#include "runtime/collection_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NorvaFramework::Converters {

// base, then nothing for position 0 and "_" position+1 for any other, then
// the extension (with its dot): "out/report_2.csv".
std::wstring NumberedOutputName(const std::wstring& base, std::size_t position, const std::wstring& extension);

// False when overwriting is off and a file exists at path; in the temporary
// folder, the temporary-file manager's answer; true otherwise.
bool CanCreateOutputFile(const std::wstring& path, bool overwrite);

// Both made full; the folder ends with a separator. The file system is
// case-sensitive: the comparison is exact.
bool IsPathUnderDirectory(const std::wstring& path, const std::wstring& folder);

// Paths name the same file here only when they are equal: the file system
// is case-sensitive.
bool PathsEqualIgnoringCase(const std::wstring& a, const std::wstring& b);

// "Table 1.csv" (or ".sql"), "Table 2..." in folder, up to the first
// missing number.
std::vector<std::wstring> FindTableFiles(const std::wstring& folder);

// A base path in the temporary folder at which none of the numbered outputs
// of tables exists; empty after 200 attempts or when no temporary name can
// be had.
std::wstring FindFreeTempBase(const std::vector<std::wstring>& tables);

// What becomes of the engine's result for one source.
struct TablePlacement {
    // The engine's result stands as it came (a failed conversion, no
    // output, or a single file that stays its temporary).
    bool engineResultKept = false;
    // 0 placed; 2 more than one engine path; 3 neither file nor folder; 6 an
    // output that may not be created or a copy that failed; 15 no Table 1.
    int32_t status = 0;
    // The placed files in table order.
    StringsArray outputs;
    // The placed files are fresh temporaries the new result owns.
    bool outputsTemporary = false;
    // The engine's path holds a placed file and must outlive the engine's
    // result: the caller takes it off that result's temporaries.
    bool engineOutputReleased = false;
};

// Places the tables of the engine's output. A failure removes exactly the
// files this call created and puts back any file a copy replaced; nothing
// is raised of its own.
TablePlacement PlaceTableFiles(int32_t engineStatus, const StringsArray& enginePaths, const std::wstring& source,
                               const std::wstring& outputDirectory, const std::wstring& targetName, bool overwrite);

// The result that takes the engine result's place: the engine result itself
// or a new ConversionResult of its source (Convert calls this once for every
// source's result). Raises nothing of its own.
Plumbing::IConversionResultSmartPtr WriteDataFiles(const Plumbing::IConversionResultSmartPtr& engineResult,
                                                   const std::wstring& outputDirectory, const std::wstring& targetName,
                                                   bool overwrite);

// Takes path off the temporaries of a plain ConversionResult, so that its
// destruction leaves the file or folder in place; other results are left
// alone.
void ReleaseTemporaryPath(const Plumbing::IConversionResultSmartPtr& result, const std::wstring& path);

// A new ConversionResult of the result's source with status and no paths.
Plumbing::IConversionResultSmartPtr MakeFailedResult(const Plumbing::IConversionResultSmartPtr& result, int32_t status);

} // namespace NorvaFramework::Converters
