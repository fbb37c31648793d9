// The core model through its exports, on files office programs made: its
// creation (repair, passwords, cancelling), its facts, its export by
// extension (judged by LibreOffice), the handles the front end hands in,
// and its close, after which nothing reaches the engine's deleted model.
#include "model/exports/core_model_exports.h"
#include "model/exports/norva_object_exports.h"
#include "model/objects/exports/frames_exports.h"
#include "model/objects/exports/text_exports.h"
#include "tests/abi/document_api.h"
#include "tests/abi/private_temporary_folder.h"
#include "tests/common/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// The tests drive the real library on PDF files from the corpus, and the fixture keeps the models
// and options they make until TearDown releases them. A call's outcome is read twice: from its
// return value, and from the reports, where the slot gives the kind of failure and the message its
// text. TakeReport also clears what it read, while after Single a test calls ClearReports before
// it goes on. Casts and getters return handles, and a test releases those with the delete export
// of the handle's own class.
const std::string kWriterFile = "sample-files/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf";
const std::string kLinkFile = "sample-files/016-libre-office-link/libre-office-link.pdf";
const std::string kPasswordFile = "sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf";

// Collects handles as tests make them, so that a test stopped early by a failed ASSERT still has
// its models closed and its options deleted.
class CoreModelApi : public PrivateTemporaryFolderTest {
protected:
    // Close ends the engine's model and delete releases the handle, in that order. Models go
    // before the options they may have been created with, and the base class cleans up last. A
    // test may have closed its model already, since a second close is harmless.
    void TearDown() override
    {
        for (void* model : m_models) {
            NF_FN(Lib(), NorvaFramework_Model_CoreModel_Close)(model);
            NF_FN(Lib(), delete_NorvaFramework_Model_CoreModel)(model);
        }
        for (void* options : m_options) {
            NF_FN(Lib(), delete_NorvaFramework_Model_PdfOptions)(options);
        }
        PrivateTemporaryFolderTest::TearDown();
    }

    // Kept for closing at the end; null when creation failed.
    void* Keep(void* model)
    {
        // A refused creation gives null, which is passed on for the test to check but not stored,
        // as TearDown closes whatever is in the list.
        if (model != nullptr) {
            m_models.push_back(model);
        }
        return model;
    }
    void* Create(const std::string& path)
    {
        // The string made by U16 lives until the end of this full expression, so its pointer is
        // good for the call and no longer.
        return Keep(NF_FN(Lib(), NorvaFramework_Model_CoreModel_Create__SWIG_0)(U16(path).c_str()));
    }
    void* CreateWith(const std::string& path, void* options, bool noRepairing = false)
    {
        return Keep(NF_FN(Lib(), NorvaFramework_Model_CoreModel_Create__SWIG_4)(U16(path).c_str(), options, nullptr,
                                                                                noRepairing ? 1 : 0));
    }
    void* NewOptions()
    {
        void* options = NF_FN(Lib(), new_NorvaFramework_Model_PdfOptions)();
        // Kept whether or not a creation with these options succeeds, so tests must not delete
        // them.
        m_options.push_back(options);
        return options;
    }
    void Export(void* model, const std::string& path, bool overwrite = false)
    {
        // Chooses the format by the path's extension; without overwrite an existing target is
        // refused.
        NF_FN(Lib(), NorvaFramework_Model_CoreModel_Export__SWIG_1)(model, U16(path).c_str(), overwrite ? 1 : 0);
    }

    // Never holds null, because Keep filters it out.
    std::vector<void*> m_models;
    std::vector<void*> m_options;
};

} // namespace

