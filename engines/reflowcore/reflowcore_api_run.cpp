// One conversion run: open the file, read the selected pages with the
// options of the converter, report progress and warnings, keep within the
// bounds on hostile input, then hand the pages to the analysis or collect
// their images, and write the target.
#include "engines/reflowcore/reflowcore_api_internal.h"

#include "engines/npal/npal.h"
#include "engines/reflowcore/analysis/layout_analysis.h"
#include "engines/reflowcore/page_range.h"
#include "engines/reflowcore/source/pdf_source_ocr.h"
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <set>
#include <string_view>
#include <utility>

namespace reflowcore::api {
namespace {

// The engine has no status of its own for a stopped run, so cancelling shares the value of Fail.
constexpr int32_t kCancelled = static_cast<int32_t>(EngineStatusCode::Fail);
// How far into a file the "%PDF-" header may stand (readers accept some
// leading bytes).
constexpr std::streamsize kHeaderWindow = 1024;
constexpr const wchar_t* kSymbolicFontWarning = L"converter.warning.symbolic.font";

// A short file ends the read early, so gcount limits the search to the bytes that arrived. A file
// that cannot be opened yields 0 bytes and so has no header. The five characters must lie wholly
// within the window: a header at offset 1019 is found, one at 1020 is not.
bool HasPdfHeader(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(NativePath(path)), std::ios::binary);
    char head[kHeaderWindow];
    in.read(head, kHeaderWindow);
    return std::string_view(head, static_cast<std::size_t>(in.gcount())).find("%PDF-") != std::string_view::npos;
}

// Statuses a caller can act on pass through unchanged, and the two input/output errors become
// kFileNotOpened. The rest count as a damaged file, including statuses the reader may gain later.
int32_t FileStatusOfOpen(EngineStatus status)
{
    switch (status) {
    case EngineStatusCode::Success:
    case EngineStatusCode::WrongPassword:
    case EngineStatusCode::UnavailableAction:
    case EngineStatusCode::NotEnoughMemory:
        return static_cast<int32_t>(status);
    case EngineStatusCode::IOError:
    case EngineStatusCode::IOFileLocked:
        return kFileNotOpened;
    default:
        return static_cast<int32_t>(EngineStatusCode::BadData);
    }
}

// An empty function is the normal state and sends OpenSource to PdfSource::Open.
SourceOpener& Opener()
{
    static SourceOpener opener;
    return opener;
}

// Missing files and files that are no PDF at all are told apart here, so
// that the reader's BadData means a damaged PDF.
int32_t OpenSource(const OptionStore& options, const std::wstring& path, uint64_t database,
                   std::unique_ptr<PdfSource>& source)
{
    // A database wins over everything else: the path, the password and a replaced opener are not
    // looked at.
    if (database != 0)
        return FileStatusOfOpen(PdfSource::OpenDatabase(database, source));
    // A replaced opener gets the path before the checks on disk, so it can serve paths that do not
    // exist as files.
    if (Opener())
        return FileStatusOfOpen(Opener()(path, options.GetString(keys::kPassword, L""), source));
    // With an error_code, is_regular_file answers false for a missing or unreachable path instead
    // of throwing.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::path(NativePath(path)), error) ||
        !HasPdfHeader(path))
        return kFileNotOpened;
    return FileStatusOfOpen(PdfSource::Open(path, options.GetString(keys::kPassword, L""), source));
}

// The second argument of each getter is the value used when the key is not set, so a store that
// never went through SetDefaults still gives usable options.
ReadOptions ReadOptionsOf(const OptionStore& options, bool wantImages)
{
    ReadOptions read;
    read.keepInvisibleText = options.GetBool(keys::kKeepInvisibleText, false);
    read.useOcr = options.GetInt(keys::kUseOcr, 0);
    read.ocrLanguage = options.GetString(keys::kOcrLanguage, L"");
    // "au" asks the OCR engine to choose; ours reads English then.
    if (read.ocrLanguage == L"au")
        read.ocrLanguage.clear();
    read.autoRotate = options.GetBool(keys::kPageAutoRotation, true);
    read.wantImages = wantImages;
    return read;
}

