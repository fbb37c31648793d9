// The conversion engine's flat functions called directly: handles that are
// checked, options with their defaults, the statuses of conversions, the
// progress and cancel protocol, image extraction and document models.
// Results are asserted as statuses, files and callbacks, not as content,
// so that they hold for every stage behind the flat layer.
#include "engines/pdfvault/pdfvault.h"
#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/reflowcore.h"

#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exercises the flat functions against corpus files and a scratch folder. Converter owns one
// handle for a scope, Recorder is the user pointer behind the callbacks, and the ReflowFiles
// fixture joins the two: a test sets options, converts, then looks at the target and at
// recorder.calls. Two results must be kept apart: the function's return value tells whether the
// call was accepted, while the status written through a pointer tells how one file fared. Options
// stay on the handle and calls pile up in the recorder until a test changes or clears them.
constexpr int32_t kUnavailable = 4;

// The reader and the writers come as separate stages; until one is built,
// a conversion that needs it reports UnavailableAction and the test has
// nothing to check.
#define SKIP_WITHOUT_STAGE(status)                                                                                     \
    if ((status) == kUnavailable)                                                                                      \
    GTEST_SKIP() << "a stage of the conversion is not built yet"

std::wstring Corpus(const std::string& relative)
{
    return (fs::path(NF_CORPUS_DIR) / relative).wstring();
}

// The progress tests count on exactly four pages: 4 callbacks for the whole file, 2 for the range
// "even", and no page at all in "9-".
const std::string kFourPages = "sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf";
const std::string kWithImage = "sample-files/003-pdflatex-image/pdflatex-image.pdf";
const std::string kEncrypted = "sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf";

// The string comes back by value, so a pointer from c_str() on the result is good only to the end
// of that full expression. Tests that store the pointer in an array keep the string in a named
// variable first.
std::wstring Wide(const fs::path& path)
{
    return path.wstring();
}