TEST_F(CoreModelApi, AnOfficeFileBecomesAModelWithItsPagesAndLanguage)
{
    for (const std::string& file : {kWriterFile, kLinkFile}) {
        SCOPED_TRACE(file);
        void* model = Create(Corpus(file));
        // Creation could fail without a report, so the message looks at the first one only if
        // there is one.
        ASSERT_NE(model, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_PageCount_get)(model), 1);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_ConversionStatus_get)(model), 0u);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_WasOCRd_get)(model), 0u);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_WasAutoRotated_get)(model), 0u);
        // The file has one page, so three of these four numbers name no page, whether counting
        // starts at 0 or 1. They answer 0 like the real page, and the check at the end of the loop
        // shows that no report is made.
        for (const int32_t page : {0, 1, 2, -1}) {
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetPageWasOCRd)(model, page), 0u);
            EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetPageWasAutoRotated)(model, page), 0);
        }
        const std::u16string language =
            Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetLanguage)(model));
        // Only asks for some language; which one is left open.
        EXPECT_FALSE(language.empty());
        EXPECT_TRUE(Reports().empty());
    }
}

TEST_F(CoreModelApi, ObjectsAndCollectionsComeFromTheOpenModel)
{
    void* model = Create(Corpus(kLinkFile));
    ASSERT_NE(model, nullptr);
    // An ID that names nothing is an ordinary miss here: null and no report. GetParagraph, further
    // down, treats the same large value as a failure.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetNorvaObject)(model, 0), nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetNorvaObject)(model, 0x7fffffffffffull), nullptr);
    EXPECT_TRUE(Reports().empty());

    using Getter = void* (*)(void*);
    using Deleter = void (*)(void*);
    // The getters share one signature, but each result has its own wrapper class, so the matching
    // delete export stands beside each getter.
    const std::tuple<const char*, Getter, Deleter> getters[] = {
        {"section", NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetDefaultSection),
         NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Section)},
        {"style", NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetDefaultParagraphStyleTemplate),
         NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_ParagraphStyleTemplate)},
        {"fonts", NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetFonts),
         NF_FN(Lib(), delete_NorvaFramework_Model_FontsCollection)},
        {"lists", NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetLists),
         NF_FN(Lib(), delete_NorvaFramework_Model_ListsCollection)},
        {"bookmarks", NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetBookmarks),
         NF_FN(Lib(), delete_NorvaFramework_Model_BookmarksCollection)},
        {"hyperlinks", NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetHyperlinks),
         NF_FN(Lib(), delete_NorvaFramework_Model_HyperlinksCollection)},
        {"topic", NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetTopic),
         NF_FN(Lib(), delete_NorvaFramework_Model_Topic)},
        {"templates", NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetParagraphStyleTemplates),
         NF_FN(Lib(), delete_NorvaFramework_Model_StyleTemplatesCollection)},
    };
    for (const auto& [name, get, release] : getters) {
        SCOPED_TRACE(name);
        void* made = get(model);
        EXPECT_NE(made, nullptr);
        // gtest evaluates the streamed message only when the check fails, and then there is a
        // first report to read.
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        // Keeps a report from one getter from failing the next one's check as well.
        ClearReports();
        release(made);
    }
    // The topic's ID names it again through the store.
    void* topic = NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetTopic)(model);
    // GetRef belongs to the base object, so the topic is cast up in two steps, first to its
    // collection class and then to the object. Both steps give handles that are deleted below
    // along with the topic's.
    void* collection = NF_FN(Lib(), NorvaFramework_Model_Topic_SWIGSmartPtrUpcast)(topic);
    void* object = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_SWIGSmartPtrUpcast)(collection);
    const uint64_t id = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetRef)(object);
    void* again = NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetNorvaObject)(model, id);
    ASSERT_NE(again, nullptr);
    // Type 10 is what a topic reports, so the ID led back to the right kind of object and not just
    // to some object.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetObjectType)(again), 10u);
    // The lookup returns a handle of the base class; the cast gives back a topic handle, or null
    // if the object were of another class.
    void* againTopic = NF_FN(Lib(), NorvaFramework_Model_Topic_DynamicCast)(again);
    EXPECT_NE(againTopic, nullptr);
    EXPECT_TRUE(Reports().empty());
    NF_FN(Lib(), delete_NorvaFramework_Model_Topic)(againTopic);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaObject)(again);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaObject)(object);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection)(collection);
    NF_FN(Lib(), delete_NorvaFramework_Model_Topic)(topic);

    // A paragraph among the default section's children is found again by
    // its handle.
    void* section = NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetDefaultSection)(model);
    void* sectionCollection = NF_FN(Lib(), NorvaFramework_Model_Plumbing_Section_SWIGSmartPtrUpcast)(section);
    void* children = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaCollection_GetNorvaObjects)(sectionCollection);
    uint64_t paragraphHandle = 0;
    const uint32_t count = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObjectsCollection_size)(children);
    // Stops at the first paragraph, since the handle leaves 0 once one is found.
    for (uint32_t i = 0; i < count && paragraphHandle == 0; ++i) {
        void* child = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObjectsCollection_getitem)(
            children, static_cast<int32_t>(i));
        // Type 8 marks a paragraph; its handle is then good for GetParagraph below.
        if (child != nullptr && NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetObjectType)(child) == 8) {
            paragraphHandle = NF_FN(Lib(), NorvaFramework_Model_Plumbing_NorvaObject_GetRef)(child);
        }
        NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaObject)(child);
    }
    // The paragraph's handle is a plain number, so the wrappers it was found through can go before
    // it is used.
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_NorvaCollection)(sectionCollection);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Section)(section);
    // Zero would mean that no child was a paragraph, and the lookup below would prove nothing.
    ASSERT_NE(paragraphHandle, 0u);
    void* paragraph = NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetParagraph)(model, paragraphHandle);
    EXPECT_NE(paragraph, nullptr);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Paragraph)(paragraph);

    // A value that names no engine object is refused, not wrapped.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetParagraph)(model, 0x7fffffffffffull), nullptr);
    const Report refused = Single();
    EXPECT_EQ(refused.slot, "framework");
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // message begins with the name of the refused engine call.
    EXPECT_EQ(refused.message.rfind("NorvaObjectGetType(", 0), 0u) << refused.message;
}