// Cuts what a hostile page holds past the bounds; true when it cut.
bool KeepWithinBounds(PageContent& page)
{
    // Starts from the reader's own mark, so a page it had already cut counts as cut even when it
    // is within the bounds here.
    bool cut = page.cut;
    if (page.words.size() > static_cast<std::size_t>(kMaxWordsPerPage)) {
        page.words.resize(kMaxWordsPerPage);
        cut = true;
    }
    if (page.paths.size() > static_cast<std::size_t>(kMaxPathsPerPage)) {
        page.paths.resize(kMaxPathsPerPage);
        cut = true;
    }
    const std::size_t images = page.images.size();
    std::erase_if(page.images, [](const SourceImage& image) {
        // Multiplied in 64 bits, because 70000 by 70000 pixels is 4,900,000,000, which would
        // overflow int32_t and could slip under the bound.
        return int64_t(image.pixelWidth) * image.pixelHeight > kMaxImagePixels;
    });
    return cut || page.images.size() != images;
}

bool UsesSymbolicFont(const PageContent& page)
{
    return std::any_of(page.words.begin(), page.words.end(), [](const SourceWord& word) { return word.symbolic; });
}

// Handles one file: ReadPages opens the source, and Facts may be called only after that has
// succeeded, since m_source is null until then. BuildDocument and CollectImages each make a new
// Run and differ in what their visitor does with a page.
class Run {
public:
    Run(const ReflowConverter& converter, bool wantImages)
        : m_converter(converter), m_readOptions(ReadOptionsOf(converter.options, wantImages))
    {
    }

    // Calls `visit` with each page read, in the order of the page range;
    // the file's status.
    template <class Visit>
    int32_t ReadPages(const std::wstring& path, uint64_t database, Visit visit)
    {
        // Tested before the file is opened, so a language that cannot be read is reported even for
        // a path that does not exist.
        if (!OcrLanguageRefusal(m_converter.options).empty())
            return static_cast<int32_t>(EngineStatusCode::UnavailableAction);
        const int32_t opened = OpenSource(m_converter.options, path, database, m_source);
        if (opened != 0)
            return opened;
        // The page range is resolved against the limited count, so it cannot select a page beyond
        // kMaxPages.
        const int32_t pageCount = std::min(m_source->Facts().pageCount, kMaxPages);
        PageSelection selection;
        if (!SelectPages(m_converter.options.GetString(keys::kPageRange, L"all"), pageCount, selection))
            return static_cast<int32_t>(EngineStatusCode::BadData);
        // A document longer than kMaxPages is reported as partial whichever pages were asked for.
        // An empty selection is not an error: the loop does nothing and the file ends as
        // kPagesLeftOut.
        bool leftOut = m_source->Facts().pageCount > kMaxPages || selection.pages.empty();
        const auto maximum = static_cast<uint32_t>(selection.pages.size());
        // The reader hears of the whole selection before the first ReadPage, with the same options
        // each page is then read with.
        m_source->Plan(selection.pages, m_readOptions);
        uint32_t done = 0;
        for (const int32_t index : selection.pages) {
            PageContent page;
            if (m_source->ReadPage(index, m_readOptions, page) == EngineStatusCode::Success) {
                // The |= evaluates its right side even when leftOut is already true. Written with
                // ||, the trimming would be skipped for the pages after the first one left out,
                // and the visitor would receive them uncut.
                leftOut |= KeepWithinBounds(page);
                WarnOnce(page);
                visit(page);
            } else {
                // A page that cannot be read is skipped without a visit and the run goes on, so
                // one bad page costs only itself.
                leftOut = true;
            }
            // Pages that failed count as done too, so progress reaches the maximum. A stop request
            // after the last page still makes the file cancelled.
            if (!Progress(++done, maximum))
                return kCancelled;
        }
        return leftOut ? kPagesLeftOut : 0;
    }

    const SourceFacts& Facts() const { return m_source->Facts(); }
    const OptionStore& Options() const { return m_converter.options; }

private:
    // Counts selected pages, not page numbers: with pages 5, 8 and 9 selected, the second call
    // says "Page 2 of 3". The text lives only until the callback returns.
    bool Progress(uint32_t done, uint32_t maximum) const
    {
        if (m_converter.progress == nullptr)
            return true;
        const std::wstring text = L"Page " + std::to_wstring(done) + L" of " + std::to_wstring(maximum);
        return m_converter.progress(done, maximum, 0, text.c_str(), m_converter.userData) != 0;
    }

