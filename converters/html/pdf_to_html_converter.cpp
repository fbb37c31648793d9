/*
 * Turns PDF sources into HTML pages through the conversion engine. Convert loads the settings into
 * the engine's options and hands over to the base class; DoConversion then has one source written
 * into a fresh work folder and either moves the page to the output directory or leaves the folder
 * to the result as temporary. ConvertTo borrows the same path for a single target by changing the
 * output directory, overwrite mode and name for one run. The override name and extension are
 * shared state: DoConversion uses the name up, so it holds for one page.
 */
#include "converters/html/pdf_to_html_converter.h"

#include "converters/conversion_engine.h"
#include "converters/engine_options.h"
#include "converters/html/html_placement.h"
#include "engines/npal/npal.h"
#include "foundation/document.h"
#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "foundation/platform.h"
#include "foundation/tracer.h"

#include <utility>

namespace NorvaFramework::Converters {

namespace {

constexpr int32_t kImageTypeBmp = 1;
constexpr int32_t kImageTypeTiff = 4;
constexpr int32_t kTargetFormatHtml = 5;

// Folds two settings into one engine code. Any navigation other than 1 or 2 gives 0 and the
// splitting is not looked at; 2 with splitting 2 gives 10.
int32_t ComposeNavigation(int32_t navigation, int32_t splitting)
{
    struct Code {
        int32_t navigation, splitting, code;
    };
    // The codes follow no formula, 1 with 2 being 3 but 1 with 4 being 2, so each pair is listed.
    static constexpr Code kCodes[] = {{1, 1, 1}, {1, 2, 3}, {1, 3, 5}, {1, 4, 2},  {1, 5, 4},
                                      {1, 6, 6}, {1, 7, 7}, {2, 1, 8}, {2, 2, 10}, {2, 4, 9}};
    if (navigation != 1 && navigation != 2) {
        return 0;
    }
    for (const Code& c : kCodes) {
        if (c.navigation == navigation && c.splitting == splitting) {
            return c.code;
        }
    }
    // Reached by a navigation of 1 or 2 with an unlisted splitting, such as 2 with 3. Convert
    // calls this while filling the options, so no source has been converted yet.
    throw invalid_operation("BadHtmlSplittingUsing");
}

std::wstring WithoutLeadingDot(std::wstring extension)
{
    if (!extension.empty() && extension.front() == L'.') {
        extension.erase(0, 1);
    }
    return extension;
}

// The engine's work folder of one source: removed with everything in it
// when the source is done, unless the result takes it over.
class WorkFolder {
public:
    WorkFolder() : m_path(CreateTemporaryFolder()) {}
    // Runs on a thrown "PathTooLong" as well, so a failed source leaves no folder. An empty path
    // means that none was made or that the result owns it now.
    ~WorkFolder()
    {
        if (!m_path.empty()) {
            npal_Directory_Delete(m_path.c_str(), true);
        }
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::wstring& Path() const { return m_path; }

    // The result deletes the page with the rest of the folder: files first,
    // then the folders below the deepest first, then the folder itself.
    void HandOver(Plumbing::ConversionResult& result, const std::wstring& page)
    {
        // The page itself is skipped because DoConversion has already added it as a temporary
        // result.
        for (const std::wstring& file : Platform::Directory::GetFiles(m_path, true)) {
            if (file != page) {
                result.AddTemporaryFile(file);
            }
        }
        const StringsArray folders = Platform::Directory::GetFolders(m_path, true);
        // Relies on the listing naming a parent before its subfolders: a, a/b is added as a/b, a.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            result.AddTemporaryFolder(*it);
        }
        result.AddTemporaryFolder(m_path);
        // Clearing the path is what passes ownership on; otherwise the destructor would delete the
        // page just reported. It comes last, so that an exception above still leaves the folder to
        // this object.
        m_path.clear();
    }

private:
    std::wstring m_path;
};

// Puts back what ConvertTo changed for its one conversion, however it ends.
class KeptPlacement {
public:
    // Must be built before ConvertTo changes a setting, since the initialisers read the values to
    // put back. The directory and extension are held as copies because the originals are
    // overwritten meanwhile.
    explicit KeptPlacement(PdfToHtmlConverter& converter, std::wstring& overrideExtension,
                           std::wstring& overrideFileName)
        : m_converter(converter), m_overrideExtension(overrideExtension), m_overrideFileName(overrideFileName),
          m_outputDirectory(converter.GetOutputDirectory()), m_extension(overrideExtension),
          m_overwriteMode(converter.GetOverwriteMode())
    {
    }
    ~KeptPlacement()
    {
        // The name is dropped, not restored, as it counts for one page only. The extension is put
        // back because DoConversion clears it together with the name.
        m_overrideFileName.clear();
        m_overrideExtension = m_extension;
        // An exception leaving a destructor would end the program, and the overwrite mode below
        // must still be restored.
        try {
            m_converter.SetOutputDirectory(m_outputDirectory);
        } catch (...) {
            // The directory was accepted once; a folder removed since is the
            // caller's to set again.
        }
        m_converter.SetOverwriteMode(m_overwriteMode);
    }
    KeptPlacement(const KeptPlacement&) = delete;
    KeptPlacement& operator=(const KeptPlacement&) = delete;

