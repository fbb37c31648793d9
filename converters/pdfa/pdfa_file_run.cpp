/*
 * Takes a converter's sources through one PDF/A run and turns each of them into a result. Process
 * checks the settings, gives each source an Entry with a target, then sends the entries through
 * one batch conversion or examines them file by file, and builds the results from the statuses
 * gathered in the entries. Settings are checked before targets are named, because naming can
 * already create temporary files. Those files are tracked by PdfARunFiles, whose destructor
 * deletes what no result has taken over, also when a step throws.
 */
#include "converters/pdfa/pdfa_file_run.h"

#include "converters/file_stamp.h"
#include "converters/pdfa/pdf_to_pdfa_converter.h"
#include "converters/pdfa_engine.h"
#include "converters/settings_access.h"
#include "engines/npal/npal.h"
#include "foundation/exceptions.h"
#include "foundation/ocr_engine.h"
#include "foundation/path_helpers.h"

#include <algorithm>
#include <map>
#include <utility>

namespace NorvaFramework::Converters {

namespace {

// The engine's statuses of a file as the run reads them.
constexpr int32_t kConverted = 0;
constexpr int32_t kOutputRemains = 20;
// The run's own mark of a file not converted, validated or verified at a
// level. Every slot holds it until the engine writes its own, so that a file
// the engine never reached (a batch it refused, a run cancelled midway) is
// never taken for a converted or conforming one.
constexpr int32_t kNotExamined = 21;

bool Exists(const std::wstring& path)
{
    return npal_File_Exists(path.c_str()) != 0;
}

// A path with no file behind it is normal here: NameTargets deletes the placeholder of a temporary
// target, and the engine may never write a file in its place.
void DeleteIfPresent(const std::wstring& path)
{
    if (Exists(path)) {
        npal_File_Delete(path.c_str());
    }
}

// The pointers borrow from the strings in `texts`, so that vector must outlive them and stay
// unchanged while they are in use.
std::vector<const wchar_t*> Pointers(const std::vector<std::wstring>& texts)
{
    std::vector<const wchar_t*> pointers;
    pointers.reserve(texts.size());
    for (const std::wstring& text : texts) {
        pointers.push_back(text.c_str());
    }
    return pointers;
}

} // namespace

// ---------------------------------------------------------------- run files

PdfARunFiles::~PdfARunFiles()
{
    for (const std::wstring& path : m_paths) {
        DeleteIfPresent(path);
    }
}

std::wstring PdfARunFiles::Make(const wchar_t* extension)
{
    // Room in the list is made before the file exists, so that growing the list cannot fail once
    // there is a file to keep track of.
    m_paths.reserve(m_paths.size() + 1);
    std::wstring path = norva::pal::NorvaTempFileManager(nullptr).GetTempFile(nullptr, extension, nullptr);
    if (path.empty()) {
        throw framework_error("TempFileNotCreated");
    }
    m_paths.push_back(path);
    return path;
}

void PdfARunFiles::HandOver(const std::wstring& path)
{
    // Paths are matched as exact strings, so the caller must pass the path just as Make returned
    // it; one that is not listed changes nothing.
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
}

// ------------------------------------------------------------------ helpers

int32_t PdfAStatusOf(int32_t engineStatus)
{
    // For example 20 gives 2 and 21 gives 3, while a status without a case here, such as 5, gives
    // 4.
    switch (engineStatus) {
    case kConverted:
        return 0;
    case kOutputRemains:
        return 2;
    case kNotExamined:
        return 3;
    default:
        return 4;
    }
}

std::wstring UniqueTarget(const std::wstring& folder, const std::wstring& name, const std::wstring& extension,
                          const std::set<std::wstring>& taken)
{
    const std::wstring suffix = L"." + extension;
    std::wstring target = Combine(folder, name + suffix);
    // With a/report.pdf and b/report.pdf going to one folder, the first target is report.pdf and
    // the second report_2.pdf. This holds only if the caller adds each returned target to `taken`
    // before asking for the next. The disk is not consulted.
    for (int k = 2; taken.count(target) != 0; ++k) {
        target = Combine(folder, name + L"_" + std::to_wstring(k) + suffix);
    }
    return target;
}

// ------------------------------------------------------------------ the run

struct PdfAFileRun::Entry {
    std::wstring source;
    std::wstring target;
    // Set by Examine alone; in a convert run it stays None and the level comes from the run's
    // mode.
    int32_t level = ValidationMode::None;
    // Null unless the OCR pass ran over this source.
    PdfAOcrStepResult ocr;
    // The target before the engine ran: only a file the run made there is
    // the run's to list or delete.
    bool existedBefore = false;
    FileStamp before;
    // The file's status under each level of the run, in ascending order.
    std::map<int32_t, int32_t> statuses;

