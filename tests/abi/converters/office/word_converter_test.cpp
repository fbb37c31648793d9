// The Word converter through its exports, on real files: DOCX written into
// an output directory under the source's name, or as a temporary file its
// result owns; ConvertTo by extension; a damaged file repaired once and
// retried; a wrong password reported as such; nothing left in the temporary
// folder afterwards.
#include "converters/office/exports/office_exports.h"
#include "tests/abi/converters/converter_api.h"
#include "tests/abi/document_api.h"
#include "tests/abi/private_temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

using namespace fe;

namespace {

// A DOCX is a zip package: its first bytes say so.
bool LooksLikeDocx(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // The stream converts to false when the file didn't open or held fewer than four bytes, so a
    // missing or truncated output is rejected before the bytes are compared.
    return in && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4;
}

// Holds three handles to one converter, one for each level of the class whose exports the tests
// call: m_word for the Word exports, m_base for the common ones and m_engineBase for the password
// and repair settings.
class WordConverter : public PrivateTemporaryFolderTest {
protected:
    void SetUp() override
    {
        PrivateTemporaryFolderTest::SetUp();
        m_word = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToWordConverter)();
        m_base = NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_SWIGSmartPtrUpcast)(m_word);
        // Goes from the base handle to the engine's class. It returns a further handle, which
        // DropConverter has to delete as well.
        void* engine = NF_FN(Lib(), NorvaFramework_Converters_NorvaConverterPdf_DynamicCast)(m_base);
        m_engineBase = engine;
    }
    void TearDown() override
    {
        // Releases the converter, and the temporary files its results own, before the base fixture
        // is torn down.
        DropConverter();
        PrivateTemporaryFolderTest::TearDown();
    }
    void DropConverter()
    {
        // Makes a second call harmless: a test may drop the converter itself, and TearDown then
        // calls this again. Only m_word is reset, so it alone tells whether the other two handles
        // are still valid.
        if (m_word != nullptr) {
            // Each handle has its own delete export. They go in the reverse of the order SetUp
            // obtained them.
            NF_FN(Lib(), delete_NorvaFramework_Converters_NorvaConverterPdf)(m_engineBase);
            NF_FN(Lib(), delete_NorvaFramework_Converters_Converter)(m_base);
            NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToWordConverter)(m_word);
            m_word = nullptr;
        }
    }
    void Add(const std::string& path) const
    {
        NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_AddSourceFile__SWIG_0)(m_word, U16(path).c_str());
    }
    // Puts a fixture into the scratch folder under a chosen name and returns the new path.
    // copy_file throws if that name is already there.
    std::string Copy(const std::string& from, const std::string& name) const
    {
        const std::string to = m_scratch / name;
        std::filesystem::copy_file(from, to);
        return to;
    }
    // Returns nothing: the outcome is read afterwards from the results or from the reports.
    void Convert() const { NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_0)(m_word); }
    // Returns the export's status. The flag crosses the C interface as an integer, hence the 1 or
    // 0.
    int32_t ConvertTo(const std::string& target, bool overwrite) const
    {
        return NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_ConvertTo)(m_word, U16(target).c_str(),
                                                                                    overwrite ? 1 : 0);
    }

    void* m_word = nullptr;
    void* m_base = nullptr;
    void* m_engineBase = nullptr;
};