TEST_F(CoreModelApi, AfterCloseEveryCallThatWouldReachTheEngineRefuses)
{
    void* model = Create(Corpus(kWriterFile));
    ASSERT_NE(model, nullptr);
    // Close leaves the handle itself alive: the calls below still use it, and TearDown deletes it.
    NF_FN(Lib(), NorvaFramework_Model_CoreModel_Close)(model);
    ASSERT_TRUE(Reports().empty());

    const std::string target = m_scratch / "closed.docx";
    // The lambdas capture model and target by reference and run within this test, while both still
    // exist. Results are dropped, as the report is what counts.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"GetLanguage", [&] { Lib().TakeString(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetLanguage)(model)); }},
        {"Export", [&] { Export(model, target); }},
        {"GetNorvaObject",
         [&] {
             // The 1 need not name an object: the closed model must be noticed before the ID
             // matters.
             NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetNorvaObject)
             (model, 1);
         }},
        {"GetParagraph",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetParagraph)
             (model, 1);
         }},
        {"GetDefaultSection",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetDefaultSection)
             (model);
         }},
        {"GetDefaultParagraphStyleTemplate",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetDefaultParagraphStyleTemplate)
             (model);
         }},
        {"GetFonts",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetFonts)
             (model);
         }},
        {"GetLists",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetLists)
             (model);
         }},
        {"GetBookmarks",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetBookmarks)
             (model);
         }},
        {"GetHyperlinks",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetHyperlinks)
             (model);
         }},
        {"GetTopic",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetTopic)
             (model);
         }},
        {"GetParagraphStyleTemplates",
         [&] {
             NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetParagraphStyleTemplates)
             (model);
         }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        call();
        // Taking the report also clears it, so each call has to produce one of its own and cannot
        // pass on its predecessor's.
        EXPECT_EQ(TakeReport("DontUseCoreModelAfterClose"), "invalid");
    }
    // The refusal has to come before the target is created, or an empty file would be left behind.
    EXPECT_FALSE(fs::exists(target));
    // The page facts read nothing of a closed model.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_PageCount_get)(model), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_GetPageWasOCRd)(model, 1), 0u);
    // A second close finds nothing to close.
    NF_FN(Lib(), NorvaFramework_Model_CoreModel_Close)(model);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CoreModelApi, ExportByExtensionWritesFilesLibreOfficeOpens)
{
    void* model = Create(Corpus(kLinkFile));
    ASSERT_NE(model, nullptr);
    // Names in capitals and a name with two extensions are among them: the case of an extension
    // must not matter, and an inner one must not get in the way.
    const std::vector<std::string> names = {"model.docx", "model.DOCX.rtf", "model.doc", "model.xlsx",
                                            "model.pptx", "model.html",     "model.txt", "model.RTF"};
    std::string files;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string target = m_scratch / name;
        Export(model, target);
        EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
        // A report from one format must not spoil the check of the next.
        ClearReports();
        ASSERT_TRUE(fs::exists(target));
        EXPECT_GT(fs::file_size(target), 0u);
        // Collected into one argument list, quoted for the shell, so that LibreOffice has to start
        // only once.
        files += " " + nf_test::ShellQuoted(target);
    }
    // An existing target is kept unless overwriting was asked for.
    const std::string docx = m_scratch / "model.docx";
    // The time is taken before the refused export; an equal time afterwards shows that the file
    // was not rewritten.
    const auto written = fs::last_write_time(docx);
    Export(model, docx);
    // Takes the report away, so the check after the overwriting export sees only what that export
    // did.
    EXPECT_EQ(TakeReport("FileAlreadyExists"), "invalid");
    EXPECT_EQ(fs::last_write_time(docx), written);
    Export(model, docx, true);
    EXPECT_TRUE(Reports().empty());

    // The skip comes after the checks of the export itself, which therefore run on machines
    // without LibreOffice too.
    if (!nf_test::HasProgram("soffice")) {
        GTEST_SKIP() << "soffice missing";
    }
    const fs::path out = m_scratch.Path() / "lo";
    // A profile inside the test's own folder keeps the run apart from the user's settings and from
    // a LibreOffice that is already open. The timeout ends a conversion that hangs, after 300
    // seconds.
    nf_test::RunTool("timeout 300 soffice --headless -env:UserInstallation=file://" +
                     (m_scratch.Path() / "lo_profile").string() + " --convert-to pdf --outdir " +
                     nf_test::ShellQuoted(out.string()) + files);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path pdf = out / (fs::path(name).stem().string() + ".pdf");
        ASSERT_TRUE(fs::exists(pdf)) << "LibreOffice cannot open " << name;
        EXPECT_GT(fs::file_size(pdf), 0u);
    }
}

