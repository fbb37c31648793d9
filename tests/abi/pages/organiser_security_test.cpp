// The organiser's security through the real ABI: protected saves judged by
// qpdf, the owner rights a change needs (asked of the file), owner
// authentication, the passwords a source hands out, and failed protected
// saves that leave the target and no copy behind.
#include "tests/abi/pages/organiser_front_end.h"

#include "tests/common/command_line.h"
#include "tests/common/page_fixture.h"
#include "tests/common/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

using fe::Organiser;

// A protected file with separate user and owner passwords. The tests open it with the user
// password, which gives authentication mode 1, and use the owner password where the owner's right
// has to be proved.
const char* const kWriterPassword = "sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf";

// The corpus is shared by the tests, so those in which the library deletes or rewrites the file it
// is given work on a copy in the temporary folder.
std::string Corpus(const std::string& path)
{
    return std::string(NF_CORPUS_DIR) + "/" + path;
}

// Read in binary so that no line ending is converted and two results can be compared byte for
// byte. A file that cannot be opened reads as an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted because a directory iterator promises no order. Subfolders are listed by name but not
// entered, so a test can compare the whole content of its folder with a fixed list.
std::vector<std::string> FolderEntries(const nf_test::TempFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What qpdf tells of a file's protection, opened with the password.
std::string ShowEncryption(const std::string& path, const std::string& password)
{
    const nf_test::ToolOutput shown = nf_test::RunTool(
        "qpdf --show-encryption --password=" + nf_test::ShellQuoted(password) + " " + nf_test::ShellQuoted(path));
    // A failed run is recorded but does not stop the test; the caller still gets the text, which
    // then shows up in its own messages.
    EXPECT_EQ(shown.code, 0) << shown.text;
    return shown.text;
}

// The P value qpdf reads, as the unsigned access bits.
uint32_t PermissionBits(const std::string& shown)
{
    std::smatch match;
    if (!std::regex_search(shown, match, std::regex("P = (-?[0-9]+)"))) {
        ADD_FAILURE() << shown;
        return 0;
    }
    // qpdf prints P as a signed number, and the cast turns it back into its 32 bits: -3904 becomes
    // 0xFFFFF0C0, which masked with 0xF3C leaves 0, no permission granted.
    return static_cast<uint32_t>(std::stoll(match[1].str()));
}

// Gives 0 when qpdf shows no revision, a value that none of the expected revisions has.
int Revision(const std::string& shown)
{
    std::smatch match;
    return std::regex_search(shown, match, std::regex("R = ([0-9]+)")) ? std::stoi(match[1].str()) : 0;
}

// Wraps the security exports so that the tests can pass plain values. Modify returns nothing, so
// its outcome is read from two places: the reports for a refusal, and Modified for a change that
// was recorded and waits for the save.
class OrganiserSecurityTest : public fe::ExportTest {
protected:
    std::string WritePlain(int pages, const std::string& name = "plain.pdf")
    {
        std::vector<nf_test::FixturePage> fixture;
        for (int i = 0; i < pages; ++i) {
            fixture.push_back({"0 0 200 300", "BT /F1 12 Tf 10 10 Td (page) Tj ET"});
        }
        const std::string path = (folder / name).string();
        nf_test::WritePageFixture(path, fixture);
        return path;
    }

    // Takes the password directly, where the model's own Open takes just the path. Whether it was
    // accepted as user or owner password is then read with AuthenticationMode.
    static void Open(Organiser& model, const std::string& path, int32_t permissions, const char16_t* password)
    {
        NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_2)
        (model.Handle(), fe::U16(path).c_str(), permissions, 0, password);
    }

    // The last three arguments have the same type, so their order needs care: the new owner
    // password, the new user password, then the proof, which is the current owner password. The
    // proof may be null when the file is unprotected or was opened as owner.
    static void Modify(Organiser& model, int32_t algorithm, int32_t permissions, const char16_t* owner,
                       const char16_t* open, const char16_t* proof)
    {
        NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_ModifySecurity)
        (model.Handle(), algorithm, permissions, owner, open, proof);
    }

    static uint32_t InfoValue(Organiser& model, uint32_t (*read)(void*))
    {
        void* info = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_GetReadOnlyInfo)(model.Handle());
        // The fallback is no mode the tests expect, so a model without an info object fails the
        // comparison and cannot pass for a real value.
        const uint32_t value = info != nullptr ? read(info) : 0xFFFFFFFF;
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo)(info);
        return value;
    }

    // In these tests 1 stands for a file opened with its user password and 2 for one opened as
    // owner.
    static uint32_t AuthenticationMode(Organiser& model)
    {
        return InfoValue(model,
                         NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_Plumbing_ReadOnlyInfo_AuthenticationMode_get));
    }

    static bool Modified(Organiser& model)
    {
        return NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_Modified_get)(model.Handle()) != 0;
    }

    // New for each test, which is what allows FolderEntries to be compared with an exact list.
    nf_test::TempFolder folder{"nf-organiser-security"};
};

