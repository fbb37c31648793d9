/*
 * Gives the engine's extracted tables their final names and builds the result that reports them.
 * WriteDataFiles unpacks the engine result, PlaceTableFiles works out the outcome as a
 * TablePlacement, and WriteDataFiles turns that into the unchanged engine result, a failed one or
 * a new one. Copies go through a PlacementJournal, and the engine's leftovers are deleted only
 * after its Commit, because until then they are the only source for another attempt.
 */
#include "converters/tables/table_file_placement.h"

#include "engines/npal/npal.h"
#include "foundation/path_helpers.h"
#include "foundation/platform.h"

#include <string>

namespace NorvaFramework::Converters {

namespace {

using Platform::Directory;
using Platform::File;

// Bounds the search in FindFreeTempBase, which gives up with an empty base when names keep
// colliding.
constexpr int kTempBaseAttempts = 200;

TablePlacement Failed(int32_t status)
{
    TablePlacement placement;
    placement.status = status;
    return placement;
}

// The status stays 0 here even for a failed conversion: the engine result is passed on and carries
// its own status.
TablePlacement Kept()
{
    TablePlacement placement;
    placement.engineResultKept = true;
    return placement;
}

// The files one placement created, and the files it moved aside to make
// room for them, so that a failure takes back exactly its own work.
class PlacementJournal {
public:
    PlacementJournal() = default;
    // Not copyable, since two journals with the same entries would each delete or restore the same
    // files. No destructor undoes anything either, so a return after Copy has to call RollBack or
    // Commit first.
    PlacementJournal(const PlacementJournal&) = delete;
    PlacementJournal& operator=(const PlacementJournal&) = delete;

    // Copies source to output. An existing output (overwrite allowed) is
    // first moved aside, and put back by RollBack.
    bool Copy(const std::wstring& source, const std::wstring& output, bool overwrite)
    {
        if (File::Exists(output)) {
            if (!overwrite) {
                return false;
            }
            // Beside it, under a short name of its own whatever the length
            // of the output's name.
            const std::wstring aside = Combine(GetDirectoryName(output), L".~" + RandomSuffix() + L".tmp");
            if (aside.empty() || !File::Move(output, aside, false)) {
                return false;
            }
            // Recorded before the copy is tried, so that RollBack can restore the old file when
            // the copy fails.
            m_movedAside.push_back({output, aside});
        }
        if (!File::Copy(source, output, false)) {
            return false;
        }
        // Entered only after a successful copy: RollBack deletes whatever is listed here, and a
        // file that merely stood in the way must not be.
        m_created.push_back(output);
        return true;
    }

    // Last first: the copies go, the files they replaced come back.
    void RollBack()
    {
        for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
            File::Delete(*it);
        }
        // Has to follow the deletions, because the copies occupy the original names until then.
        for (auto it = m_movedAside.rbegin(); it != m_movedAside.rend(); ++it) {
            File::Move(it->second, it->first, false);
        }
        m_created.clear();
        m_movedAside.clear();
    }

    // The placement stands: the replaced files are no longer needed.
    void Commit()
    {
        for (const auto& [output, aside] : m_movedAside) {
            File::Delete(aside);
        }
        m_created.clear();
        m_movedAside.clear();
    }

private:
    static std::wstring RandomSuffix()
    {
        const std::string name = norva::pal::RandomName();
        // Widens one char at a time, which is right only for ASCII names.
        return std::wstring(name.begin(), name.end());
    }

    StringsArray m_created;
    std::vector<std::pair<std::wstring, std::wstring>> m_movedAside;
};

bool Contains(const StringsArray& paths, const std::wstring& path)
{
    for (const std::wstring& candidate : paths) {
        if (PathsEqualIgnoringCase(candidate, path)) {
            return true;
        }
    }
    return false;
}

// Used for a folder of tables when the caller gave neither directory nor name. With the base
// "/tmp/ab", three CSV tables become "/tmp/ab.csv", "/tmp/ab_2.csv" and "/tmp/ab_3.csv".
TablePlacement PlaceAsTemporaries(const std::vector<std::wstring>& tables, const std::wstring& engineFolder)
{
    const std::wstring base = FindFreeTempBase(tables);
    if (base.empty()) {
        return Failed(6);
    }
    TablePlacement placement;
    PlacementJournal journal;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const std::wstring output = NumberedOutputName(base, i, GetExtension(tables[i]));
        // A fresh name: nothing of anyone else's is ever replaced.
        if (!CanCreateOutputFile(output, false) || !journal.Copy(tables[i], output, false)) {
            journal.RollBack();
            return Failed(6);
        }
        placement.outputs.push_back(output);
    }
    journal.Commit();
    for (const std::wstring& file : Directory::GetFiles(engineFolder, true)) {
        File::Delete(file);
    }
    Directory::Delete(engineFolder, false);
    // WriteDataFiles passes this flag to AddResult for each output.
    placement.outputsTemporary = true;
    return placement;
}

} // namespace