TEST_F(CoreModelApi, ExportWithOptionsFollowsTheSetAndReportsItsFailures)
{
    void* model = Create(Corpus(kWriterFile));
    ASSERT_NE(model, nullptr);
    void* text = NF_FN(Lib(), new_NorvaFramework_Model_Export_TxtOptions)();
    // The export takes the base class of all export options, so the text options are cast up
    // first. Both handles are deleted afterwards.
    void* base = NF_FN(Lib(), NorvaFramework_Model_Export_TxtOptions_SWIGSmartPtrUpcast)(text);
    // The extension names none of the usual formats, so the text format can only come from the
    // options.
    const std::string target = m_scratch / "plain.out";
    NF_FN(Lib(), NorvaFramework_Model_CoreModel_Export__SWIG_2)(model, U16(target).c_str(), base);
    EXPECT_TRUE(Reports().empty()) << Reports()[0].message;
    EXPECT_FALSE(FileBytes(target).empty());
    NF_FN(Lib(), delete_NorvaFramework_Model_Export_ExportOptions)(base);
    NF_FN(Lib(), delete_NorvaFramework_Model_Export_TxtOptions)(text);

    void* word = NF_FN(Lib(), new_NorvaFramework_Model_Export_WordOptions)();
    void* wordBase = NF_FN(Lib(), NorvaFramework_Model_Export_WordOptions_SWIGSmartPtrUpcast)(word);
    // The setter stores 2 without judging it, as the getter confirms; the value is refused only
    // when an export uses it.
    NF_FN(Lib(), NorvaFramework_Model_Export_WordOptions_WordDocumentType_set)(word, 2);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Export_WordOptions_WordDocumentType_get)(word), 2);
    NF_FN(Lib(), NorvaFramework_Model_CoreModel_Export__SWIG_2)(model, U16(m_scratch / "bad.docx").c_str(), wordBase);
    EXPECT_EQ(TakeReport("Unsupported outputType = 2"), "framework");
    // Null options do not fall back to the extension, though the name ends in docx; the call is
    // refused.
    NF_FN(Lib(), NorvaFramework_Model_CoreModel_Export__SWIG_2)(model, U16(m_scratch / "none.docx").c_str(), nullptr);
    EXPECT_EQ(TakeReport("ArgumentNull"), "general");
    NF_FN(Lib(), delete_NorvaFramework_Model_Export_ExportOptions)(wordBase);
    NF_FN(Lib(), delete_NorvaFramework_Model_Export_WordOptions)(word);
}