TEST_F(OrganiserSecurityTest, AProtectedSaveWritesTheAlgorithmPasswordsAndEachPermissionBitAskedFor)
{
    // Each access bit alone and in company; bits beyond the eight of the
    // standard handler are not written. Revision 2 knows the four low bits
    // only; from revision 3 on the writer always grants extraction for
    // accessibility (0x200), as PDF 2.0 asks readers to.
    constexpr uint32_t kAccessibility = 0x200;
    // In each row the revision equals the algorithm number. For example, algorithm 4 asked for
    // 0x80C must write 0xA0C, because 0x200 is added, and algorithm 6 asked for nothing still
    // writes 0x200.
    const struct {
        int32_t algorithm;
        uint32_t asked;
        uint32_t written;
        // The bits compared for the revision: 0x3C is the four low ones, 0xF3C adds 0x100 to
        // 0x800. The rest of P is masked away before the comparison.
        uint32_t known;
        int revision;
    } cases[] = {
        {2, 0x4 | 0x10, 0x4 | 0x10, 0x3C, 2},
        {2, 0x8 | 0x20, 0x8 | 0x20, 0x3C, 2},
        {3, 0x200 | 0x400, 0x200 | 0x400, 0xF3C, 3},
        {4, 0x4 | 0x800 | 0x8, 0x4 | 0x800 | 0x8 | kAccessibility, 0xF3C, 4},
        {6, 0x10 | 0x20 | 0x100, 0x10 | 0x20 | 0x100 | kAccessibility, 0xF3C, 6},
        {6, 0xF3C, 0xF3C, 0xF3C, 6},
        {6, 0, kAccessibility, 0xF3C, 6},
        {6, static_cast<uint32_t>(0xFFFF0000u | 0x4), 0x4 | kAccessibility, 0xF3C, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("algorithm " + std::to_string(c.algorithm) + " bits " + std::to_string(c.asked));
        Organiser model;
        model.Open(WritePlain(2));
        // The ABI takes a signed number, so the row with the high bits set goes in as a negative
        // one, 0xFFFF0004 as -65532. No proof is needed because the file has no protection yet.
        Modify(model, c.algorithm, static_cast<int32_t>(c.asked), u"the owner", u"the user", nullptr);
        ASSERT_TRUE(fe::Reports().empty()) << fe::Reports().front().message;
        EXPECT_TRUE(Modified(model)) << "a pending change is an edit";
        const std::string saved = (folder / "protected.pdf").string();
        ASSERT_TRUE(model.Save(saved));
        const std::string asOwner = ShowEncryption(saved, "the owner");
        EXPECT_EQ(Revision(asOwner), c.revision) << asOwner;
        EXPECT_EQ(PermissionBits(asOwner) & c.known, c.written) << asOwner;
        // qpdf says which kind of password it was given. This shows that the owner password was
        // written as such and does not merely open the file.
        EXPECT_NE(asOwner.find("owner password"), std::string::npos) << asOwner;
        // The user password opens it, nothing else does.
        EXPECT_EQ(nf_test::RunTool("qpdf --check --password='the user' " + nf_test::ShellQuoted(saved)).code, 0);
        EXPECT_NE(nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(saved)).code, 0);
        EXPECT_FALSE(Modified(model)) << "the change was written";
    }
}