    bool TargetMadeByRun() const
    {
        FileStamp now;
        // A file that was there before counts as the run's only once its stamp has changed; with
        // an equal stamp it is left alone as the user's.
        return StampOf(target, now) && (!existedBefore || !(now == before));
    }
};

void PdfAFileRun::CheckSettings(PdfARunKind kind, int32_t mode)
{
    PdfToPdfAConverter& c = m_converter;
    // The language is checked only for OCR engines 0 and 2, and an empty one is let through. The
    // normalised form is stored back in the converter, so the search below and the later OCR
    // settings see the same text.
    if ((c.m_ocrEngine == 0 || c.m_ocrEngine == 2) && !c.m_ocrLanguage.empty()) {
        c.SetOcrLanguage(NormalizeOcrLanguage(c.m_ocrLanguage));
        const std::vector<std::wstring>& languages = OcrEngineLanguages();
        if (std::find(languages.begin(), languages.end(), c.m_ocrLanguage) == languages.end()) {
            throw invalid_operation("IncorrectOcrLanguage");
        }
    }
    if (kind == PdfARunKind::Verify && mode != ValidationMode::Detect) {
        throw invalid_operation("ValidationModeOtherThanDetectInvalid");
    }
    if (mode == ValidationMode::None) {
        throw invalid_operation("ValidationModePdfInvalid");
    }
    if (kind == PdfARunKind::Convert && mode == ValidationMode::Detect) {
        throw invalid_operation("ValidationModeAutomaticInvalid");
    }
    // Called only for its exception: a mode without an engine code ends the run here, before any
    // target is named.
    PdfToPdfAConverter::ValidatorModeToInt(mode);
}

std::vector<PdfAFileRun::Entry> PdfAFileRun::NameTargets()
{
    PdfToPdfAConverter& c = m_converter;
    const std::size_t count = c.GetSourceFileCount();
    const std::wstring extension = c.GetOutputFileExtension();
    const std::wstring& folder = c.GetOutputDirectory();
    m_temporary = folder.empty();

    std::vector<Entry> entries(count);
    std::set<std::wstring> taken;
    // All sources are taken before the first target is named; otherwise an early target could get
    // the path of a source further down the list.
    for (std::size_t i = 0; i < count; ++i) {
        entries[i].source = c.GetSourceFilePath(i);
        taken.insert(entries[i].source);
    }
    for (Entry& entry : entries) {
        if (m_temporary) {
            // Only a file the engine writes there is an output: the
            // placeholder goes, its name stays the run's.
            entry.target = m_files.Make((L"." + extension).c_str());
            // With the placeholder gone, the stamp below finds no file, so whatever is at this
            // path after the engine ran counts as made by the run.
            npal_File_Delete(entry.target.c_str());
        } else {
            entry.target = UniqueTarget(folder, GetFileNameWithoutExtension(entry.source), extension, taken);
            taken.insert(entry.target);
            // This throws while targets are still being named, so one existing target stops the
            // run before the engine has worked on any file.
            if (c.GetOverwriteMode() == 0 && Exists(entry.target)) {
                throw invalid_operation("FileAlreadyExists");
            }
        }
        entry.existedBefore = StampOf(entry.target, entry.before);
    }
    return entries;
}

void PdfAFileRun::ConvertAll(std::vector<Entry>& entries, int32_t code, std::vector<int32_t>& statuses)
{
    PdfToPdfAConverter& c = m_converter;
    // The defaults (type 2, compression 0, no rotation) need no pass. Compression 7 alone does not
    // ask for one either, but any other nonzero value does.
    const bool ocrPass =
        c.m_ocrType != 2 || (c.m_ocrImageCompression != 0 && c.m_ocrImageCompression != 7) || c.m_ocrAutoRotate;
    std::vector<std::wstring> inputs;
    std::vector<std::wstring> targets;
    for (const Entry& entry : entries) {
        inputs.push_back(entry.source);
        targets.push_back(entry.target);
    }
    if (ocrPass) {
        if (InstalledPdfAOcrPass() == nullptr) {
            throw not_implemented();
        }
        // This changes the converter's own setting and outlasts the run. As 7 does not ask for a
        // pass by itself, a later run is not pushed into one by it.
        if (c.m_ocrImageCompression == 0) {
            c.m_ocrImageCompression = 7;
        }
        const PdfAOcrSettings settings = c.OcrSettings();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Only the engine's input is switched to the copy; the entry keeps the original path,
            // which the result reports and the target was named after.
            inputs[i] = m_files.Make(L"");
            npal_File_Copy(entries[i].source.c_str(), inputs[i].c_str(), true);
            entries[i].ocr = RecogniseCopy(inputs[i], settings);
        }
    }
    // These arrays point into `inputs` and `targets`, which must not change until the engine call
    // has returned.
    const std::vector<const wchar_t*> inputPointers = Pointers(inputs);
    const std::vector<const wchar_t*> targetPointers = Pointers(targets);
    // The call's return value is not read. The outcome is taken from `statuses` alone, where a
    // slot the engine did not write still says not examined.
    c.CheckedEngine("PdfAConverterConvert")
        .PdfAConverterConvert(c.m_engineHandle, code, static_cast<int32_t>(entries.size()), inputPointers.data(),
                              targetPointers.data(), statuses.data());
}