    uint32_t OverwriteMode() const { return m_overwriteMode; }

private:
    PdfToHtmlConverter& m_converter;
    std::wstring& m_overrideExtension;
    std::wstring& m_overrideFileName;
    std::wstring m_outputDirectory;
    std::wstring m_extension;
    uint32_t m_overwriteMode;
};

} // namespace

PdfToHtmlConverter::PdfToHtmlConverter()
{
    TraceText(5, L"PdfToHtmlConverter::PdfToHtmlConverter()");
    SetObjectType(ConverterType::PdfToHtml);
}

PdfToHtmlConverter::~PdfToHtmlConverter() = default;

void PdfToHtmlConverter::SetImages(int32_t value)
{
    m_imagesSet = true;
    m_images = value;
}

void PdfToHtmlConverter::SetImageType(int32_t value)
{
    if (value == kImageTypeBmp || value == kImageTypeTiff) {
        throw invalid_operation("InvalidImageType");
    }
    m_imageType = value;
}

std::wstring PdfToHtmlConverter::GetSourceFileExtension()
{
    static const std::wstring pdf = L"pdf";
    return pdf;
}

std::wstring PdfToHtmlConverter::GetOutputFileExtension()
{
    if (!m_overrideExtension.empty()) {
        return m_overrideExtension;
    }
    return GetExactMode() ? L"html" : L"htm";
}

void PdfToHtmlConverter::OverrideOutputFileName(const std::wstring& name)
{
    if (name.empty()) {
        m_overrideExtension.clear();
        m_overrideFileName.clear();
        return;
    }
    // With separators normalised, one search for the slash is enough. The test for ".." also
    // refuses a name like a..b.htm. A refused name throws before either member changes, so an
    // earlier choice stands.
    const std::wstring normalized = NormalizePathSeparators(name);
    if (normalized.find(L'/') != std::wstring::npos || normalized.find(L"..") != std::wstring::npos ||
        normalized == L".") {
        throw invalid_operation("InvalidOutputFileName");
    }
    const std::wstring extension = WithoutLeadingDot(GetExtension(normalized));
    if (!extension.empty()) {
        m_overrideExtension = extension;
        m_overrideFileName = normalized;
    } else {
        // The extension is fixed now, not at conversion: "report" becomes report.htm outside exact
        // mode, and switching the mode later does not alter it. An override extension still set
        // from before takes precedence.
        m_overrideFileName = normalized + L"." + GetOutputFileExtension();
    }
}

void PdfToHtmlConverter::Convert()
{
    TraceText(5, L"PdfToHtmlConverter::Convert()");
    ResetEngineOptions(m_engine);
    auto flag = [this](const wchar_t* key, bool value) { SetEngineOptionBool(m_engine, key, value); };
    auto number = [this](const wchar_t* key, int32_t value) { SetEngineOptionInt(m_engine, key, value); };
    number(L"converter.options.target.format", kTargetFormatHtml);
    number(L"converter.options.reconstruction.mode", 1);
    number(L"converter.options.headers.and.footers", GetHeaderAndFooterMode() == 2 ? 2 : 1);
    number(L"converter.options.footnotes", 2);
    number(L"converter.options.html.image.export", m_images);
    // Formats 2, 3 and 5 pass through; any other value, the default 0 included, is sent as 0.
    number(L"converter.options.html.image.format",
           m_imageType == 2 || m_imageType == 3 || m_imageType == 5 ? m_imageType : 0);
    number(L"converter.options.html.image.width.limit", GetWidthLimit());
    flag(L"converter.options.detect.lists", GetDetectLists());
    flag(L"converter.options.extracttables.detect.tiled.pages", GetDetectTiledPages());
    number(L"converter.options.html.compose.navigation",
           ComposeNavigation(GetHtmlNavigation(), GetHtmlSplittingUsing()));
    flag(L"converter.options.html.mode.exact", GetExactMode());
    // Exact mode sets several keys a second time, for instance footnotes from 2 to 0, so this
    // block has to stay after the general settings.
    if (GetExactMode()) {
        number(L"converter.options.reconstruction.mode", 0);
        flag(L"converter.options.expose.target.document.pagination", true);
        flag(L"converter.options.expose.source.document.pagination", true);
        flag(L"converter.options.detect.toc", true);
        number(L"converter.options.markup.annotation.conversion.type", 0);
        // An explicit choice wins even if it equals the default: SetImages(0) keeps 0 here, while
        // an untouched setting becomes 2.
        if (!m_imagesSet) {
            number(L"converter.options.html.image.export", 2);
        }
        number(L"converter.options.headers.and.footers", 0);
        number(L"converter.options.footnotes", 0);
    }
    PdfToOfficeDocumentConverter::Convert();
}

Plumbing::IConversionResultSmartPtr PdfToHtmlConverter::DoConversion(SourceFile source)
{
    const uint64_t database = source.GetDataBase();
    const std::wstring sourcePath = source.GetPath();
    // An open document is named after its file; one that has none yet
    // still needs a page name of its own, never the work folder's.
    std::wstring sourceName = GetFileName(sourcePath);
    if (sourceName.empty() && source.GetDocument()) {
        sourceName = GetFileName(source.GetDocument()->GetPath());
    }
    if (GetFileNameWithoutExtension(sourceName).empty()) {
        sourceName = L"document";
    }
    std::wstring targetName = ChangeExtension(sourceName, GetOutputFileExtension());
    if (!m_overrideFileName.empty()) {
        // Taking the name out means that of several sources only the first gets it; later ones are
        // named after themselves. It is used up even if this conversion fails below.
        targetName = std::exchange(m_overrideFileName, std::wstring());
        m_overrideExtension.clear();
    }
    const bool overwrite = GetOverwriteMode() == 1;
    const std::wstring& outputDirectory = GetOutputDirectory();
    // Checked before the engine runs, so a refused target costs no conversion.
    if (!outputDirectory.empty() && !overwrite &&
        npal_File_Exists(CombinePathChecked(outputDirectory, targetName).c_str()) != 0) {
        throw invalid_operation("FileAlreadyExists");
    }
    WorkFolder work;
    if (work.Path().empty()) {
        return std::make_shared<Plumbing::ConversionResult>(sourcePath,
                                                            static_cast<int32_t>(EngineStatusCode::IOError));
    }
    // The engine writes here even when an output directory is set, so a failed conversion puts no
    // partial page there.
    const std::wstring workTarget = CombinePathChecked(work.Path(), targetName);
    const std::wstring finalPath =
        outputDirectory.empty() ? workTarget : CombinePathChecked(outputDirectory, targetName);
    int32_t status = ConvertFile(m_engine, sourcePath, workTarget, database);
    if (status == static_cast<int32_t>(EngineStatusCode::IOError)) {
        bool tooLong = false;
        ConversionEngine().GetOptionBool(m_engine, L"converter.result.path.too.long", &tooLong);
        if (tooLong) {
            throw invalid_operation("PathTooLong");
        }
    }
    // Status 20 means converted with some pages left out, so its page is placed and reported like
    // a full success.
    const bool converted = status == 0 || status == 20;
    if (converted && npal_File_Exists(workTarget.c_str()) == 0) {
        // The engine answered success without writing the page.
        status = static_cast<int32_t>(EngineStatusCode::IOError);
    } else if (converted && !outputDirectory.empty() && !MoveHtmlOutput(workTarget, finalPath, overwrite)) {
        status = static_cast<int32_t>(EngineStatusCode::IOError);
    }
    auto result = std::make_shared<Plumbing::ConversionResult>(sourcePath, status);
    // Tests the status again instead of the flag, because a missing page or a failed move has
    // turned it into an I/O error since.
    if (status == 0 || status == 20) {
        result->AddResult(finalPath, outputDirectory.empty());
        if (outputDirectory.empty()) {
            work.HandOver(*result, finalPath);
        }
    }
    return result;
}

int32_t PdfToHtmlConverter::ConvertTo(const std::wstring& path, bool overwrite)
{
    const std::wstring full = ConvertToTarget(path);
    const std::wstring baseName = GetFileNameWithoutExtension(full);
    const std::wstring folder = GetDirectoryName(full);
    const std::wstring extension = WithoutLeadingDot(GetExtension(full));
    std::wstring produced;
    uint32_t keptOverwriteMode = 0;
    {
        // The inner block restores the caller's settings before the last move, which is why the
        // old overwrite mode is copied out.
        KeptPlacement kept(*this, m_overrideExtension, m_overrideFileName);
        keptOverwriteMode = kept.OverwriteMode();
        SetOverwriteMode(overwrite ? 1 : 0);
        SetOutputDirectory(folder);
        // Set before the file name, which reads it back through GetOutputFileExtension: target
        // a.html gives html even outside exact mode.
        m_overrideExtension = extension.empty() ? GetOutputFileExtension() : extension;
        m_overrideFileName = baseName + L"." + GetOutputFileExtension();
        Convert();
        Plumbing::IConversionResultsCollection& results = GetResults();
        if (results.size() != 1 || !results.front()) {
            throw invalid_operation("ResultsFilesMustBeOne");
        }
        const int32_t status = results.front()->GetStatus();
        // Status 20 returns here too, with the page already moved into the target's folder by
        // DoConversion.
        if (status != 0) {
            return status;
        }
        const StringsArray& paths = results.front()->GetPaths();
        if (paths.size() != 1) {
            throw invalid_operation("ResultsFilesMustBeOne");
        }
        produced = GetFullPath(paths.front());
    }
    // The extension is the produced page's, so target out/report ends as out/report.htm by
    // default.
    const std::wstring finalPath = CombinePathChecked(folder, baseName + GetExtension(produced));
    if (!MoveHtmlOutput(produced, finalPath, keptOverwriteMode == 1)) {
        return static_cast<int32_t>(EngineStatusCode::IOError);
    }
    return 0;
}

int32_t PdfToHtmlConverter::Convert(const std::wstring& source, const std::wstring& target)
{
    return Convert(source, target, false);
}

int32_t PdfToHtmlConverter::Convert(const std::wstring& source, const std::wstring& target, bool overwrite)
{
    // A new converter has default settings, so no other converter's choices apply.
    PdfToHtmlConverter converter;
    converter.AddSourceFile(source);
    return converter.PdfToHtmlConverter::ConvertTo(target, overwrite);
}

void PdfToHtmlConverter::RebaseHtml(const std::wstring& path, const std::wstring& oldName, const std::wstring& newName)
{
    // The qualifier is needed: the bare name would find this member again and recurse without end.
    Converters::RebaseHtml(path, oldName, newName);
}

uint32_t PdfToHtmlConverter::CalcMemorySize()
{
    return PdfToOfficeDocumentConverter::CalcMemorySize() + sizeof(PdfToHtmlConverter) -
           sizeof(PdfToOfficeDocumentConverter);
}

} // namespace NorvaFramework::Converters