TEST_F(OrganiserSecurityTest, AlgorithmZeroRemovesTheProtectionOfAFileOpenedAsOwner)
{
    const std::string path = Corpus("qpdf/encrypted/c-r3.pdf");
    Organiser model;
    Open(model, path, 0, u"owner2");
    // Removing the protection takes the owner's right. Without this check, a file opened as user
    // would fail further down for a less obvious reason.
    ASSERT_EQ(AuthenticationMode(model), 2u);
    Modify(model, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(fe::Reports().empty());
    const std::string saved = (folder / "open.pdf").string();
    ASSERT_TRUE(model.Save(saved));
    // The empty password is enough here: ShowEncryption also expects qpdf to succeed, so the file
    // has to open without one.
    EXPECT_NE(ShowEncryption(saved, "").find("File is not encrypted"), std::string::npos);
}

TEST_F(OrganiserSecurityTest, WithoutAChangeASaveKeepsTheProtectionOfTheFile)
{
    Organiser model;
    Open(model, Corpus(kWriterPassword), 0, u"openpassword");
    ASSERT_EQ(AuthenticationMode(model), 1u);
    const std::string saved = (folder / "kept.pdf").string();
    ASSERT_TRUE(model.Save(saved));
    EXPECT_NE(nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(saved)).code, 0) << "no unprotected copy";
    // The model was given the user password alone, yet the original owner password must still work
    // on the result, so the file's own protection has to be carried over.
    const std::string shown = ShowEncryption(saved, "permissionpassword");
    EXPECT_NE(shown.find("owner password"), std::string::npos) << shown;
    EXPECT_EQ(nf_test::RunTool("qpdf --check --password=openpassword " + nf_test::ShellQuoted(saved)).code, 0);
}

TEST_F(OrganiserSecurityTest, AUserPasswordDocumentChangesItsSecurityOnlyWithItsOwnerPasswordCheckedByTheFile)
{
    Organiser model;
    Open(model, Corpus(kWriterPassword), 0, u"openpassword");
    ASSERT_EQ(AuthenticationMode(model), 1u);
    // Neither no password nor the user password nor a wrong one proves the
    // owner's right; nothing is recorded.
    for (const char16_t* proof : {static_cast<const char16_t*>(nullptr), u"openpassword", u"guess"}) {
        // Cleared in each round so that the refusal read below belongs to this proof and not to
        // the one before.
        fe::ClearReports();
        Modify(model, 6, 0x4, u"new owner", u"", proof);
        EXPECT_EQ(fe::Single().message, "UserButMustBeOwner");
        EXPECT_FALSE(Modified(model));
    }
    fe::ClearReports();
    // The same change as in the loop with the right proof, which shows that the proof alone
    // decided the refusals.
    Modify(model, 6, 0x4, u"new owner", u"", u"permissionpassword");
    EXPECT_TRUE(fe::Reports().empty());
    const std::string saved = (folder / "changed.pdf").string();
    ASSERT_TRUE(model.Save(saved));
    // Extraction for accessibility comes on top of the 0x4 asked for, so the masked value is
    // 0x204.
    EXPECT_EQ(PermissionBits(ShowEncryption(saved, "new owner")) & 0xF3C, 0x4u | 0x200u);
    // An empty new user password opens it.
    EXPECT_EQ(nf_test::RunTool("qpdf --check " + nf_test::ShellQuoted(saved)).code, 0);
}

TEST_F(OrganiserSecurityTest, AModelThatCannotEditSecurityRefusesTheChange)
{
    Organiser model;
    // Called before anything is opened. The three refusals in this test have different messages,
    // so a caller can tell a missing document, a read-only model and a bad algorithm apart.
    Modify(model, 6, 0x4, u"o", u"u", nullptr);
    EXPECT_EQ(fe::Single().message, "DocumentMustBeOpen");
    fe::ClearReports();
    model.Open(WritePlain(1));
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_ReadOnly_set)(model.Handle(), 1);
    Modify(model, 6, 0x4, u"o", u"u", nullptr);
    EXPECT_EQ(fe::Single().message, "OperationNotPermitted");
    fe::ClearReports();
    // Writable again, so the next refusal can come only from the algorithm number 9.
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_ReadOnly_set)(model.Handle(), 0);
    Modify(model, 9, 0x4, u"o", u"u", nullptr);
    EXPECT_EQ(fe::Single().message, "InvalidParameter");
    EXPECT_FALSE(Modified(model));
}