TEST_F(WordConverter, WritesDocxNamedAfterEachSourceIntoTheOutputDirectory)
{
    const std::string out = m_scratch / "out";
    // The directory is made here, before the converter is pointed at it.
    std::filesystem::create_directories(out);
    Add(DataFile("reflow/prose.pdf"));
    Add(CorpusFile("sample-files/026-latex-multicolumn/multicolumn.pdf"));
    // The path is handed over with a trailing slash. The expected paths below contain a single
    // slash, so none may be doubled.
    NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(m_base, U16(out + "/").c_str());
    Convert();
    EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].message);
    // An assertion that ends the test, since the loop below opens results 0 and 1 and must not run
    // without them.
    ASSERT_EQ(ResultCount(Lib(), m_base), 2u);
    // In the order the sources were added: result 0 is prose, result 1 is multicolumn.
    const char* names[] = {"prose.docx", "multicolumn.docx"};
    for (int32_t i = 0; i < 2; ++i) {
        FrontResult result(Lib(), m_base, i);
        EXPECT_EQ(result.Status(), 0);
        ASSERT_EQ(result.Paths(), std::vector<std::string>{out + "/" + names[i]});
        EXPECT_TRUE(LooksLikeDocx(result.Paths()[0]));
    }
    DropConverter();
    // Outputs in an output directory belong to the caller.
    EXPECT_TRUE(std::filesystem::exists(out + "/prose.docx"));
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// Front ends convert on several threads, each with converters of its own:
// every thread gets the same documents as one thread alone would (the
// writers' output is the same bytes for the same input), and nothing is
// reported. The four-page file is read ahead by the engine's own workers.
TEST_F(WordConverter, ConvertersOnSeveralThreadsWorkApart)
{
    const std::vector<std::string> sources = {DataFile("reflow/prose.pdf"),
                                              CorpusFile("sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf")};
    constexpr int kThreads = 4;
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it while threads start.
        // The rest is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            // A directory for each thread keeps files of the same name apart, for example
            // thread-0/prose.docx and thread-1/prose.docx.
            const std::string out = m_scratch / ("thread-" + std::to_string(t));
            std::filesystem::create_directories(out);
            // The converter is created, used and deleted on the same thread. The fixture's own
            // m_word is not touched by this test.
            void* word = NF_FN(Lib(), new_NorvaFramework_Converters_PdfToWordConverter)();
            void* base = NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_SWIGSmartPtrUpcast)(word);
            for (const std::string& source : sources) {
                NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_AddSourceFile__SWIG_0)
                (word, U16(source).c_str());
            }
            NF_FN(Lib(), NorvaFramework_Converters_Converter_SetOutputDirectory)(base, U16(out + "/").c_str());
            NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_0)(word);
            NF_FN(Lib(), delete_NorvaFramework_Converters_Converter)(base);
            NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToWordConverter)(word);
        });
    }
    // All threads must finish before reports and files are read. Destroying a std::thread that is
    // still joinable would also end the process.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].message);
    for (const char* name : {"prose.docx", "pdflatex-4-pages.docx"}) {
        const auto output = [&](int t) { return m_scratch / ("thread-" + std::to_string(t) + "/" + name); };
        const std::string first = bytesOf(output(0));
        // Needed before comparing: a file that can't be opened reads as an empty string, so
        // outputs missing from all the threads would otherwise compare as equal.
        ASSERT_TRUE(LooksLikeDocx(output(0))) << name;
        // Thread 0 supplies the reference, so the comparison starts at 1.
        for (int t = 1; t < kThreads; ++t) {
            EXPECT_EQ(bytesOf(output(t)), first) << name << " thread " << t;
        }
    }
}