TEST_F(CoreModelApi, ADamagedFileIsRepairedOnceAndTheCopyRemoved)
{
    // Works on a copy in the test's folder, so the corpus file stays as it is.
    const std::string damaged = m_scratch.Copy("qpdf/damaged/bad7.pdf", "damaged.pdf");
    // The 1 turns repairing off, which shows that the file really is damaged: without this, the
    // success below could come from a file that needed no repair. Null is expected, so the result
    // is not passed to Keep.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_Create__SWIG_1)(U16(damaged).c_str(), 1), nullptr);
    const Report refused = Single();
    EXPECT_EQ(refused.slot, "framework");
    EXPECT_EQ(refused.message.rfind("NorvaModelCreate(", 0), 0u) << refused.message;
    // The message gives the failed engine call, shortens its arguments to dots and goes on with
    // the status. What the status is stays open here.
    EXPECT_NE(refused.message.find(", ...) == "), std::string::npos) << refused.message;
    ClearReports();

    // The same file with repairing left on.
    void* model = Create(damaged);
    ASSERT_NE(model, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
    EXPECT_GT(NF_FN(Lib(), NorvaFramework_Model_CoreModel_PageCount_get)(model), 0);
    // The model is still open at this point, so the repaired copy is gone before the close and not
    // because of it.
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(CoreModelApi, PasswordsOpenTheFileAndNeverShowInAText)
{
    const std::string encrypted = Corpus(kPasswordFile);
    // An empty password and a wrong one must fail alike, each with options of its own.
    for (const char* wrong : {"", "not-the-password-4711"}) {
        SCOPED_TRACE(wrong);
        void* options = NewOptions();
        NF_FN(Lib(), NorvaFramework_Model_PdfOptions_SetPassword)(options, U16(wrong).c_str());
        EXPECT_EQ(CreateWith(encrypted, options), nullptr);
        const Report refused = Single();
        EXPECT_EQ(refused.slot, "framework");
        EXPECT_NE(refused.message.find("WrongPassword"), std::string::npos) << refused.message;
        // An empty string is found in any text, at position 0, so the search for a leaked password
        // makes sense only for the other one.
        if (std::strlen(wrong) > 0) {
            EXPECT_EQ(refused.message.find(wrong), std::string::npos) << refused.message;
        }
        // Single is to find just one report, so the first round's must be gone before the second.
        ClearReports();
    }
    // Refused attempts, too, must leave no temporary files.
    EXPECT_TRUE(TemporaryFolderEmpty());
    void* options = NewOptions();
    NF_FN(Lib(), NorvaFramework_Model_PdfOptions_SetPassword)(options, U16("openpassword").c_str());
    void* model = CreateWith(encrypted, options);
    ASSERT_NE(model, nullptr) << (Reports().empty() ? "" : Reports()[0].message);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_PageCount_get)(model), 1);
}