// Copying is deleted because two copies would close the same handle, and a second close is
// answered with 5.
class Converter {
public:
    // EXPECT and not ASSERT: a fatal assertion returns from the function, which GoogleTest cannot
    // do in a constructor.
    Converter() { EXPECT_EQ(PdfConverterCreate(&handle), 0u); }
    ~Converter() { PdfConverterClose(handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    void Format(reflowcore::TargetFormat format)
    {
        // A failed ASSERT leaves only this method. The calling test runs on and converts with the
        // format set before.
        ASSERT_EQ(PdfConverterSetOptionInt(handle, reflowcore::keys::kTargetFormat, int32_t(format)), 0u);
    }

    // One file through ConvertEx; its status.
    int32_t Convert(const std::wstring& source, const std::wstring& target)
    {
        const wchar_t* sources[] = {source.c_str()};
        const wchar_t* targets[] = {target.c_str()};
        // A database of 0 means that the source is taken from its path; see
        // AnOpenDocumentConvertsThroughItsDatabase for the other case.
        const uint64_t databases[] = {0};
        // No test expects -1, so a run that never writes its status fails the caller's check
        // instead of passing as 0.
        int32_t status = -1;
        int32_t* statuses[] = {&status};
        // The arrays run in parallel with one entry per file, here one. A file that fails still
        // gives 0 here; its failure shows only in the status.
        EXPECT_EQ(PdfConverterConvertEx(handle, 1, sources, targets, databases, statuses), 0u);
        return status;
    }

    PDFCONVERTERHANDLE handle = nullptr;
};

// What the callbacks saw; `stopAt` makes the progress callback answer 0 at
// that page.
struct Recorder {
    struct Call {
        uint32_t progress;
        uint32_t maximum;
        uint32_t status;
        std::wstring text;
    };
    std::vector<Call> calls;
    std::vector<std::wstring> warnings;
    // Progress counts from 1 in these runs, so the default 0 matches no page and the conversion is
    // left to finish.
    uint32_t stopAt = 0;

    // Static, since the engine takes a plain function pointer; `user` brings the recorder back.
    static int32_t Progress(uint32_t progress, uint32_t maximum, uint32_t status, const wchar_t* text, void* user)
    {
        auto* self = static_cast<Recorder*>(user);
        // Building a std::wstring from a null pointer is undefined, so null text is kept as an
        // empty string. The call is recorded before it is answered, so the page that cancels is
        // counted too: stopAt = 2 leaves two calls.
        self->calls.push_back({progress, maximum, status, text == nullptr ? L"" : text});
        return progress == self->stopAt ? 0 : 1;
    }
    static int32_t Warning(const wchar_t* key, void* user)
    {
        static_cast<Recorder*>(user)->warnings.push_back(key == nullptr ? L"" : key);
        return 1;
    }
    void Attach(PDFCONVERTERHANDLE converter)
    {
        // The engine is given the bare address of this object, so the recorder must stay alive and
        // in place while a conversion can call back.
        ASSERT_EQ(PdfConverterAttachProgressCallback(converter, &Progress, &Warning, this), 0u);
    }
};

// Copies sizeof(T) bytes from a byte offset, so the read needs neither an aligned address nor a
// declared struct; T must be trivially copyable. ReadAt<uint32_t>(model, 8) takes bytes 8 to 11.
template <class T>
T ReadAt(const void* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

// A file that cannot be opened gives an empty string, not an error, so a caller that only looks
// for missing text should also look for text that must be there.
std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------------------

TEST(ReflowApi, NullClosedAndForeignHandlesAreBadData)
{
    PDFCONVERTERHANDLE closed = nullptr;
    ASSERT_EQ(PdfConverterCreate(&closed), 0u);
    ASSERT_EQ(PdfConverterClose(closed), 0u);
    // A readable address that Create never gave out: a null test alone would let it through, so
    // the refusal has to come from checking the handle itself.
    int foreignObject = 0;
    auto* foreign = reinterpret_cast<PDFCONVERTERHANDLE>(&foreignObject);
    bool flag = false;
    int32_t number = 0;
    for (PDFCONVERTERHANDLE handle : {PDFCONVERTERHANDLE(nullptr), closed, foreign}) {
        EXPECT_EQ(PdfConverterClose(handle), 5u);
        EXPECT_EQ(PdfConverterResetOptions(handle), 5u);
        EXPECT_EQ(PdfConverterSetOptionBool(handle, reflowcore::keys::kDetectLists, true), 5u);
        EXPECT_EQ(PdfConverterSetOptionInt(handle, reflowcore::keys::kTargetFormat, 7), 5u);
        EXPECT_EQ(PdfConverterSetOptionString(handle, reflowcore::keys::kPageRange, L"all", 1), 5u);
        EXPECT_EQ(PdfConverterGetOptionBool(handle, reflowcore::keys::kDetectLists, &flag), 5u);
        EXPECT_EQ(PdfConverterGetOptionInt(handle, reflowcore::keys::kTargetFormat, &number), 5u);
        EXPECT_EQ(PdfConverterClearSelectionRectangles(handle), 5u);
        EXPECT_EQ(PdfConverterAddSelectionRectangle(handle, 1, 0, 0, 10, 10), 5u);
        EXPECT_EQ(PdfConverterAttachProgressCallback(handle, nullptr, nullptr, nullptr), 5u);
        EXPECT_EQ(PdfConverterDetachProgressCallback(handle), 5u);
        EXPECT_EQ(PdfConverterIsWordInstalled(handle, &number), 5u);
        const wchar_t* sources[] = {L"a.pdf"};
        int32_t status = 0;
        int32_t* statuses[] = {&status};
        EXPECT_EQ(PdfConverterConvertEx(handle, 1, sources, sources, nullptr, statuses), 5u);
        EXPECT_EQ(PdfConverterExtractImagesEx(handle, 1, sources, sources, nullptr, 0, 0, statuses), 5u);
        NORVAMODELHANDLE model = nullptr;
        EXPECT_EQ(NorvaModelCreate(handle, L"a.pdf", &status, &model), 5u);
        EXPECT_EQ(model, nullptr);
    }
    EXPECT_EQ(PdfConverterCreate(nullptr), 5u);

    // With a good handle the other arguments are checked in turn: null sources, a negative count,
    // a null key, a null result pointer and an empty key each give 5.
    Converter converter;
    const wchar_t* sources[] = {L"a.pdf"};
    EXPECT_EQ(PdfConverterConvertEx(converter.handle, 1, nullptr, sources, nullptr, nullptr), 5u);
    EXPECT_EQ(PdfConverterConvertEx(converter.handle, -1, sources, sources, nullptr, nullptr), 5u);
    EXPECT_EQ(PdfConverterGetOptionBool(converter.handle, nullptr, &flag), 5u);
    EXPECT_EQ(PdfConverterGetOptionBool(converter.handle, reflowcore::keys::kDetectLists, nullptr), 5u);
    EXPECT_EQ(PdfConverterSetOptionInt(converter.handle, L"", 1), 5u);
    EXPECT_EQ(PdfConverterIsWordInstalled(converter.handle, &number), 0u);
    EXPECT_EQ(number, 0);
}

TEST(ReflowApi, OptionsRoundTripAndResetToTheDefaults)
{
    Converter converter;
    PDFCONVERTERHANDLE h = converter.handle;
    // Both variables start with a value other than the one expected first, so a getter that
    // reports 0 but writes nothing is caught.
    bool flag = true;
    int32_t number = -1;
    // Defaults a bare call converts with, and the one result key.
    EXPECT_EQ(PdfConverterGetOptionBool(h, reflowcore::keys::kResultPathTooLong, &flag), 0u);
    EXPECT_FALSE(flag);
    EXPECT_EQ(PdfConverterGetOptionBool(h, reflowcore::keys::kDetectTables, &flag), 0u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(PdfConverterGetOptionInt(h, reflowcore::keys::kTargetFormat, &number), 0u);
    EXPECT_EQ(number, 7);
    // 3 means that there is no value to give for this key, as against 5 for an argument that is
    // itself bad.
    EXPECT_EQ(PdfConverterGetOptionBool(h, L"converter.options.never.set", &flag), 3u);

    EXPECT_EQ(PdfConverterSetOptionBool(h, reflowcore::keys::kDetectTables, false), 0u);
    // The setter does not check the number against the known formats: -2 is stored and read back
    // below.
    EXPECT_EQ(PdfConverterSetOptionInt(h, reflowcore::keys::kTargetFormat, -2), 0u);
    EXPECT_EQ(PdfConverterSetOptionInt(h, L"converter.options.custom", 12), 0u);
    EXPECT_EQ(PdfConverterSetOptionString(h, reflowcore::keys::kOcrLanguage, L"deu", 1), 0u);
    EXPECT_EQ(PdfConverterGetOptionBool(h, reflowcore::keys::kDetectTables, &flag), 0u);
    EXPECT_FALSE(flag);
    EXPECT_EQ(PdfConverterGetOptionInt(h, reflowcore::keys::kTargetFormat, &number), 0u);
    EXPECT_EQ(number, -2);
    // An integer can be read as a Boolean, where 12, being non-zero, gives true.
    EXPECT_EQ(PdfConverterGetOptionBool(h, L"converter.options.custom", &flag), 0u);
    EXPECT_TRUE(flag);
    // A string has neither a Boolean nor an integer reading.
    EXPECT_EQ(PdfConverterGetOptionInt(h, reflowcore::keys::kOcrLanguage, &number), 3u);
    // A page range the run could not read is refused and the old one stays.
    EXPECT_EQ(PdfConverterSetOptionString(h, reflowcore::keys::kPageRange, L"1-3,5,7-", 1), 0u);
    EXPECT_EQ(PdfConverterSetOptionString(h, reflowcore::keys::kPageRange, L"two", 1), 5u);

    EXPECT_EQ(PdfConverterResetOptions(h), 0u);
    EXPECT_EQ(PdfConverterGetOptionBool(h, reflowcore::keys::kDetectTables, &flag), 0u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(PdfConverterGetOptionInt(h, reflowcore::keys::kTargetFormat, &number), 0u);
    EXPECT_EQ(number, 7);
    // Reset removes keys that have no default instead of giving them one, so the custom key is
    // back to 3.
    EXPECT_EQ(PdfConverterGetOptionInt(h, L"converter.options.custom", &number), 3u);
}

TEST(ReflowApi, SelectionRectanglesAreCheckedAndCleared)
{
    Converter converter;
    EXPECT_EQ(PdfConverterAddSelectionRectangle(converter.handle, 1, 10, 20, 300, 400), 0u);
    EXPECT_EQ(PdfConverterAddSelectionRectangle(converter.handle, 2, 0, 0, 1, 1), 0u);
    // Each row holds the page and the rectangle's four numbers, with one fault apiece: page 0, a
    // third number of 0, a fourth number of -5. The accepted calls above show that pages count
    // from 1 and that an extent of 1 is enough.
    for (const auto& bad : {std::vector<int32_t>{0, 0, 0, 10, 10}, {1, 0, 0, 0, 10}, {1, 0, 0, 10, -5}})
        EXPECT_EQ(PdfConverterAddSelectionRectangle(converter.handle, bad[0], bad[1], bad[2], bad[3], bad[4]), 5u);
    EXPECT_EQ(PdfConverterClearSelectionRectangles(converter.handle), 0u);
}

TEST(ReflowApi, TheLogGetsOptionsButNeverThePassword)
{
    unit::ScratchFolder scratch;
    const fs::path log = scratch / "engine.log";
    // The log name takes no handle, so it is state shared by the whole engine. It is set before
    // the converter exists so that its option calls are logged.
    ASSERT_EQ(PdfConverterSetLogFileName(Wide(log).c_str()), 0u);
    {
        Converter converter;
        EXPECT_EQ(PdfConverterSetOptionString(converter.handle, reflowcore::keys::kPassword, L"s3cret-pw", 0), 0u);
        EXPECT_EQ(PdfConverterSetOptionString(converter.handle, reflowcore::keys::kPageRange, L"2-3", 1), 0u);
        EXPECT_EQ(PdfConverterSetOptionInt(converter.handle, reflowcore::keys::kUseOcr, 1), 0u);
    }
    // Logging is turned off before the file is read, and so that later tests do not write into
    // this scratch folder.
    PdfConverterSetLogFileName(nullptr);
    const std::string text = Bytes(log);
    // Neither the password nor its key may appear. An empty log would pass these two checks, so
    // the two after them prove that options were being written.
    EXPECT_EQ(text.find("s3cret-pw"), std::string::npos);
    EXPECT_EQ(text.find("converter.options.pwd"), std::string::npos);
    EXPECT_NE(text.find("converter.options.page.range=2-3"), std::string::npos);
    EXPECT_NE(text.find("converter.options.use.ocr=1"), std::string::npos);
}

// Conversions of files, with a converter whose callbacks record, and a
// folder for the targets.
class ReflowFiles : public testing::Test {
protected:
    // Every test of the fixture thus starts with a new handle, default options and the callbacks
    // attached.
    ReflowFiles() { recorder.Attach(converter.handle); }

    // Declared first and so destroyed last: the converter's handle is closed before the folder
    // object goes.
    unit::ScratchFolder scratch;
    Converter converter;
    Recorder recorder;
};

TEST_F(ReflowFiles, FilesThatAreNoPdfCannotBeOpened)
{
    const fs::path empty = scratch / "empty.pdf";
    // The temporary stream is destroyed at the end of the statement, so the file exists, empty and
    // closed, before it is converted.
    std::ofstream(empty).flush();
    for (const std::wstring& source :
         {Wide(scratch / "missing.pdf"), scratch.File("notes.pdf"), Wide(empty), Wide(scratch.path), std::wstring()}) {
        SCOPED_TRACE(fs::path(source).string());
        // There is no skip here: whether a file can be opened must be settled without the later
        // stages, so 2 is expected even when one of them is not built.
        EXPECT_EQ(converter.Convert(source, Wide(scratch / "out.docx")), 2);
        EXPECT_FALSE(fs::exists(scratch / "out.docx"));
    }
}

TEST_F(ReflowFiles, ADamagedPdfIsBadDataOrRecovered)
{
    const fs::path fake = scratch / "fake.pdf";
    // The PDF header gets this file past the opening check that the files of the previous test
    // fail, so the result is 5 and not 2.
    std::ofstream(fake) << "%PDF-1.4\nthis is no object at all\n%%EOF\n";
    converter.Format(reflowcore::TargetFormat::Text);
    const int32_t status = converter.Convert(Wide(fake), Wide(scratch / "out.txt"));
    SKIP_WITHOUT_STAGE(status);
    EXPECT_EQ(status, 5);
    for (int i = 1; i <= 20; ++i) {
        const std::wstring damaged = Corpus("qpdf/damaged/bad" + std::to_string(i) + ".pdf");
        const int32_t each = converter.Convert(damaged, Wide(scratch / "out.txt"));
        // What counts is that each damaged file ends in a known way: 0 recovered, 2 not opened, 5
        // bad data, or 20, the status also given when no page is left to convert.
        EXPECT_TRUE(each == 0 || each == 2 || each == 5 || each == 20) << "bad" << i << ": " << each;
    }
}

TEST_F(ReflowFiles, AnEncryptedFileNeedsItsPassword)
{
    const std::wstring target = Wide(scratch / "out.txt");
    converter.Format(reflowcore::TargetFormat::Text);
    const int32_t without = converter.Convert(Corpus(kEncrypted), target);
    SKIP_WITHOUT_STAGE(without);
    EXPECT_EQ(without, 31);
    ASSERT_EQ(PdfConverterSetOptionString(converter.handle, reflowcore::keys::kPassword, L"wrong", 0), 0u);
    EXPECT_EQ(converter.Convert(Corpus(kEncrypted), target), 31);
    // Checked after both refusals, so neither the missing nor the wrong password may leave a
    // target behind.
    EXPECT_FALSE(fs::exists(target));
    ASSERT_EQ(PdfConverterSetOptionString(converter.handle, reflowcore::keys::kPassword, L"openpassword", 0), 0u);
    const int32_t with = converter.Convert(Corpus(kEncrypted), target);
    // A second skip is needed because a refused password can end the run before a later stage is
    // asked for; 4 may show only now that the file opens.
    SKIP_WITHOUT_STAGE(with);
    EXPECT_EQ(with, 0);
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(ReflowFiles, ProgressComesOncePerPageOfTheRange)
{
    converter.Format(reflowcore::TargetFormat::Text);
    const int32_t all = converter.Convert(Corpus(kFourPages), Wide(scratch / "all.txt"));
    SKIP_WITHOUT_STAGE(all);
    EXPECT_EQ(all, 0);
    // ASSERT, because the loop and the text check below index the calls up to 3.
    ASSERT_EQ(recorder.calls.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recorder.calls[i].progress, i + 1);
        EXPECT_EQ(recorder.calls[i].maximum, 4u);
        EXPECT_EQ(recorder.calls[i].status, 0u);
    }
    EXPECT_EQ(recorder.calls[2].text, L"Page 3 of 4");

    recorder.calls.clear();
    ASSERT_EQ(PdfConverterSetOptionString(converter.handle, reflowcore::keys::kPageRange, L"even", 1), 0u);
    EXPECT_EQ(converter.Convert(Corpus(kFourPages), Wide(scratch / "even.txt")), 0);
    ASSERT_EQ(recorder.calls.size(), 2u);
    // Progress counts the pages chosen, not their numbers in the document: pages 2 and 4 are
    // reported as 1 of 2 and 2 of 2.
    EXPECT_EQ(recorder.calls[1].progress, 2u);
    EXPECT_EQ(recorder.calls[1].maximum, 2u);

    // Pages the document does not have: converted without them.
    recorder.calls.clear();
    ASSERT_EQ(PdfConverterSetOptionString(converter.handle, reflowcore::keys::kPageRange, L"9-", 1), 0u);
    // The setter accepts "9-" because it is well formed and no document is known yet; that it
    // selects nothing comes out only in the run, as 20.
    EXPECT_EQ(converter.Convert(Corpus(kFourPages), Wide(scratch / "none.txt")), 20);
    EXPECT_TRUE(recorder.calls.empty());

    recorder.calls.clear();
    ASSERT_EQ(PdfConverterDetachProgressCallback(converter.handle), 0u);
    ASSERT_EQ(PdfConverterSetOptionString(converter.handle, reflowcore::keys::kPageRange, L"all", 1), 0u);
    EXPECT_EQ(converter.Convert(Corpus(kFourPages), Wide(scratch / "quiet.txt")), 0);
    EXPECT_TRUE(recorder.calls.empty());
}

// A document open in the PDF engine converts from memory; once closed,
// its database is no document.
TEST_F(ReflowFiles, AnOpenDocumentConvertsThroughItsDatabase)
{
    PdfDocumentHandle document = nullptr;
    // The answer is computed from the same number that is passed beside it, so the two sevens must
    // change together.
    ASSERT_EQ(PdfDocumentCreate(&document, 7, PdfVaultHandshakeAnswer(7)), 0u);
    const std::string path = fs::path(Corpus(kFourPages)).string();
    ASSERT_EQ(PdfDocumentSetPath(document, std::u16string(path.begin(), path.end()).c_str()), 0u);
    ASSERT_EQ(PdfDocumentLoad(document, u""), 0u);
    PdfObjectDBHandle database = nullptr;
    ASSERT_EQ(PdfDocumentGetObjectDB(document, &database), 0u);
    converter.Format(reflowcore::TargetFormat::Text);
    const std::wstring target = Wide(scratch / "open.txt");
    // With a database of 0 an empty path gives status 2, so success here proves that the pages
    // came from the database.
    const wchar_t* sources[] = {L""};
    const wchar_t* targets[] = {target.c_str()};
    const uint64_t databases[] = {reinterpret_cast<uint64_t>(database)};
    int32_t status = -1;
    int32_t* statuses[] = {&status};
    EXPECT_EQ(PdfConverterConvertEx(converter.handle, 1, sources, targets, databases, statuses), 0u);
    // Closed before the skip, which returns from the test and would otherwise leave the document
    // open.
    EXPECT_EQ(PdfDocumentClose(document), 0u);
    SKIP_WITHOUT_STAGE(status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(recorder.calls.size(), 4u);

    // Removed so that a target found after the second run could only have been written by that
    // run.
    fs::remove(target);
    // The same number now names a closed document. The call is still accepted, and `status` holds
    // 0 from the first run, so the check below also requires that a new status is written.
    EXPECT_EQ(PdfConverterConvertEx(converter.handle, 1, sources, targets, databases, statuses), 0u);
    EXPECT_NE(status, 0);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ReflowFiles, CancelStopsAtOnceAndWritesNoTarget)
{
    recorder.stopAt = 2;
    for (const auto format : {reflowcore::TargetFormat::Docx, reflowcore::TargetFormat::Text}) {
        recorder.calls.clear();
        converter.Format(format);
        const fs::path target = scratch / "cancelled.out";
        const int32_t status = converter.Convert(Corpus(kFourPages), Wide(target));
        SKIP_WITHOUT_STAGE(status);
        EXPECT_EQ(status, 3);
        // Exactly two calls: the answer 0 at page 2 must keep page 3 from being reported.
        EXPECT_EQ(recorder.calls.size(), 2u);
        EXPECT_FALSE(fs::exists(target));
    }
}

TEST_F(ReflowFiles, EachFormatWritesItsTarget)
{
    struct Case {
        reflowcore::TargetFormat format;
        const char* name;
        int32_t status;
    };
    const Case cases[] = {
        {reflowcore::TargetFormat::Docx, "out.docx", 0}, {reflowcore::TargetFormat::Text, "out.txt", 0},
        {reflowcore::TargetFormat::Html, "out.html", 0}, {reflowcore::TargetFormat::Json, "out.json", 0},
        {reflowcore::TargetFormat::Rtf, "out.rtf", 0},   {reflowcore::TargetFormat::Xlsx, "out.xlsx", 0},
        {reflowcore::TargetFormat::Xls, "out.xls", 0},   {reflowcore::TargetFormat::WordXml, "out.xml", 0},
        {reflowcore::TargetFormat::Pptx, "out.pptx", 0}, {reflowcore::TargetFormat::Doc, "out.doc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        converter.Format(c.format);
        const int32_t status = converter.Convert(Corpus(kFourPages), Wide(scratch / c.name));
        // SKIP_WITHOUT_STAGE would return from the whole test and leave the remaining formats
        // unchecked.
        if (c.status == 0 && status == kUnavailable)
            continue; // that writer is not built yet
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(fs::exists(scratch / c.name), c.status == 0);
    }
}

TEST_F(ReflowFiles, AnHtmlPathTooLongIsReportedThroughTheResultKey)
{
    converter.Format(reflowcore::TargetFormat::Html);
    // The name has 305 characters, more than the 255 that common file systems allow for one path
    // component.
    const std::wstring longName = Wide(scratch / (std::string(300, 'n') + ".html"));
    const int32_t status = converter.Convert(Corpus(kFourPages), longName);
    SKIP_WITHOUT_STAGE(status);
    EXPECT_EQ(status, 6);
    bool tooLong = false;
    EXPECT_EQ(PdfConverterGetOptionBool(converter.handle, reflowcore::keys::kResultPathTooLong, &tooLong), 0u);
    EXPECT_TRUE(tooLong);
    // The same handle is used again to show that the result key belongs to the latest run: a
    // conversion that succeeds must set it back to false.
    const int32_t fits = converter.Convert(Corpus(kFourPages), Wide(scratch / "short.html"));
    SKIP_WITHOUT_STAGE(fits);
    EXPECT_EQ(fits, 0);
    EXPECT_EQ(PdfConverterGetOptionBool(converter.handle, reflowcore::keys::kResultPathTooLong, &tooLong), 0u);
    EXPECT_FALSE(tooLong);
}

TEST_F(ReflowFiles, ImagesAreExtractedAndTablesNotYet)
{
    const std::wstring source = Corpus(kWithImage);
    // The target here is a folder, and the test does not create it; extraction has to.
    const std::wstring folder = Wide(scratch / "images");
    const wchar_t* sources[] = {source.c_str()};
    const wchar_t* targets[] = {folder.c_str()};
    int32_t status = -1;
    int32_t* statuses[] = {&status};
    EXPECT_EQ(PdfConverterExtractTablesEx(converter.handle, 1, sources, targets, nullptr, statuses), 0u);
    EXPECT_EQ(status, 4);
    // Bad extraction arguments refuse the whole call with 5, unlike a file that fails, which is
    // reported in its status.
    EXPECT_EQ(PdfConverterExtractImagesEx(converter.handle, 1, sources, targets, nullptr, 9, 9, statuses), 5u);

    EXPECT_EQ(PdfConverterExtractImagesEx(converter.handle, 1, sources, targets, nullptr, 0, 0, statuses), 0u);
    SKIP_WITHOUT_STAGE(status);
    EXPECT_EQ(status, 0);
    // ASSERT, because fs::is_empty throws when the path does not exist.
    ASSERT_TRUE(fs::is_directory(scratch / "images"));
    EXPECT_FALSE(fs::is_empty(scratch / "images"));
}

TEST_F(ReflowFiles, AModelIsMadeReadInPlaceExportedAndDeleted)
{
    int32_t status = -1;
    NORVAMODELHANDLE model = nullptr;
    const EngineStatus made = NorvaModelCreate(converter.handle, Corpus(kFourPages).c_str(), &status, &model);
    // The status is looked at before `made`, since a model that cannot be built makes the call
    // itself return non-zero.
    SKIP_WITHOUT_STAGE(status);
    ASSERT_EQ(made, 0u);
    ASSERT_EQ(status, 0);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(recorder.calls.size(), 4u);

    const reflowcore::Document* document = reflowcore::ModelDocument(model);
    ASSERT_NE(document, nullptr);
    // The handle is also the address of a record that is read at fixed byte offsets. These checks
    // pin that layout, with pointers of 8 bytes; moving a field breaks them and any code that
    // reads the record the same way.
    EXPECT_EQ(ReadAt<uint32_t>(model, 8), 56501u);
    const auto begin = ReadAt<const uint8_t*>(model, 48);
    const auto end = ReadAt<const uint8_t*>(model, 56);
    // The two pointers bound an array of 16 bytes a page, so four pages take 64 bytes.
    ASSERT_EQ(std::size_t(end - begin), document->pages.size() * 16);
    for (std::size_t i = 0; i < document->pages.size(); ++i) {
        // Within a page's entry, byte 8 is the OCR flag and bytes 12 to 15 the rotation. For the
        // page at index 2 these lie at 40 and 44 from `begin`.
        EXPECT_EQ(begin[i * 16 + 8], document->pages[i].ocred ? 1 : 0);
        EXPECT_EQ(ReadAt<uint32_t>(begin + i * 16, 12), uint32_t(document->pages[i].autoRotation));
    }
    EXPECT_EQ(ReadAt<uint8_t>(model, 40), document->ocred ? 1 : 0);
    EXPECT_EQ(ReadAt<void*>(model, 32), nullptr);
    // The options are those of the converter when the model was made.
    const auto* options = ReadAt<const NorvaModelOptionSource*>(model, 24);
    ASSERT_NE(options, nullptr);
    // Changed on the converter after the model was made. The model must still answer 1, which
    // shows that it holds its own options, and that a Boolean can be read as an integer there.
    ASSERT_EQ(PdfConverterSetOptionBool(converter.handle, reflowcore::keys::kDetectLanguage, false), 0u);
    int32_t value = 0;
    EXPECT_TRUE(options->GetIntOption(reflowcore::keys::kDetectLanguage, &value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(options->GetIntOption(L"converter.options.never.set", &value));

    // Another converter exports the model, so a model is not tied to the handle that made it; the
    // format is set on the exporter.
    Converter exporter;
    exporter.Format(reflowcore::TargetFormat::Text);
    int32_t exported = -1;
    const fs::path target = scratch / "model.txt";
    EXPECT_EQ(NorvaModelExport(exporter.handle, model, Wide(target).c_str(), &exported), 0u);
    // An `if` and not a skip, since the model must still be deleted and the checks on a deleted
    // model still run.
    if (exported != kUnavailable) {
        EXPECT_EQ(exported, 0);
        EXPECT_TRUE(fs::exists(target));
    }

    EXPECT_EQ(NorvaModelDelete(model), 0u);
    // A deleted model is recognised by its handle and gives null, or 5 from the functions, just as
    // a null handle does.
    EXPECT_EQ(reflowcore::ModelDocument(model), nullptr);
    EXPECT_EQ(NorvaModelExport(exporter.handle, model, Wide(target).c_str(), &exported), 5u);
    EXPECT_EQ(NorvaModelDelete(model), 5u);
    EXPECT_EQ(NorvaModelDelete(nullptr), 5u);
    EXPECT_EQ(reflowcore::ModelDocument(nullptr), nullptr);
}

// A model is read for every export, so it keeps the pictures even when the
// converter that made it writes plain text.
TEST_F(ReflowFiles, AModelKeepsItsImagesWhateverTheFormat)
{
    converter.Format(reflowcore::TargetFormat::Text);
    int32_t status = -1;
    NORVAMODELHANDLE model = nullptr;
    ASSERT_EQ(NorvaModelCreate(converter.handle, Corpus(kWithImage).c_str(), &status, &model), 0u);
    ASSERT_EQ(status, 0);
    const reflowcore::Document* document = reflowcore::ModelDocument(model);
    ASSERT_NE(document, nullptr);
    // Plain text has no use for pictures, so finding them here shows that the format does not
    // limit what the model reads.
    EXPECT_FALSE(document->images.empty());
    EXPECT_EQ(NorvaModelDelete(model), 0u);
}

TEST_F(ReflowFiles, ACancelledOrFailedModelIsNoModel)
{
    recorder.stopAt = 2;
    int32_t status = -1;
    // Starts as a non-null value that is no model, so the null check below proves that a failed
    // call clears the result.
    NORVAMODELHANDLE model = reinterpret_cast<NORVAMODELHANDLE>(&status);
    EXPECT_NE(NorvaModelCreate(converter.handle, Wide(scratch / "missing.pdf").c_str(), &status, &model), 0u);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(model, nullptr);

    const EngineStatus cancelled = NorvaModelCreate(converter.handle, Corpus(kFourPages).c_str(), &status, &model);
    SKIP_WITHOUT_STAGE(status);
    EXPECT_NE(cancelled, 0u);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(model, nullptr);
    // Both calls share the recorder without clearing it: the missing file added nothing, and the
    // cancelled run stopped at its second page.
    EXPECT_EQ(recorder.calls.size(), 2u);
}

} // namespace