std::wstring NumberedOutputName(const std::wstring& base, std::size_t position, const std::wstring& extension)
{
    std::wstring name = base;
    if (position != 0) {
        name += L'_' + std::to_wstring(position + 1);
    }
    return name + extension;
}

bool CanCreateOutputFile(const std::wstring& path, bool overwrite)
{
    if (!overwrite && File::Exists(path)) {
        return false;
    }
    // Not a pure query: inside the temporary folder the manager is told of the coming file, so
    // call this only for a path about to be written.
    if (IsPathUnderDirectory(path, Platform::Platform::GetTempDirectory())) {
        return norva::pal::NorvaTempFileManager::NotifyTempFileIsAboutToBeCreated(path);
    }
    return true;
}

bool IsPathUnderDirectory(const std::wstring& path, const std::wstring& folder)
{
    const std::wstring full = GetFullPath(path);
    std::wstring under = GetFullPath(folder);
    if (full.empty() || under.empty()) {
        return false;
    }
    // Without the closing separator "/tmp" would also match "/tmpfiles/a.csv". The folder itself
    // does not count as being under itself.
    if (under.back() != L'/') {
        under += L'/';
    }
    return full.compare(0, under.size(), under) == 0;
}

bool PathsEqualIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return a == b;
}

std::vector<std::wstring> FindTableFiles(const std::wstring& folder)
{
    std::vector<std::wstring> tables;
    const std::wstring prefix = Combine(folder, L"Table ");
    // Counting upwards keeps the tables in numeric order, where a sorted listing would put "Table
    // 10" before "Table 2". If 1, 2 and 4 exist, only 1 and 2 are returned; where a number has
    // both forms, the CSV file wins.
    for (int n = 1;; ++n) {
        std::wstring candidate = prefix + std::to_wstring(n) + L".csv";
        if (!File::Exists(candidate)) {
            candidate = prefix + std::to_wstring(n) + L".sql";
        }
        if (!File::Exists(candidate)) {
            return tables;
        }
        tables.push_back(std::move(candidate));
    }
}

std::wstring FindFreeTempBase(const std::vector<std::wstring>& tables)
{
    if (tables.empty()) {
        return {};
    }
    const std::wstring firstExtension = GetExtension(tables.front());
    for (int attempt = 0; attempt < kTempBaseAttempts; ++attempt) {
        const std::wstring name =
            norva::pal::NorvaTempFileManager().GetTempFile(nullptr, firstExtension.c_str(), nullptr);
        if (name.empty()) {
            return {};
        }
        // The name must be vacant, because the first output takes it and PlaceAsTemporaries
        // refuses existing files.
        File::Delete(name);
        const std::wstring base = Combine(GetDirectoryName(name), GetFileNameWithoutExtension(name));
        bool free = true;
        // Starts at 1, as position 0 is the name just vacated. Each table is tested with its own
        // extension, since CSV and SQL files may be mixed.
        for (std::size_t k = 1; k < tables.size() && free; ++k) {
            free = !File::Exists(NumberedOutputName(base, k, GetExtension(tables[k])));
        }
        if (free) {
            return base;
        }
    }
    return {};
}