TEST_F(CoreModelApi, CreationRefusesBadPathsAndBadSettingsWithTheirTexts)
{
    // An empty path counts as a missing argument, in another slot than a path to a file that does
    // not exist.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_Create__SWIG_0)(u""), nullptr);
    EXPECT_EQ(TakeReport("ArgumentNull"), "general");
    const std::string missing = m_scratch / "missing.pdf";
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_Create__SWIG_0)(U16(missing).c_str()), nullptr);
    // Reading with Single leaves the report in place, so slot and path can be checked one after
    // the other before it is cleared.
    EXPECT_EQ(Single().slot, "notfound");
    EXPECT_EQ(Utf8(Single().path), missing);
    ClearReports();

    using Setter = void (*)(void*, int32_t);
    // A setter, a value it stores but creation refuses, and the text of that refusal.
    struct Case {
        Setter set;
        int32_t value;
        const char* failure;
    };
    // The setters take these values in silence; they are judged when a model is created. A value
    // below zero and the largest int32 are tried as well as numbers close to the valid ones.
    const Case cases[] = {
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_ConvertMode_set), 4, "Unsupported convertMode = 4"},
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_ReconstructionMode_set), 5, "Unsupported reconstructionMode = 5"},
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_TextRecoveryEngine_set), 1, "Unsupported textRecoveryengine = 1"},
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_TextRecoveryEngineNse_set), 7,
         "Unsupported nseRecoveryengine = 7"},
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_HeaderAndFooterMode_set), -1,
         "Unsupported HeaderAndFooterMode = -1"},
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_FootnotesMode_set), 3, "Unsupported FootnotesMode = 3"},
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_MarkupAnnotConversionType_set), 2147483647,
         "Unsupported MarkupAnnotConversionType = 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        // Fresh options for each case, so that only one setting is bad and the report must be
        // about it.
        void* options = NewOptions();
        c.set(options, c.value);
        // The file opens without trouble in other tests, so the refusal can come only from the
        // setting.
        EXPECT_EQ(CreateWith(Corpus(kWriterFile), options), nullptr);
        EXPECT_EQ(TakeReport(c.failure), "framework");
    }
}

namespace {

// The library gets plain function pointers with no room for user data, so the callbacks share
// their state with the tests through globals. These outlive a test and must be set before use.
int g_progressCalls = 0;
// The number of the progress call that cancels. Counting starts at 1, so 0 never matches and lets
// the creation run through.
int g_cancelAt = 0;
uint32_t g_memorySize = 0;

// The arguments arrive as a handle that the callback must delete, and only after the cancel, which
// still needs it.
void OnProgress(void* args)
{
    ++g_progressCalls;
    if (g_progressCalls == g_cancelAt) {
        NF_FN(RealLibrary(), NorvaFramework_ProgressEventArgs_Cancel)(args);
    }
    NF_FN(RealLibrary(), delete_NorvaFramework_ProgressEventArgs)(args);
}

uint32_t MemorySize()
{
    return g_memorySize;
}

// Copies of the descriptions, since the arguments they come from are deleted in the callback.
std::vector<std::string> g_warnings;

void OnWarning(void* args)
{
    // The text is copied before the delete in the next step, after which its pointer must not be
    // used.
    g_warnings.push_back(Utf8(U16(NF_FN(RealLibrary(), NorvaFramework_WarningEventArgs_GetDescription)(args))));
    NF_FN(RealLibrary(), delete_NorvaFramework_WarningEventArgs)(args);
}

} // namespace

TEST_F(CoreModelApi, TheFrontEndsProgressHandlerSeesTheCreationAndCanCancelIt)
{
    void* options = NewOptions();
    // Connects the size and progress callbacks; the last place, for warnings, stays empty.
    NF_FN(Lib(), NorvaFramework_Model_PdfOptions_director_connect)(options, &MemorySize, &OnProgress, nullptr);
    g_memorySize = 4711;
    // The plain export goes through the virtual and so reaches the callback. The explicit one
    // calls the class's own version, past the callback, and must give another number.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_PdfOptions_CalcMemorySize)(options), 4711u);
    EXPECT_NE(NF_FN(Lib(), NorvaFramework_Model_PdfOptions_CalcMemorySizeSwigExplicitPdfOptions)(options), 4711u);

    // The counter is reset before each creation, or calls from an earlier one would shift the
    // point of cancelling.
    g_progressCalls = 0;
    g_cancelAt = 0;
    ASSERT_NE(CreateWith(Corpus(kLinkFile), options), nullptr);
    EXPECT_GT(g_progressCalls, 0);

    g_progressCalls = 0;
    // Cancels at the first progress call, which the run above has shown to happen for this file.
    g_cancelAt = 1;
    EXPECT_EQ(CreateWith(Corpus(kLinkFile), options), nullptr);
    EXPECT_EQ(TakeReport("CoreModelCreationCancelled"), "invalid");
    // The flag is the options' until the next creation clears it.
    g_cancelAt = 0;
    // The same options that were cancelled work again.
    EXPECT_NE(CreateWith(Corpus(kLinkFile), options), nullptr);
}

