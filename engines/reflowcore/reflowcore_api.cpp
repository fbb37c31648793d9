// The converter handles: their options with the engine's defaults, the
// selected areas, the callbacks, and the conversions run with them. Each
// call checks its handle against the set of live handles before it touches
// it, so a closed or foreign handle is BadData, never a dereference.
#include "engines/reflowcore/reflowcore_api_internal.h"

#include "engines/reflowcore/page_range.h"

#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>

using reflowcore::OptionStore;
namespace keys = reflowcore::keys;

namespace {

// Answers a dead handle or an unusable argument, and is also the status a file starts with in
// ForEachFile until its conversion has run.
constexpr EngineStatus kBadData = EngineStatusCode::BadData;

// The lock guards the set, not the converters in it. Handles are stored as plain addresses, so
// looking one up never reads the memory it points to.
struct LiveConverters {
    std::mutex lock;
    std::unordered_set<const ReflowConverter*> handles;
};

LiveConverters& Live()
{
    // Built on the first call, which the language makes thread-safe, so no initialisation order
    // between source files matters.
    static LiveConverters live;
    return live;
}

// A bare engine call converts as the Word converter's defaults ask: DOCX,
// every detection on, headers and footers and footnotes as that converter
// sends them, no OCR (a run that wants it says so).
void SetDefaults(OptionStore& options)
{
    // The selected areas are emptied by a call of their own, so PdfConverterResetOptions drops the
    // caller's rectangles together with the option values.
    options.Clear();
    options.selection.clear();
    // The Word converter's ten flags (four of them no stage reads yet), the
    // common run's detect.language and the reader's auto-rotation.
    for (const wchar_t* key :
         {keys::kDetectLists, keys::kDetectStyles, keys::kDetectTables, keys::kDetectToc, keys::kRtl,
          keys::kMergeParagraphIndents, L"converter.options.detect.tagged.tables",
          L"converter.options.extracttables.detect.tiled.pages", L"converter.options.char.spacing",
          L"converter.options.average.character.scaling", keys::kDetectLanguage, keys::kPageAutoRotation})
        options.Set(key, true);
    // These are stored as false rather than left out, because GetOption answers Fail for a key
    // that has no value. A caller can therefore read the two result keys even before the first
    // conversion.
    for (const wchar_t* key :
         {keys::kDetectSoftHyphens, keys::kKeepLineBreaks, keys::kKeepInvisibleText, keys::kKeepBackgroundColorText,
          keys::kGraphicsToImage, keys::kHtmlModeExact, keys::kSourcePagination, keys::kTargetPagination,
          keys::kResultPathTooLong, keys::kResultOcrLanguageUnavailable})
        options.Set(key, false);
    // Enumerators are stored as int32_t, one of the three types an option value can have, and cast
    // back to TargetFormat when the writer is chosen.
    options.Set(keys::kTargetFormat, int32_t(reflowcore::TargetFormat::Docx));
    options.Set(keys::kConvertMode, 0);
    options.Set(keys::kReconstructionMode, 0);
    options.Set(keys::kImageAnchoring, 1);
    options.Set(keys::kMarkupAnnotations, 1);
    options.Set(keys::kHeadersAndFooters, 0);
    options.Set(keys::kFootnotes, 1);
    options.Set(keys::kUseOcr, 0);
    // Stored as text, so the Bool and Int getters answer Fail for this key.
    options.Set(keys::kPageRange, std::wstring(L"all"));
}

// Only a caller's log gets option lines, and only for values that are
// loggable: the password never reaches it.
void LogOption(const wchar_t* key, const std::wstring& value)
{
    // A Bool option set to true gives a line such as "SetOption <key>=true". The result of the log
    // call is dropped, so a log that cannot be written does not make setting the option fail.
    std::wstring line = L"SetOption ";
    line += key;
    line += L'=';
    line += value;
    PdfConverterWriteLogFile(line.c_str());
}

// Runs `work` on a live converter; BadData for any other handle. Storing
// an option or a path can run out of memory, which stays inside.
template <class Work>
EngineStatus WithConverter(PDFCONVERTERHANDLE converter, Work work)
{
    // Liveness is tested before the reference is formed, since `work` receives *converter and uses
    // it without further checks.
    if (!reflowcore::api::IsLiveConverter(converter))
        return kBadData;
    try {
        return work(*converter);
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    }
}

// Null and empty keys are both refused, and the null test has to come first because the second
// test reads key[0].
bool IsKey(const wchar_t* key)
{
    return key != nullptr && key[0] != 0;
}

// One overload for each option type lets SetOption log without knowing which it has. Without this
// one a bool would convert to int32_t and be logged as 1 or 0.
std::wstring LoggedText(bool value)
{
    return value ? L"true" : L"false";
}
std::wstring LoggedText(int32_t value)
{
    return std::to_wstring(value);
}
std::wstring LoggedText(const std::wstring& value)
{
    return value;
}

// The order is key, handle, value, then store and log, so a refused value neither changes the
// options nor leaves a log line. The key is not compared with the known ones: an unfamiliar key is
// stored like the others.
template <class T>
EngineStatus SetOption(PDFCONVERTERHANDLE converter, const wchar_t* key, const T& value, bool loggable)
{
    if (!IsKey(key))
        return kBadData;
    return WithConverter(converter, [&](ReflowConverter& c) {
        // A page range the run could not read is refused now, where the
        // caller learns which call was wrong.
        if constexpr (std::is_same_v<T, std::wstring>) {
            // The type test is made at compile time, so the Bool and Int setters do not run this
            // check even when they are given the page range key.
            if (std::wstring_view(key) == keys::kPageRange && !reflowcore::IsPageRangeText(value))
                return kBadData;
        }
        c.options.Set(key, value);
        if (loggable)
            LogOption(key, LoggedText(value));
        return EngineStatusCode::Success;
    });
}

// Bool and integer options can be read through either getter: a stored true reads as 1, and a
// stored 7 reads as true. A missing key or a text value is Fail and leaves *value as it was.
template <class T>
EngineStatus GetOption(PDFCONVERTERHANDLE converter, const wchar_t* key, T* value)
{
    if (!IsKey(key) || value == nullptr)
        return kBadData;
    return WithConverter(converter, [&](ReflowConverter& c) {
        const OptionStore::Value* stored = c.options.Find(key);
        if (stored == nullptr || std::holds_alternative<std::wstring>(*stored))
            return EngineStatusCode::Fail;
        *value = static_cast<T>(std::holds_alternative<bool>(*stored) ? std::get<bool>(*stored)
                                                                      : std::get<int32_t>(*stored));
        return EngineStatusCode::Success;
    });
}

// The per-file loop of the three conversions: every status pointer that is
// given receives its file's status; the call succeeds once the arrays are
// sound.
template <class ConvertOne>
EngineStatus ForEachFile(PDFCONVERTERHANDLE converter, int32_t count, const wchar_t* const* sources,
                         const wchar_t* const* targets, const uint64_t* databases, int32_t* const* statuses,
                         ConvertOne convertOne)
{
    // A count of 0 is sound even with null arrays. `databases` is left out of the test because a
    // null array means that all the files are read from their paths.
    if (count < 0 || (count > 0 && (sources == nullptr || targets == nullptr || statuses == nullptr)))
        return kBadData;
    return WithConverter(converter, [&](ReflowConverter& c) {
        // Worked out once for the whole call and kept as an option, so the caller can ask
        // afterwards why files failed. The loop still runs: the refusal of each file comes from
        // Run::ReadPages, which makes the same test and returns UnavailableAction.
        const std::wstring refusal = reflowcore::api::OcrLanguageRefusal(c.options);
        c.options.Set(keys::kResultOcrLanguageUnavailable, !refusal.empty());
        if (!refusal.empty())
            PdfConverterWriteLogFile((L"OCR: " + refusal).c_str());
        for (int32_t i = 0; i < count; ++i) {
            const uint64_t database = databases == nullptr ? 0 : databases[i];
            int32_t status = kBadData;
            // A file needs a target and either a path or a database. When it lacks these it keeps
            // BadData and the loop goes on, so one bad entry does not stop the files after it.
            // With a database the source may be null and is passed on as an empty path.
            if (targets[i] != nullptr && (sources[i] != nullptr || database != 0))
                status = convertOne(c, sources[i] == nullptr ? std::wstring() : std::wstring(sources[i]), database,
                                    std::wstring(targets[i]));
            if (statuses[i] != nullptr)
                *statuses[i] = status;
        }
        return EngineStatusCode::Success;
    });
}

} // namespace