TEST_F(OrganiserSecurityTest, OwnerAuthenticationAsksTheFileUntilTheOwnerPasswordOrADecline)
{
    Organiser model;
    Open(model, Corpus(kWriterPassword), 0, u"openpassword");
    ASSERT_EQ(AuthenticationMode(model), 1u);
    // Anything recorded while the file was opened would otherwise mix with the prompts counted
    // below.
    model.Events().prompts.clear();
    model.Events().passwordsEntered.clear();

    // A decline leaves the user's rights.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_EnterOwnerAuthenticationMode)(model.Handle()),
              0u);
    // No answer is queued, which counts as a decline. It must end the request after a single
    // prompt.
    EXPECT_EQ(model.Events().prompts, (std::vector<std::string>{"NeedOwnerPasswordPrompt"}));
    EXPECT_EQ(AuthenticationMode(model), 1u);

    // The user password and a guess are refused by the file; the owner
    // password is taken.
    model.Events().prompts.clear();
    // Answers are used up in order, one for each prompt, so two refusals and one success make the
    // three prompts expected below.
    model.Events().answers = {u"openpassword", u"guess", u"permissionpassword"};
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_EnterOwnerAuthenticationMode)(model.Handle()),
              1u);
    EXPECT_EQ(model.Events().prompts.size(), 3u);
    EXPECT_EQ(AuthenticationMode(model), 2u);
    // Only the accepted password is announced; the two refused ones must leave no trace here, nor
    // in the reports.
    EXPECT_EQ(model.Events().passwordsEntered, (std::vector<std::string>{"permissionpassword"}));
    EXPECT_TRUE(fe::Reports().empty());

    // Owner mode now: a second elevation is not open, nor on a plain file.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_EnterOwnerAuthenticationMode)(model.Handle()),
              0u);
    EXPECT_EQ(fe::Single().slot, "invalid");
    // The reports are not tied to one model, so the refusal above has to be cleared before that of
    // the second model is read.
    fe::ClearReports();
    Organiser plain;
    plain.Open(WritePlain(1));
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_EnterOwnerAuthenticationMode)(plain.Handle()),
              0u);
    EXPECT_EQ(fe::Single().slot, "invalid");
}

TEST_F(OrganiserSecurityTest, ASourceHandsOutOnlyThePasswordItOpenedWithAndItsOwnTemporaryFile)
{
    Organiser model;
    // No password given, or an empty one: none to hand out.
    for (const char16_t* password : {static_cast<const char16_t*>(nullptr), u""}) {
        // Repeated in each round because the source deletes its file. copy_file throws when the
        // target exists, so a file left over from the first round would stop the second.
        std::filesystem::copy_file(WritePlain(1), folder / "copy.pdf");
        void* source = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageSource_CreateSource)(
            u"shown.pdf", fe::U16((folder / "copy.pdf").string()).c_str(), model.Handle(), password, 0);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageSource_GetPassword)(source), nullptr);
        EXPECT_EQ(fe::Utf8(fe::U16(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageSource_GetTempPath)(source))),
                  (folder / "copy.pdf").string());
        // The source owns the file it was given: it goes with the source.
        NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_PdfPageSource)(source);
        EXPECT_FALSE(std::filesystem::exists(folder / "copy.pdf"));
    }

    // The password entered at the prompt is the one it hands out.
    std::filesystem::copy_file(Corpus(kWriterPassword), folder / "locked.pdf");
    // The source is created with a null password, so the library has to prompt and takes this
    // answer.
    model.Events().answers = {u"openpassword"};
    void* source = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageSource_CreateSource)(
        u"locked.pdf", fe::U16((folder / "locked.pdf").string()).c_str(), model.Handle(), nullptr, 0);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(fe::U16(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageSource_GetPassword)(source)), u"openpassword");
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_PdfPageSource)(source);

    // Without a model nothing is opened.
    fe::ClearReports();
    // The path is that of a real file, which leaves the missing model as the reason for the
    // refusal.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PdfPageSource_CreateSource)(
                  u"x.pdf", fe::U16(WritePlain(1)).c_str(), nullptr, nullptr, 0),
              nullptr);
    EXPECT_EQ(fe::Single().message, "DontUsePagesModelAfterClose");
}