void PdfAFileRun::Examine(PdfARunKind kind, int32_t mode, std::vector<Entry>& entries)
{
    PdfToPdfAConverter& c = m_converter;
    for (Entry& entry : entries) {
        if (mode == ValidationMode::Detect) {
            RequirePdfAEngine();
            entry.level = PdfToPdfAConverter::IntToValidatorMode(
                c.CheckedEngine("GetPdfAModeFromMetadata")
                    .GetPdfAModeFromMetadata(NormalizePathSeparators(entry.source).c_str()));
        } else {
            entry.level = mode;
        }
        // A file that claims no level is not passed to the engine for checking; its statuses stay
        // at 21 and its result gets PdfAStatus 3.
        if (entry.level == ValidationMode::None) {
            continue;
        }
        const int32_t code = PdfToPdfAConverter::ValidatorModeToInt(entry.level);
        int32_t& status = entry.statuses[entry.level];
        if (kind == PdfARunKind::Verify) {
            // The two engine calls answer in opposite senses: here nonzero means the file
            // conforms, whereas the validate call below returns 0 when it succeeded.
            if (c.CheckedEngine("PdfAConverterCheck")
                    .PdfAConverterCheck(c.m_engineHandle, code, entry.source.c_str()) != 0) {
                status = kConverted;
            }
        } else {
            // The answer goes to a local first, so that a validate call that fails cannot leave a
            // half-made answer in the entry's table.
            int32_t answered = kNotExamined;
            const wchar_t* path = entry.source.c_str();
            if (c.CheckedEngine("PdfAConverterValidate")
                    .PdfAConverterValidate(c.m_engineHandle, code, 1, &path, &answered) == 0) {
                status = answered;
            }
        }
    }
}