TEST_F(CoreModelApi, TheEventExportsReachTheFrontEndOnlyThroughTheVirtual)
{
    void* options = NewOptions();
    // Only the warning callback is connected, so the size has to come from the class itself
    // further down.
    NF_FN(Lib(), NorvaFramework_Model_PdfOptions_director_connect)(options, nullptr, nullptr, &OnWarning);
    void* warning = NF_FN(Lib(), new_NorvaFramework_WarningEventArgs)(u"converter.warning.font", 0);
    g_warnings.clear();
    // The callback deletes the arguments it is given, yet the test goes on using warning and
    // deletes it itself. So the callback has to receive a handle of its own.
    NF_FN(Lib(), NorvaFramework_Model_PdfOptions_OnWarning)(options, warning);
    NF_FN(Lib(), NorvaFramework_Model_PdfOptions_OnWarningSwigExplicitPdfOptions)(options, warning);
    // One entry for two calls: the explicit export ends in the class's own method and does not
    // reach the callback.
    EXPECT_EQ(g_warnings, std::vector<std::string>{"converter.warning.font"});
    NF_FN(Lib(), delete_NorvaFramework_WarningEventArgs)(warning);
    // Without a memory-size callback the class's own size answers.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_PdfOptions_CalcMemorySize)(options),
              NF_FN(Lib(), NorvaFramework_Model_PdfOptions_CalcMemorySizeSwigExplicitPdfOptions)(options));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CoreModelApi, HandlesFromTheFrontEndAreLookedUpNeverRead)
{
    // A record that looks like a model's (the marker at its place) is not
    // one: only live engine models are wrapped.
    alignas(8) unsigned char fake[64] = {};
    const uint32_t marker = 56501;
    // memcpy puts the number at byte 8 without reading the byte array through a pointer of another
    // type.
    std::memcpy(fake + 8, &marker, sizeof(marker));
    // The record is readable memory, so a check that only looked for the marker would accept it.
    // Null gets the same refusal and no special case.
    for (void* handle : {static_cast<void*>(fake), static_cast<void*>(nullptr)}) {
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_CoreModel_WrapNativeModel)(handle), nullptr);
        EXPECT_EQ(TakeReport("nativeModel argument does not point to a valid native model"), "framework");
    }
    // A converter handle that is none: the engine refuses it.
    void* options = NewOptions();
    // Execute belongs to the base class of options, so it needs this handle; it is deleted at the
    // end, while the fixture deletes the other.
    void* base = NF_FN(Lib(), NorvaFramework_Model_PdfOptions_SWIGSmartPtrUpcast)(options);
    // The record now stands in for a converter. The options pass it on, and the refusal comes from
    // the engine call named in the report.
    NF_FN(Lib(), NorvaFramework_Model_Plumbing_Options_Execute)(base, fake);
    const Report refused = Single();
    EXPECT_EQ(refused.slot, "framework");
    EXPECT_EQ(refused.message.rfind("PdfConverterResetOptions(", 0), 0u) << refused.message;
    EXPECT_NE(refused.message.find("BadData"), std::string::npos) << refused.message;
    ClearReports();
    // Type 1 stands for PDF options; HTML options answer 4 in the next test. The failed Execute
    // has left the object usable.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Options_GetObjectType)(base), 1u);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Options)(base);
}