TEST_F(WordConverter, WithoutAnOutputDirectoryTheResultOwnsATemporaryDocx)
{
    Add(DataFile("reflow/prose.pdf"));
    Convert();
    // Declared outside the block so that the path can still be checked after the result handle is
    // gone.
    std::string produced;
    {
        FrontResult result(Lib(), m_base, 0);
        ASSERT_EQ(result.Status(), 0);
        ASSERT_EQ(result.Paths().size(), 1u);
        produced = result.Paths()[0];
        EXPECT_EQ(std::filesystem::path(produced).extension(), ".docx");
        EXPECT_EQ(std::filesystem::path(produced).parent_path(), m_scratch / "tmp");
        EXPECT_TRUE(LooksLikeDocx(produced));
        // The converter goes first, while the result handle is still open, to show that the file
        // depends on the result and not on the converter.
        DropConverter();
        EXPECT_TRUE(std::filesystem::exists(produced)); // the front end's handle keeps it
    }
    // The last handle to the result went at the end of the block, and the temporary file with it.
    EXPECT_FALSE(std::filesystem::exists(produced));
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(WordConverter, ConvertToPlacesTheOutputByTheTargetsExtension)
{
    Add(DataFile("reflow/prose.pdf"));
    EXPECT_EQ(ConvertTo(m_scratch / "prose.docx", false), 0);
    EXPECT_TRUE(LooksLikeDocx(m_scratch / "prose.docx"));
    // Present already, without overwrite: the copy fails and says so.
    EXPECT_EQ(ConvertTo(m_scratch / "prose.docx", false), 7);
    // The star is replaced by the converter's extension, so "copy.*" becomes copy.docx.
    EXPECT_EQ(ConvertTo(m_scratch / "copy.*", true), 0);
    EXPECT_TRUE(LooksLikeDocx(m_scratch / "copy.docx"));
    // The target's extension chooses the format: the same Word converter writes plain text here.
    // The check below asks merely that the file isn't empty.
    EXPECT_EQ(ConvertTo(m_scratch / "prose.txt", true), 0);
    std::ifstream text(m_scratch / "prose.txt");
    EXPECT_FALSE(std::string(std::istreambuf_iterator<char>(text), {}).empty());
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_OutputType_get)(m_word), 4);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_ReconstructionMode_get)(m_word), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Converter_OverwriteMode_get)(m_base), 1u);
    EXPECT_TRUE(Reports().empty());
    DropConverter();
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(WordConverter, StaticConvertUsesTheDefaults)
{
    const std::string target = m_scratch / "one-call.docx";
    const std::u16string source = U16(DataFile("reflow/prose.pdf"));
    // The static form needs no converter handle. The same call repeated answers 7, because the
    // target now exists and this form doesn't overwrite.
    EXPECT_EQ(
        NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_1)(source.c_str(), U16(target).c_str()),
        0);
    EXPECT_TRUE(LooksLikeDocx(target));
    EXPECT_EQ(
        NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_1)(source.c_str(), U16(target).c_str()),
        7);
    // The extra argument is the overwrite flag: 1 replaces the existing file.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_2)(source.c_str(),
                                                                                         U16(target).c_str(), 1),
              0);
    // The source doesn't exist. The failure is read from the callback's slot and not from the
    // returned status.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_Convert__SWIG_1)(u"/no/such.pdf", U16(target).c_str());
    EXPECT_EQ(Single().slot, "notfound");
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// A file the engine finds damaged is repaired into a temporary copy once,
// converted again from it, and the copy removed.
TEST_F(WordConverter, DamagedFileIsRepairedOnceAndRetried)
{
    // A copy, so the engine works on a file in the scratch folder and the corpus stays out of the
    // test.
    const std::string damaged = Copy(CorpusFile("qpdf/damaged/bad7.pdf"), "damaged.pdf");
    Add(damaged);
    // With repairing switched off the damage shows as it is: the result has status 5 and no output
    // path.
    NF_FN(Lib(), NorvaFramework_Converters_NorvaConverterPdf_NoRepairing_set)(m_engineBase, 1);
    Convert();
    {
        FrontResult result(Lib(), m_base, 0);
        EXPECT_EQ(result.Status(), 5);
        EXPECT_TRUE(result.Paths().empty());
    }
    // Same converter and same source, now with repairing allowed. The second Convert replaces the
    // earlier results, so index 0 is the new one.
    NF_FN(Lib(), NorvaFramework_Converters_NorvaConverterPdf_NoRepairing_set)(m_engineBase, 0);
    Convert();
    {
        FrontResult result(Lib(), m_base, 0);
        EXPECT_EQ(result.Status(), 0);
        ASSERT_EQ(result.Paths().size(), 1u);
        EXPECT_TRUE(LooksLikeDocx(result.Paths()[0]));
        // The result names the file the caller added, not the temporary repaired copy.
        EXPECT_EQ(result.Source(), damaged);
    }
    EXPECT_TRUE(Reports().empty());
    DropConverter();
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// A wrong password is the source's status, reported once, with no output
// and no repair; no copy of the document stays behind.
TEST_F(WordConverter, WrongPasswordIsReportedAsSuch)
{
    const std::string encrypted = CorpusFile("qpdf/encrypted/enc-R3,V2,U=view,O=master.pdf");
    Add(encrypted);
    NF_FN(Lib(), NorvaFramework_Converters_NorvaConverterPdf_SetPassword)(m_engineBase, u"wrong");
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_Converters_NorvaConverterPdf_GetPassword)(m_engineBase)), u"wrong");
    // The status of the source comes back from ConvertTo itself. The result below carries the same
    // 31, and no target file is created.
    EXPECT_EQ(ConvertTo(m_scratch / "locked.docx", false), 31);
    EXPECT_FALSE(std::filesystem::exists(m_scratch / "locked.docx"));
    {
        FrontResult result(Lib(), m_base, 0);
        EXPECT_EQ(result.Status(), 31);
        EXPECT_TRUE(result.Paths().empty());
    }
    // A wrong password travels as a status and raises no callback.
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(TemporaryFolderEmpty());
    // The source stays listed after the failure, so changing the password and converting again is
    // enough.
    NF_FN(Lib(), NorvaFramework_Converters_NorvaConverterPdf_SetPassword)(m_engineBase, u"view");
    EXPECT_EQ(ConvertTo(m_scratch / "opened.docx", false), 0);
    EXPECT_TRUE(LooksLikeDocx(m_scratch / "opened.docx"));
    DropConverter();
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(WordConverter, AnOpenDocumentIsConvertedAsASource)
{
    FrontDocument document(Lib(), DataFile("reflow/prose.pdf").c_str());
    document.Open();
    // This overload takes the handle of an open document instead of a path.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_AddSourceFile__SWIG_1)(m_word, document.Base());
    EXPECT_EQ(ConvertTo(m_scratch / "from-document.docx", false), 0);
    EXPECT_TRUE(LooksLikeDocx(m_scratch / "from-document.docx"));
    // A closed document's database cannot be read.
    document.Close();
    // Single below must see just what Convert reports, so anything earlier is cleared first. The
    // closed document is still in the source list, which is why Convert meets it.
    ClearReports();
    Convert();
    EXPECT_EQ(Single().message, "DontUseNativeDocumentAfterClose");
}