    void WarnOnce(const PageContent& page)
    {
        // The cheap tests come first, so the words of a page are searched only while a warning
        // could still be given.
        if (m_warnedSymbolic || m_converter.warning == nullptr || !UsesSymbolicFont(page))
            return;
        int32_t level = 0;
        PdfConverterGetWarningLevel(&level);
        // Set whatever the level is, so a level raised during the run brings no late warning. The
        // flag belongs to the Run, so the next file can warn again.
        m_warnedSymbolic = true;
        if (level > 0)
            m_converter.warning(kSymbolicFontWarning, m_converter.userData);
    }

    // A copy: a callback that sets options or attaches others changes the
    // next run, not the pages of this one.
    const ReflowConverter m_converter;
    ReadOptions m_readOptions;
    std::unique_ptr<PdfSource> m_source;
    bool m_warnedSymbolic = false;
};

// Nothing thrown inside a stage leaves the flat call: memory running out
// is its own status, anything else is taken for input the stage could not
// cope with.
template <class Work>
int32_t Guarded(Work work)
{
    // The order of the handlers matters: catch (...) would also take std::bad_alloc, so it must
    // stand last.
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return static_cast<int32_t>(EngineStatusCode::NotEnoughMemory);
    } catch (...) {
        return static_cast<int32_t>(EngineStatusCode::BadData);
    }
}

// Apart from a refused action and lack of memory, each failure becomes IOError, the status for a
// target that could not be written.
int32_t FileStatusOfWrite(EngineStatus status)
{
    switch (status) {
    case EngineStatusCode::Success:
    case EngineStatusCode::UnavailableAction:
    case EngineStatusCode::NotEnoughMemory:
        return static_cast<int32_t>(status);
    default:
        return static_cast<int32_t>(EngineStatusCode::IOError);
    }
}

EngineStatus WriteFormat(const Document& document, const DocumentSource& source, const std::wstring& target,
                         OptionStore& options)
{
    // The tagging mode is tested first and overrides "target.format".
    if (options.GetInt(keys::kConvertMode, 0) == kConvertModeCreateTags)
        return WriteTaggedPdf(document, source, target, options);
    // The option can hold any integer a caller stored. A number without a writer ends in the
    // default branch as UnavailableAction.
    switch (static_cast<TargetFormat>(options.GetInt(keys::kTargetFormat, int32_t(TargetFormat::Docx)))) {
    case TargetFormat::Docx:
        return WriteDocx(document, target, options);
    case TargetFormat::Text:
        return WriteText(document, target, options);
    case TargetFormat::Json:
        return WriteJson(document, target, options);
    case TargetFormat::Html: {
        const EngineStatus status = WriteHtml(document, target, options);
        const std::wstring companion = norva::pal::ToUCS2(CompanionFolderOf(target).folder, norva::pal::kUtf8CodePage);
        // Set after each HTML file, so a success clears what an earlier failure left. The folder
        // beside the target is tested as well, because its path can be too long when the target's
        // is not. Other formats leave the option alone.
        options.Set(keys::kResultPathTooLong,
                    status == EngineStatusCode::IOError && (PathTooLong(target) || PathTooLong(companion)));
        return status;
    }
    case TargetFormat::Rtf:
        return WriteRtf(document, target, options);
    case TargetFormat::Doc:
        return WriteDoc(document, target, options);
    case TargetFormat::WordXml:
        return WriteWordXml(document, target, options);
    case TargetFormat::Xls:
        return WriteXls(document, target, options);
    case TargetFormat::Xlsx:
        return WriteXlsx(document, target, options);
    case TargetFormat::Data:
        return WriteTables(document, target, options);
    case TargetFormat::Pptx:
        return WritePptx(document, target, options);
    default:
        return EngineStatusCode::UnavailableAction;
    }
}

} // namespace

void SetSourceOpener(SourceOpener opener)
{
    Opener() = std::move(opener);
}

bool FormatShowsImages(const OptionStore& options)
{
    // Compared as integers, so a format number that is not known counts as showing images.
    return options.GetInt(keys::kTargetFormat, int32_t(TargetFormat::Docx)) != int32_t(TargetFormat::Text);
}