TEST_F(OrganiserSecurityTest, AnOwnerSourceOverAProtectedFileMakesTheWorkingFileUnprotected)
{
    const std::string working = (folder / "working.pdf").string();
    std::filesystem::copy_file(Corpus(kWriterPassword), working);
    Organiser model;
    // The order counts: the first answer opens the file as user, the second raises it to owner.
    // The prompts checked below come in the same order.
    model.Events().answers = {u"openpassword", u"permissionpassword"};
    void* source = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateOwnerSource)(
        model.Handle(), fe::U16(working).c_str(), u"shown.pdf");
    ASSERT_NE(source, nullptr) << (fe::Reports().empty() ? "" : fe::Reports().front().message);
    EXPECT_EQ(model.Events().prompts, (std::vector<std::string>{"PasswordPrompt", "NeedOwnerPasswordPrompt"}));
    // Releasing this source must leave the working file in place, unlike the PdfPageSource above,
    // which takes its file with it. The checks that follow read that file.
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageSource)(source);
    EXPECT_NE(ShowEncryption(working, "").find("File is not encrypted"), std::string::npos);
    // No temporary copy of ours is left beside it.
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"working.pdf"}));
}

TEST_F(OrganiserSecurityTest, AFailedProtectedSaveLeavesTheTargetAsItWasAndNoCopyBehind)
{
    const std::string target = (folder / "target.pdf").string();
    std::filesystem::copy_file(WritePlain(3, "three.pdf"), target);
    // The fixture is removed once copied, so the target is the only entry in the folder and a
    // leftover from the save would stand out.
    std::filesystem::remove(folder / "three.pdf");
    const std::string before = Bytes(target);

    // A file opened as owner takes the change; a second file whose pages
    // join it was opened with its user password alone, and it is asked
    // again at the save.
    Organiser model;
    Open(model, Corpus("qpdf/encrypted/c-r3.pdf"), 0, u"owner2");
    Modify(model, 6, 0x4, u"new owner", u"new user", nullptr);
    ASSERT_TRUE(fe::Reports().empty());
    // A single answer, which opens the second file. None is left when the save asks for its owner
    // password, so that prompt is declined and the save fails.
    model.Events().answers = {u"openpassword"};
    void* joined = NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_CreateSource__SWIG_1)(
        model.Handle(), fe::U16(Corpus(kWriterPassword)).c_str(), 0, nullptr);
    ASSERT_NE(joined, nullptr);
    void* sources = NF_FN(Lib(), new_NorvaFramework_Model_Pdf_Pages_IPageSourcesCollection__SWIG_0)();
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_IPageSourcesCollection_Add)(sources, joined);
    NF_FN(Lib(), NorvaFramework_Model_Pdf_Pages_PagesModelBase_InsertRange__SWIG_0)(model.Handle(), 0, sources);
    // The collection and the source are both released before the save, so the model has to hold on
    // to whatever it needs of the inserted pages.
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageSourcesCollection)(sources);
    NF_FN(Lib(), delete_NorvaFramework_Model_Pdf_Pages_IPageSource)(joined);
    // Confirms that the change and the insertion went through quietly, so the refusal found
    // afterwards comes from the save.
    ASSERT_TRUE(fe::Reports().empty());

    EXPECT_FALSE(model.Save(target));
    EXPECT_EQ(fe::Single().message, "UserButMustBeOwner");
    // Compared by content, since a target rewritten with other bytes would still exist under the
    // same name.
    EXPECT_EQ(Bytes(target), before);
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"target.pdf"}));
    EXPECT_TRUE(Modified(model)) << "the change is still pending";

    // A target that cannot be replaced (a folder stands there): the write
    // fails, and its partial file goes with it.
    fe::ClearReports();
    Organiser plain;
    plain.Open(WritePlain(1, "one.pdf"));
    // The pending change makes this a protected save as well, now failing because of the target
    // and not because of a missing right.
    Modify(plain, 6, 0x4, u"o", u"u", nullptr);
    std::filesystem::create_directory(folder / "taken");
    EXPECT_FALSE(plain.Save((folder / "taken").string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken"));
    // The list holds the input, the folder and the target of the first half. A partial file under
    // some other name would appear as an additional entry.
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"one.pdf", "taken", "target.pdf"}));
}

} // namespace