TablePlacement PlaceTableFiles(int32_t engineStatus, const StringsArray& enginePaths, const std::wstring& source,
                               const std::wstring& outputDirectory, const std::wstring& targetName, bool overwrite)
{
    if (engineStatus != 0 || enginePaths.empty()) {
        return Kept();
    }
    if (enginePaths.size() > 1) {
        return Failed(2);
    }
    const std::wstring& engineOutput = enginePaths.front();
    const bool single = File::Exists(engineOutput);
    std::vector<std::wstring> tables;
    if (single) {
        tables.push_back(engineOutput);
    } else if (Directory::Exists(engineOutput)) {
        tables = FindTableFiles(engineOutput);
        if (tables.empty()) {
            return Failed(15);
        }
    } else {
        return Failed(3);
    }

    if (outputDirectory.empty() && targetName.empty()) {
        // A single file stays the engine result's own temporary.
        return single ? Kept() : PlaceAsTemporaries(tables, engineOutput);
    }

    std::wstring name = GetFileNameWithoutExtension(source);
    std::wstring extension;
    // A dotted target name also sets the extension for every table: two CSV tables placed as
    // "sales.txt" become "sales.txt" and "sales_2.txt", while "sales" gives "sales.csv" and
    // "sales_2.csv".
    if (!targetName.empty()) {
        name = targetName;
        if (targetName.find(L'.') != std::wstring::npos) {
            extension = GetExtension(targetName);
            name = targetName.substr(0, targetName.size() - extension.size());
        }
    }
    // Without a name the base would be the folder itself, and the output a
    // sibling of the folder, or the folder's own path.
    if (name.empty()) {
        name = L"Table";
    }
    const std::wstring folder = outputDirectory.empty() ? Platform::Platform::GetTempDirectory() : outputDirectory;
    const std::wstring base = Combine(folder, name);
    if (base.empty()) {
        return Failed(6);
    }

    StringsArray outputs;
    // Checks every output before the first copy, so a name refused here fails the call with no
    // file moved or copied. An output that is already its own table is exempt, or it would be
    // refused for existing when overwriting is off.
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const std::wstring output =
            NumberedOutputName(base, i, extension.empty() ? GetExtension(tables[i]) : extension);
        if (!PathsEqualIgnoringCase(output, tables[i]) && !CanCreateOutputFile(output, overwrite)) {
            return Failed(6);
        }
        outputs.push_back(output);
    }
    PlacementJournal journal;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (PathsEqualIgnoringCase(outputs[i], tables[i])) {
            continue;
        }
        // Asked again just before writing, since the folder may have changed after the first pass.
        if (!CanCreateOutputFile(outputs[i], overwrite) || !journal.Copy(tables[i], outputs[i], overwrite)) {
            journal.RollBack();
            return Failed(6);
        }
    }
    journal.Commit();

    TablePlacement placement;
    if (single) {
        if (Contains(outputs, engineOutput)) {
            placement.engineOutputReleased = true;
        } else {
            File::Delete(engineOutput);
        }
    } else {
        bool stayed = false;
        // Outputs may lie inside the engine's folder. If that folder is the output directory and
        // the target name is "Table 1.csv", table 1 stays put, table 2 is copied to "Table
        // 1_2.csv", the old "Table 2.csv" is deleted and the folder is kept.
        for (const std::wstring& entry : Directory::GetFiles(NormalizePathSeparators(engineOutput), true)) {
            if (Contains(outputs, entry)) {
                stayed = true;
            } else {
                File::Delete(entry);
            }
        }
        if (stayed) {
            placement.engineOutputReleased = true;
        } else {
            Directory::Delete(engineOutput, false);
        }
    }
    placement.outputs = std::move(outputs);
    return placement;
}

void ReleaseTemporaryPath(const Plumbing::IConversionResultSmartPtr& result, const std::wstring& path)
{
    if (result && result->GetObjectType() == 1) {
        result->RemoveTemporary(path);
    }
}

Plumbing::IConversionResultSmartPtr MakeFailedResult(const Plumbing::IConversionResultSmartPtr& result, int32_t status)
{
    // The result is dereferenced unchecked, so callers must rule out null first, as WriteDataFiles
    // does.
    return std::make_shared<Plumbing::ConversionResult>(result->GetSource(), status);
}

Plumbing::IConversionResultSmartPtr WriteDataFiles(const Plumbing::IConversionResultSmartPtr& engineResult,
                                                   const std::wstring& outputDirectory, const std::wstring& targetName,
                                                   bool overwrite)
{
    if (!engineResult) {
        return engineResult;
    }
    const StringsArray paths = engineResult->GetPaths();
    const TablePlacement placement = PlaceTableFiles(engineResult->GetStatus(), paths, engineResult->GetSource(),
                                                     outputDirectory, targetName, overwrite);
    // Tested before the status: a kept placement has status 0 and no outputs, and would otherwise
    // be replaced by an empty success.
    if (placement.engineResultKept) {
        return engineResult;
    }
    if (placement.status != 0) {
        return MakeFailedResult(engineResult, placement.status);
    }
    if (placement.engineOutputReleased) {
        // A released output implies exactly one engine path, so front() is valid here.
        ReleaseTemporaryPath(engineResult, paths.front());
    }
    auto placed = std::make_shared<Plumbing::ConversionResult>(engineResult->GetSource(), 0);
    for (const std::wstring& output : placement.outputs) {
        placed->AddResult(output, placement.outputsTemporary);
    }
    return placed;
}

} // namespace NorvaFramework::Converters