std::wstring OcrLanguageRefusal(const OptionStore& options)
{
    const ReadOptions read = ReadOptionsOf(options, false);
    // With recognition off the language does not matter, and a bad one is no reason to refuse the
    // file.
    if (read.useOcr == 0)
        return {};
    // ReadOptionsOf has already turned "au" into an empty language, so the check sees the same
    // value the reader will get.
    const std::string reason = source::OcrReader::Refusal(norva::pal::ToUTF8(read.ocrLanguage));
    return norva::pal::ToUCS2(reason, norva::pal::kUtf8CodePage);
}

int32_t BuildDocument(const ReflowConverter& converter, const std::wstring& path, uint64_t database, bool wantImages,
                      Document& document)
{
    return Guarded([&] {
        Run run(converter, wantImages);
        // Takes the run's copy of the options, so pages are analysed with the settings they were
        // read with, even if a callback changes the converter meanwhile.
        DocumentBuilder builder(run.Options());
        const int32_t status = run.ReadPages(path, database, [&](const PageContent& page) { builder.AddPage(page); });
        // A cancelled or failed run drops the pages gathered so far and leaves `document` as the
        // caller passed it.
        if (Converted(status))
            document = builder.Finish(run.Facts());
        return status;
    });
}

int32_t CollectImages(const ReflowConverter& converter, const std::wstring& path, uint64_t database, Document& document)
{
    return Guarded([&] {
        Run run(converter, true);
        std::set<std::pair<int32_t, int32_t>> seen;
        return run.ReadPages(path, database, [&](PageContent& page) {
            for (SourceImage& source : page.images) {
                // Object number 0 means there is no identity to compare, so such images are all
                // kept. Others are known by number and generation: object 12 drawn on two pages is
                // taken once, with the position from the first page read.
                const bool shared = source.objectNumber != 0;
                // Masks and images without encoded data are skipped before their number is
                // recorded in `seen`.
                if (source.isMask || source.encoded.empty() ||
                    (shared && !seen.emplace(source.objectNumber, source.generation).second))
                    continue;
                Image& image = document.images.emplace_back();
                image.page = page.index;
                image.bounds = source.box;
                image.width = source.box.Width();
                image.height = source.box.Height();
                image.pixelWidth = source.pixelWidth;
                image.pixelHeight = source.pixelHeight;
                // Format and data are moved rather than copied. This is allowed because the page
                // belongs to ReadPages and is dropped once the visitor returns.
                image.format = std::move(source.format);
                image.data = std::move(source.encoded);
                image.sourceObject = source.objectNumber;
            }
        });
    });
}

int32_t WriteImageFiles(const Document& document, const std::wstring& target, int32_t imageType,
                        const OptionStore& options)
{
    return Guarded([&] { return FileStatusOfWrite(WriteImages(document, target, imageType, options)); });
}

int32_t WriteTableFiles(const Document& document, const std::wstring& target, const OptionStore& options)
{
    // The workbook formats (the Excel converter's) write one workbook at the
    // target; any other format the table files of "data.format".
    return Guarded([&] {
        // A converter with default options has Docx here, which is not a workbook format, so it
        // takes the default branch and writes table files.
        switch (options.GetInt(keys::kTargetFormat, int32_t(TargetFormat::Data))) {
        case int32_t(TargetFormat::Xls):
            return FileStatusOfWrite(WriteXls(document, target, options));
        case int32_t(TargetFormat::Xlsx):
            return FileStatusOfWrite(WriteXlsx(document, target, options));
        default:
            return FileStatusOfWrite(WriteTables(document, target, options));
        }
    });
}

int32_t WriteTarget(const Document& document, const DocumentSource& source, const std::wstring& target,
                    OptionStore& options)
{
    // The guard turns a writer's exception into a status, so the clean-up below also runs when a
    // writer throws halfway.
    const int32_t status = Guarded([&] { return FileStatusOfWrite(WriteFormat(document, source, target, options)); });
    if (status != 0) {
        std::error_code error;
        const std::filesystem::path native(NativePath(target));
        // Restricted to regular files, so a target path that names a folder is left alone. The
        // error_code forms do not throw, and a removal that fails leaves the write status as the
        // answer.
        if (std::filesystem::is_regular_file(native, error))
            std::filesystem::remove(native, error);
    }
    return status;
}

} // namespace reflowcore::api