namespace reflowcore::api {

bool IsLiveConverter(const ReflowConverter* converter)
{
    if (converter == nullptr)
        return false;
    // The mutex is not recursive, so this must not be called by code that already holds
    // Live().lock.
    std::lock_guard<std::mutex> guard(Live().lock);
    return Live().handles.count(converter) != 0;
}

} // namespace reflowcore::api

EngineStatus PdfConverterCreate(PDFCONVERTERHANDLE* converter)
{
    if (converter == nullptr)
        return kBadData;
    *converter = nullptr;
    auto* made = new (std::nothrow) ReflowConverter;
    if (made == nullptr)
        return EngineStatusCode::NotEnoughMemory;
    // The options are filled before the handle enters the live set, so no lookup can find a
    // converter without its defaults.
    SetDefaults(made->options);
    {
        std::lock_guard<std::mutex> guard(Live().lock);
        Live().handles.insert(made);
    }
    *converter = made;
    return EngineStatusCode::Success;
}

EngineStatus PdfConverterClose(PDFCONVERTERHANDLE converter)
{
    {
        std::lock_guard<std::mutex> guard(Live().lock);
        // The erase is both the test and the removal, in one step under the lock. When two threads
        // close the same handle, one erase returns 1 and the other 0, so the converter is deleted
        // once.
        if (converter == nullptr || Live().handles.erase(converter) == 0)
            return kBadData;
    }
    // Deleted after it has left the set. In the other order the allocator could hand the same
    // address to a new converter, whose entry this erase would then remove.
    delete converter;
    return EngineStatusCode::Success;
}