TEST_F(CoreModelApi, OptionPropertiesKeepWhatIsSet)
{
    void* options = NewOptions();
    using Get = int32_t (*)(void*);
    using Set = void (*)(void*, int32_t);
    // These settings are stored unchecked: 77 reads back, though for ConvertMode a creation
    // already refuses 4.
    const std::pair<Get, Set> numbers[] = {
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_ConvertMode_get),
         NF_FN(Lib(), NorvaFramework_Model_PdfOptions_ConvertMode_set)},
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_TextRecovery_get),
         NF_FN(Lib(), NorvaFramework_Model_PdfOptions_TextRecovery_set)},
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_FootnotesMode_get),
         NF_FN(Lib(), NorvaFramework_Model_PdfOptions_FootnotesMode_set)},
    };
    for (const auto& [get, set] : numbers) {
        set(options, 77);
        EXPECT_EQ(get(options), 77);
    }
    using GetFlag = uint32_t (*)(void*);
    using SetFlag = void (*)(void*, uint32_t);
    // Defaults true and false, and the second name of the table switch.
    const std::tuple<GetFlag, SetFlag, uint32_t> flags[] = {
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_DetectLanguage_get),
         NF_FN(Lib(), NorvaFramework_Model_PdfOptions_DetectLanguage_set), 1},
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_KeepLineBreaks_get),
         NF_FN(Lib(), NorvaFramework_Model_PdfOptions_KeepLineBreaks_set), 0},
        {NF_FN(Lib(), NorvaFramework_Model_PdfOptions_TablesFromContent_get),
         NF_FN(Lib(), NorvaFramework_Model_PdfOptions_KeepNonTableContent_set), 0},
    };
    // The default is checked before anything is set. Then any nonzero value reads as 1, so 7 comes
    // back as 1. In the last row the getter and setter have different names but work on one
    // switch, so a change through one must show in the other.
    for (const auto& [get, set, initial] : flags) {
        EXPECT_EQ(get(options), initial);
        set(options, 7);
        EXPECT_EQ(get(options), 1u);
        set(options, 0);
        EXPECT_EQ(get(options), 0u);
    }
    // A null password is stored as an empty text, while a page range that was never set comes back
    // as null.
    NF_FN(Lib(), NorvaFramework_Model_PdfOptions_SetPassword)(options, nullptr);
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_Model_PdfOptions_GetPassword)(options)), u"");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_PdfOptions_GetPageRange)(options), nullptr);

    void* html = NF_FN(Lib(), new_NorvaFramework_Model_Export_HtmlOptions)();
    NF_FN(Lib(), NorvaFramework_Model_Export_HtmlOptions_ImageType_set)(html, 3);
    // The image type is checked by its setter, unlike the numbers above: 4 is refused at once, and
    // the 3 set before it stays.
    NF_FN(Lib(), NorvaFramework_Model_Export_HtmlOptions_ImageType_set)(html, 4);
    EXPECT_EQ(TakeReport("InvalidImageType"), "invalid");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Export_HtmlOptions_ImageType_get)(html), 3);
    void* exportBase = NF_FN(Lib(), NorvaFramework_Model_Export_HtmlOptions_SWIGSmartPtrUpcast)(html);
    void* optionsBase = NF_FN(Lib(), NorvaFramework_Model_Export_ExportOptions_SWIGSmartPtrUpcast)(exportBase);
    // Casting to the wrong class gives null and no report, so callers must check the result.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_PdfOptions_DynamicCast)(optionsBase), nullptr);
    // Casting back from the base reaches the same object: the 3 set through the first handle is
    // read through this one.
    void* back = NF_FN(Lib(), NorvaFramework_Model_Export_HtmlOptions_DynamicCast)(optionsBase);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Export_HtmlOptions_ImageType_get)(back), 3);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Plumbing_Options_GetObjectType)(optionsBase), 4u);
    // Four handles now lead to one object, and each is released by the delete export of its own
    // class.
    NF_FN(Lib(), delete_NorvaFramework_Model_Export_HtmlOptions)(back);
    NF_FN(Lib(), delete_NorvaFramework_Model_Plumbing_Options)(optionsBase);
    NF_FN(Lib(), delete_NorvaFramework_Model_Export_ExportOptions)(exportBase);
    NF_FN(Lib(), delete_NorvaFramework_Model_Export_HtmlOptions)(html);
    EXPECT_TRUE(Reports().empty());
}