Plumbing::IConversionResultSmartPtr PdfAFileRun::ResultOf(PdfARunKind kind, int32_t mode, Entry& entry)
{
    int32_t pdfType = ValidationMode::None;
    int32_t status = kNotExamined;
    // The table must not be empty here; Process fills it beforehand. A conversion to level 4 with
    // status 0 reports type 4, but with status 20 the type stays None, since only a full
    // conversion earns the level.
    if (kind == PdfARunKind::Convert || (mode == ValidationMode::Detect && entry.level == ValidationMode::None)) {
        status = entry.statuses.begin()->second;
        for (const auto& [level, value] : entry.statuses) {
            if (value == kConverted) {
                status = kConverted;
                pdfType = level;
            }
        }
    } else {
        pdfType = mode == ValidationMode::Detect ? entry.level : mode;
        status = entry.statuses[pdfType];
    }
    // Derived before the status is rewritten below: a conversion with status 20 reports status 0
    // but PdfAStatus 2, and the other order would turn that 2 into 0.
    const int32_t pdfAStatus = PdfAStatusOf(status);
    if (kind == PdfARunKind::Convert && status == kOutputRemains) {
        status = kConverted;
    }
    auto result = std::make_shared<Plumbing::PdfAConversionResult>(entry.source, status, pdfAStatus, pdfType);
    result->SetOcrStepResults(entry.ocr);

    const bool kept = pdfAStatus == 0 || pdfAStatus == 2;
    if (kind == PdfARunKind::Convert && kept && entry.TargetMadeByRun()) {
        result->AddResult(entry.target, m_temporary);
        // Without the hand-over the run's cleanup would delete the temporary file that the result
        // has just listed.
        if (m_temporary) {
            m_files.HandOver(entry.target);
        }
    } else if (kind != PdfARunKind::Verify || !kept) {
        // Never a file of the user's: only what the engine wrote in this run
        // goes.
        if (entry.TargetMadeByRun()) {
            // Reached, for instance, when a conversion ended with PdfAStatus 3 or 4 but still left
            // a file at the target.
            npal_File_Delete(entry.target.c_str());
        }
    }
    return result;
}

std::vector<Plumbing::IConversionResultSmartPtr> PdfAFileRun::Process(PdfARunKind kind, int32_t mode)
{
    CheckSettings(kind, mode);
    const int32_t code = PdfToPdfAConverter::ValidatorModeToInt(mode);
    std::vector<Entry> entries = NameTargets();

    // The table of levels: with detection every level, otherwise the run's.
    std::vector<int32_t> levels;
    // Detection can give each file a different level, so each entry gets slots for levels 2 to 9;
    // otherwise there is a single slot, that of the mode.
    if (mode == ValidationMode::Detect) {
        for (int32_t level = ValidationMode::PdfA1B; level <= ValidationMode::PdfA3U; ++level) {
            levels.push_back(level);
        }
    } else {
        levels.push_back(mode);
    }
    for (Entry& entry : entries) {
        for (int32_t level : levels) {
            entry.statuses[level] = kNotExamined;
        }
    }

    if (kind == PdfARunKind::Convert) {
        // One slot per entry in the same order, since the engine's answers are matched to the
        // entries by index alone.
        std::vector<int32_t> statuses(entries.size(), kNotExamined);
        ConvertAll(entries, code, statuses);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].statuses[mode] = statuses[i];
        }
    } else {
        Examine(kind, mode, entries);
    }

    std::vector<Plumbing::IConversionResultSmartPtr> results;
    results.reserve(entries.size());
    for (Entry& entry : entries) {
        results.push_back(ResultOf(kind, mode, entry));
    }
    return results;
}

} // namespace NorvaFramework::Converters