TEST_F(WordConverter, BadArgumentsAreReported)
{
    // A null path is answered through the "notfound" slot, as a missing file is. The null array
    // below gets a message about its type instead.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_AddSourceFile__SWIG_0)(m_word, nullptr);
    EXPECT_EQ(Single().slot, "notfound");
    ClearReports();
    NF_FN(Lib(), NorvaFramework_Converters_Converter_AddSourceFiles)(m_base, nullptr);
    EXPECT_EQ(Single().message, "NorvaFramework::StringsArray const & type is null");
    ClearReports();
    // Neither refused call added anything, so the converter still has no sources.
    Convert();
    EXPECT_EQ(Single().message, "SourceFilesNotDefined");
    ClearReports();
    // The setter takes the value and Convert refuses it. The source is added first so that the run
    // gets past the check for missing sources.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_TargetWordFormat_set)(m_word, 13);
    Add(DataFile("reflow/prose.pdf"));
    Convert();
    const Report report = Single();
    EXPECT_EQ(report.slot, "framework");
    EXPECT_EQ(report.message, "Unsupported Target Word Format = 13");
    EXPECT_EQ(ResultCount(Lib(), m_base), 0u);
    // A null source converts an empty one: a result, never a crash.
    ClearReports();
    // Calls the conversion of one source directly. The result handle goes to the caller, who
    // deletes it below.
    void* converted = NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_DoConversion)(m_word, nullptr);
    // Ends the test on null, because the next line passes the handle to GetStatus.
    ASSERT_NE(converted, nullptr);
    EXPECT_NE(NF_FN(Lib(), NorvaFramework_Converters_Plumbing_IConversionResult_GetStatus)(converted), 0);
    NF_FN(Lib(), delete_NorvaFramework_Converters_Plumbing_IConversionResult)(converted);
    NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_Close)(m_word);
    // Closing twice must be accepted without a report. The handles stay valid after it, since
    // TearDown still deletes them.
    NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_Close)(m_word);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(WordConverter, ClassAndItsBasesAnswerTheirTypes)
{
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_Converter_GetObjectType)(m_base), 6u);
    EXPECT_EQ(
        Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_GetSourceFileExtension)(m_word)),
        u"pdf");
    // The output extension follows the current OutputType: after setting 0 it is "doc".
    NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_OutputType_set)(m_word, 0);
    EXPECT_EQ(
        Lib().TakeString(NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_GetOutputFileExtension)(m_word)),
        u"doc");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_WordInstalled_get)(m_word), 0u);
    // The cast also reaches the class between Converter and the Word converter, whose settings are
    // read here. Its handle is separate and is deleted on its own.
    void* office = NF_FN(Lib(), NorvaFramework_Converters_PdfToOfficeDocumentConverter_DynamicCast)(m_base);
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(
        NF_FN(Lib(), NorvaFramework_Converters_PdfToOfficeDocumentConverter_TextRecoveryAutomaticGNse_get)(office),
        2047);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Converters_PdfToOfficeDocumentConverter_AutoRotate_get)(office), 1u);
    NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToOfficeDocumentConverter)(office);
    // Goes from the base handle back to the Word class and yields a new handle. Deleting it leaves
    // m_word valid for TearDown.
    void* again = NF_FN(Lib(), NorvaFramework_Converters_PdfToWordConverter_DynamicCast)(m_base);
    EXPECT_NE(again, nullptr);
    NF_FN(Lib(), delete_NorvaFramework_Converters_PdfToWordConverter)(again);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