EngineStatus PdfConverterResetOptions(PDFCONVERTERHANDLE converter)
{
    // The callbacks and their user data are not options and stay attached.
    return WithConverter(converter, [](ReflowConverter& c) {
        SetDefaults(c.options);
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfConverterSetOptionBool(PDFCONVERTERHANDLE converter, const wchar_t* key, bool value)
{
    return SetOption(converter, key, value, true);
}

EngineStatus PdfConverterSetOptionInt(PDFCONVERTERHANDLE converter, const wchar_t* key, int32_t value)
{
    return SetOption(converter, key, value, true);
}

EngineStatus PdfConverterSetOptionString(PDFCONVERTERHANDLE converter, const wchar_t* key, const wchar_t* value,
                                         int32_t loggable)
{
    // The text is copied here, before WithConverter and its own handler are entered, so running
    // out of memory at this point needs a handler too. A null value is stored as an empty string.
    try {
        return SetOption(converter, key, std::wstring(value == nullptr ? L"" : value), loggable != 0);
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    }
}

EngineStatus PdfConverterGetOptionBool(PDFCONVERTERHANDLE converter, const wchar_t* key, bool* value)
{
    return GetOption(converter, key, value);
}

EngineStatus PdfConverterGetOptionInt(PDFCONVERTERHANDLE converter, const wchar_t* key, int32_t* value)
{
    return GetOption(converter, key, value);
}

EngineStatus PdfConverterClearSelectionRectangles(PDFCONVERTERHANDLE converter)
{
    return WithConverter(converter, [](ReflowConverter& c) {
        c.options.selection.clear();
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfConverterAddSelectionRectangle(PDFCONVERTERHANDLE converter, int32_t page, int32_t x, int32_t y,
                                               int32_t width, int32_t height)
{
    // Pages count from 1 and an area must have a positive size, while x and y are taken as given,
    // negative values included.
    if (page < 1 || width <= 0 || height <= 0)
        return kBadData;
    return WithConverter(converter, [&](ReflowConverter& c) {
        c.options.selection.push_back({page, x, y, width, height});
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfConverterAttachProgressCallback(PDFCONVERTERHANDLE converter, PdfConverterProgressCallback progress,
                                                PdfConverterWarningCallback warning, void* userData)
{
    // The three fields are replaced together, so a second call takes over from the first and does
    // not add to it. Either callback may be null, and Run then skips it.
    return WithConverter(converter, [&](ReflowConverter& c) {
        c.progress = progress;
        c.warning = warning;
        c.userData = userData;
        return EngineStatusCode::Success;
    });
}

EngineStatus PdfConverterDetachProgressCallback(PDFCONVERTERHANDLE converter)
{
    return PdfConverterAttachProgressCallback(converter, nullptr, nullptr, nullptr);
}

EngineStatus PdfConverterConvertEx(PDFCONVERTERHANDLE converter, int32_t count, const wchar_t* const* sources,
                                   const wchar_t* const* targets, const uint64_t* databases, int32_t* const* statuses)
{
    // The build status decides whether the writer runs. A build of 20 and a write of 0 give 20, a
    // build of 20 and a failed write of 6 give 6, and a build of 31 is returned with no target
    // written.
    return ForEachFile(
        converter, count, sources, targets, databases, statuses,
        [](ReflowConverter& c, const std::wstring& source, uint64_t database, const std::wstring& target) {
            reflowcore::Document document;
            return reflowcore::api::ThenWrite(
                reflowcore::api::BuildDocument(c, source, database, reflowcore::api::FormatShowsImages(c.options),
                                               document),
                [&] {
                    return reflowcore::api::WriteTarget(document, reflowcore::DocumentSource{source, database}, target,
                                                        c.options);
                });
        });
}

EngineStatus PdfConverterExtractTablesEx(PDFCONVERTERHANDLE converter, int32_t count, const wchar_t* const* sources,
                                         const wchar_t* const* targets, const uint64_t* databases,
                                         int32_t* const* statuses)
{
    // The reader is told not to want images, whatever the target format, since this path goes on
    // to write tables.
    return ForEachFile(
        converter, count, sources, targets, databases, statuses,
        [](ReflowConverter& c, const std::wstring& source, uint64_t database, const std::wstring& target) {
            reflowcore::Document document;
            return reflowcore::api::ThenWrite(
                reflowcore::api::BuildDocument(c, source, database, false, document),
                [&] { return reflowcore::api::WriteTableFiles(document, target, c.options); });
        });
}

EngineStatus PdfConverterExtractImagesEx(PDFCONVERTERHANDLE converter, int32_t count, const wchar_t* const* sources,
                                         const wchar_t* const* targets, const uint64_t* databases, int32_t imageType,
                                         int32_t /*imageTypeAgain*/, int32_t* const* statuses)
{
    // Checked before the loop, so a wrong type is the result of the call itself and no file status
    // is touched.
    if (imageType < 0 || imageType > 5)
        return kBadData;
    return ForEachFile(
        converter, count, sources, targets, databases, statuses,
        [imageType](ReflowConverter& c, const std::wstring& source, uint64_t database, const std::wstring& target) {
            reflowcore::Document document;
            return reflowcore::api::ThenWrite(reflowcore::api::CollectImages(c, source, database, document), [&] {
                return reflowcore::api::WriteImageFiles(document, target, imageType, c.options);
            });
        });
}

EngineStatus PdfConverterIsWordInstalled(PDFCONVERTERHANDLE converter, int32_t* installed)
{
    if (installed == nullptr)
        return kBadData;
    // The answer is fixed, but the handle is still checked: a closed one gives BadData and leaves
    // *installed unchanged.
    return WithConverter(converter, [&](ReflowConverter&) {
        *installed = 0;
        return EngineStatusCode::Success;
    });
}
