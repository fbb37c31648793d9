// Password protection through the real library: the security handlers,
// protected saves with each algorithm and permission, removing protection
// (only with owner rights), owner elevation, password tests and the
// recovery of the user password; the written files are judged by qpdf.
#include "pdf/document/exports/security_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/corpus_walk.h"
#include "tests/abi/document_api.h"
#include "tests/abi/private_temporary_folder.h"
#include "tests/common/command_line.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// Drives the library's exported security functions through three stages: a handler is configured,
// a document is saved with it, and the written file is opened afresh. Most checks compare the
// one-line security summary of the reopened document, in which mode 0 means no protection, 1 user
// rights and 2 owner rights. Failures from the library do not come back as return values but
// collect in Reports(), which the tests share with the helpers, so a test has to empty it before
// it can judge the next call. Where qpdf can be run, it gives a second opinion on the same files.
const char* const kPlain = "qpdf/encrypted/enc-base.pdf";
// The file names carry their passwords, and the tests rely on them: "U=view" is opened as the user
// with "view", "O=master" as the owner with "master". Without a "U=" part the user password is
// empty, so such a file opens with "".
const char* const kRc4UserAndOwner = "qpdf/encrypted/enc-R3,V2,U=view,O=master.pdf";
const char* const kRc4OwnerOnly = "qpdf/encrypted/enc-R3,V2,O=master.pdf";
const char* const kRc40UserAndOwner = "qpdf/encrypted/enc-R2,V1,U=view,O=master.pdf";
const char* const kAesUserAndOwner = "qpdf/encrypted/enc-XI-R6,V5,U=view,O=master.pdf";

// Eight permission bits: 0x4, 0x8, 0x10, 0x20 and 0x100, 0x200, 0x400, 0x800. The value is 3900 in
// decimal, which is what a new handler holds, and appears as "f3c" in the security summaries.
constexpr uint32_t kAllPermissions = 0xF3C;

// A password handler as the front end holds it: its own box and the upcast
// box that the protected saves take.
class FrontHandler {
public:
    // The member order matters here: m_base is made from m_box, so m_box has to be declared, and
    // therefore initialised, first.
    explicit FrontHandler(const Library& lib)
        : m_lib(lib), m_box(NF_FN(lib, new_NorvaFramework_Pdf_PdfPasswordSecurityHandler)()),
          m_base(NF_FN(lib, NorvaFramework_Pdf_PdfPasswordSecurityHandler_SWIGSmartPtrUpcast)(m_box))
    {
    }
    // Delegates to the constructor above, so both boxes exist before the setters run. The values
    // are set through the password box yet take effect in saves that are given Base(), because
    // both boxes lead to one handler object.
    FrontHandler(const Library& lib, int32_t algorithm, uint32_t permissions, const std::string& open,
                 const std::string& owner)
        : FrontHandler(lib)
    {
        // No check happens at this point: a number that no save accepts, such as 0 or 9 in the
        // tests below, is stored as it is and refused only when a document is saved with it.
        NF_FN(lib, NorvaFramework_Pdf_PdfPasswordSecurityHandler_EncryptionAlgorithm_set)(m_box, algorithm);
        NF_FN(lib, NorvaFramework_Pdf_PdfPasswordSecurityHandler_Permissions_set)(m_box, permissions);
        NF_FN(lib, NorvaFramework_Pdf_PdfPasswordSecurityHandler_SetOpenPassword)(m_box, U16(open).c_str());
        NF_FN(lib, NorvaFramework_Pdf_PdfPasswordSecurityHandler_SetOwnerPassword)(m_box, U16(owner).c_str());
    }
    // Each box has its own delete function, matching the class it was made for, and both have to
    // be released; deleting one does not release the other.
    ~FrontHandler()
    {
        NF_FN(m_lib, delete_NorvaFramework_Pdf_PdfSecurityHandler)(m_base);
        NF_FN(m_lib, delete_NorvaFramework_Pdf_PdfPasswordSecurityHandler)(m_box);
    }
    // A copy would hold the same two raw boxes, and the second destructor would delete them again.
    FrontHandler(const FrontHandler&) = delete;
    FrontHandler& operator=(const FrontHandler&) = delete;

    void* Box() const { return m_box; }
    void* Base() const { return m_base; }

private:
    // Held by reference, so the library object has to outlive the handler, whose destructor still
    // calls into it.
    const Library& m_lib;
    void* m_box;
    void* m_base;
};

// What a command printed, or "missing" when it could not run.
std::string Output(const std::string& command)
{
    // 127 is the shell's exit status for a command it cannot find. Any other failure still returns
    // the printed text, so callers compare with "missing" to tell an absent tool from a tool that
    // complained.
    const nf_test::ToolOutput run = nf_test::RunTool(command);
    return run.code == 127 ? "missing" : run.text;
}

// qpdf --check's exit status (0 clean, 3 warnings, 2 errors), -1 when qpdf
// could not run.
int CheckStatus(const std::string& path, const std::string& password)
{
    // The single quotes keep passwords with spaces and paths with commas in one piece; neither
    // argument may itself contain a single quote. The output is thrown away because only the exit
    // status is wanted.
    const int status =
        std::system(("qpdf --check --password='" + password + "' '" + path + "' >/dev/null 2>&1").c_str());
    // The value from std::system is a wait status, not the exit code, so it has to be unpacked
    // first. A qpdf ended by a signal gives -1, the same as a qpdf that was not found.
    return WIFEXITED(status) && WEXITSTATUS(status) != 127 ? WEXITSTATUS(status) : -1;
}

std::string ShowEncryption(const std::string& path, const std::string& password)
{
    return Output("qpdf --show-encryption --password='" + password + "' '" + path + "'");
}

// Saves the handler's protection and the removal of protection write into
// a temporary folder of the test's own, which must be empty afterwards.
class SecurityTest : public PrivateTemporaryFolderTest {
protected:
    // Calls the overload with all arguments. A null handler is allowed and asks for an unprotected
    // copy. Nothing is returned: success shows only as an empty Reports().
    static void SaveAsProtected(const FrontDocument& doc, const std::string& path, void* handler, int32_t mode = 0,
                                bool optimized = false)
    {
        NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_0)
        (doc.Pdf(), U16(path).c_str(), handler, mode, optimized ? 1u : 0u);
    }
    // Returns 0 when the document has become the owner's and 3 when there is nothing to elevate:
    // already the owner, not protected, or not loaded. A wrong password gives another outcome than
    // 0. A closed document also returns 0 but leaves a report, so 0 counts as success only with no
    // report beside it.
    static uint32_t Elevate(const FrontDocument& doc, const std::string& owner)
    {
        return NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_EnterOwnerAuthenticationMode)(doc.Pdf(), U16(owner).c_str());
    }
    // Takes the raw pointer rather than a std::string so that a null password can be passed
    // through. An empty result is ambiguous: nothing could be recovered, or the user password is
    // itself empty.
    static std::string Inquire(const FrontDocument& doc, const char16_t* owner)
    {
        return Utf8(Lib().TakeString(
            NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_InquireUserPasswordByOwnerPassword)(doc.Pdf(), owner)));
    }
    // The security of the file opened afresh with the password.
    std::string Reopened(const std::string& path, const std::string& password)
    {
        // A separate document object reads the file from disk, so the result reflects what was
        // written and not what the saving document remembers.
        FrontDocument again(Lib(), path.c_str());
        again.Open(password);
        std::string security = again.Security();
        // A failed open is returned as its message, which lets callers compare with
        // "WrongPassword" in the same way as with a summary. Reports must be empty before the
        // call, or an older message would be returned in place of this file's security.
        if (!Reports().empty()) {
            security = Reports().front().message;
            ClearReports();
        }
        return security;
    }
};

// Reads a new handler through its own box and through the base box, then checks the casts and the
// setters. The certificate handler is built by hand, as FrontHandler knows the password class
// only, so its two boxes are deleted by hand at the end.
TEST_F(SecurityTest, HandlersStartWithTheDefaultsAndCastByClass)
{
    FrontHandler password(Lib());
    void* certificate = NF_FN(Lib(), new_NorvaFramework_Pdf_PdfCertificateSecurityHandler)();
    void* certificateBase =
        NF_FN(Lib(), NorvaFramework_Pdf_PdfCertificateSecurityHandler_SWIGSmartPtrUpcast)(certificate);

    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_EncryptionAlgorithm_get)(password.Box()), 0);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_Permissions_get)(password.Box()), 3900u);
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_GetOpenPassword)(password.Box())), u"");
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_GetOwnerPassword)(password.Box())), u"");
    struct Expected {
        void* base;
        uint32_t type;
        uint32_t memory;
    };
    // Both classes share the defaults through the base functions and differ in type number and
    // memory size, which shows that the base calls reach the real class behind the box.
    for (const Expected& e : {Expected{password.Base(), 1, 96}, Expected{certificateBase, 2, 32}}) {
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfSecurityHandler_GetObjectType)(e.base), e.type);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfSecurityHandler_GetMemorySize)(e.base), e.memory);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfSecurityHandler_EncryptionAlgorithm_get)(e.base), 0);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfSecurityHandler_Permissions_get)(e.base), 3900u);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfSecurityHandler_IsOwner_get)(e.base), 0u);
    }

    // A cast finds the class the object is of, and nothing else.
    void* asPassword = NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_DynamicCast)(password.Base());
    ASSERT_NE(asPassword, nullptr);
    // Written through the cast box and read through the original one: the cast hands out another
    // box on the same object and makes no copy of the handler.
    NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_SetOwnerPassword)(asPassword, u"shared");
    EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_GetOwnerPassword)(password.Box())),
              u"shared");
    // The cast result is a box to be released like the others. The handler itself has to survive
    // this, since the lines below go on using it.
    NF_FN(Lib(), delete_NorvaFramework_Pdf_PdfPasswordSecurityHandler)(asPassword);
    // A cast to the wrong class, like a cast of null, answers null and raises no report, so
    // callers can probe a handler's class without any cleaning up.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_DynamicCast)(certificateBase), nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfCertificateSecurityHandler_DynamicCast)(password.Base()), nullptr);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_DynamicCast)(nullptr), nullptr);
    EXPECT_TRUE(Reports().empty());

    // The setters store what they are given, unmasked and unchecked.
    NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_Permissions_set)(password.Box(), 0xFFFFFFFFu);
    NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_EncryptionAlgorithm_set)(password.Box(), 77);
    // Set through the password box and read through the base box, so this also proves that the two
    // see one set of values.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfSecurityHandler_Permissions_get)(password.Base()), 0xFFFFFFFFu);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfSecurityHandler_EncryptionAlgorithm_get)(password.Base()), 77);
    // A longer password, then a shorter one, then null (the empty text).
    for (const char16_t* text :
         {u"a much longer password than before", u"short", static_cast<const char16_t*>(nullptr)}) {
        // The order of the texts is the point: after the longer password, "short" has to come back
        // without a remainder of the old text, and null has to clear it and not leave "short" in
        // place.
        NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_SetOpenPassword)(password.Box(), text);
        EXPECT_EQ(U16(NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_GetOpenPassword)(password.Box())),
                  text != nullptr ? std::u16string(text) : std::u16string());
    }

    NF_FN(Lib(), delete_NorvaFramework_Pdf_PdfSecurityHandler)(certificateBase);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_PdfCertificateSecurityHandler)(certificate);
    EXPECT_TRUE(Reports().empty());
}

// Identity is the object, through any of its boxes; two handlers never
// compare equal.
TEST_F(SecurityTest, IdentityIsTheWholeObject)
{
    FrontHandler first(Lib());
    FrontHandler second(Lib());
    // A second upcast gives a new box on the first handler. Comparing the box pointers would call
    // the two different, so equality and hash have to come from the object behind them.
    void* firstAgain = NF_FN(Lib(), NorvaFramework_Pdf_PdfPasswordSecurityHandler_SWIGSmartPtrUpcast)(first.Box());
    auto equal = NF_FN(Lib(), NorvaFramework_Pdf_PdfSecurityHandler_IsEqual);
    auto hash = NF_FN(Lib(), NorvaFramework_Pdf_PdfSecurityHandler_GetNativeHashCode);
    EXPECT_EQ(equal(first.Base(), firstAgain), 1u);
    EXPECT_EQ(hash(first.Base()), hash(firstAgain));
    EXPECT_EQ(equal(first.Base(), second.Base()), 0u);
    // Null is a permitted argument: it equals no handler and hashes to 0, and the check at the end
    // shows that neither call raises a report.
    EXPECT_EQ(equal(first.Base(), nullptr), 0u);
    EXPECT_EQ(hash(nullptr), 0);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_PdfSecurityHandler)(firstAgain);
    EXPECT_TRUE(Reports().empty());
}

// One row for each algorithm number a save accepts here. The two texts are searched for in what
// qpdf --show-encryption prints, so they must match its wording exactly.
struct ProtectionCase {
    int32_t algorithm;
    const char* revision; // qpdf's "R = n"
    const char* method;   // qpdf's stream method, empty where it names none
};

// Each algorithm with all permissions, none, and each permission alone: the
// file reopens with either password, the engine and qpdf read back the
// algorithm and the permissions.
TEST_F(SecurityTest, ProtectedSavesReopenWithEachAlgorithmAndPermission)
{
    const std::string input = m_scratch.Copy(kPlain, "in.pdf");
    FrontDocument doc(Lib(), input.c_str());
    doc.Open();
    // Asked once, before the loops, so that the library's own checks still run when qpdf is absent
    // and only the comparisons with qpdf are left out.
    const bool haveQpdf = ShowEncryption(input, "") != "missing";

    const ProtectionCase cases[] = {
        {2, "R = 2", ""}, {3, "R = 3", ""}, {4, "R = 4", "AESv2"}, {5, "R = 5", "AESv3"}, {6, "R = 6", "AESv3"}};
    std::vector<uint32_t> permissionSets = {kAllPermissions, 0};
    // Walks the twelve bits below 0x1000 and keeps the eight that are in kAllPermissions. With the
    // full set and the empty set that makes ten sets, so five algorithms write fifty files.
    for (uint32_t bit = 1; bit < 0x1000; bit <<= 1) {
        if ((bit & kAllPermissions) != 0) {
            permissionSets.push_back(bit);
        }
    }
    int written = 0;
    // All saves come from the one open document, so a save that changed the document's own state
    // would disturb the files after it.
    for (const ProtectionCase& c : cases) {
        for (uint32_t permissions : permissionSets) {
            SCOPED_TRACE("algorithm " + std::to_string(c.algorithm) + ", permissions " + std::to_string(permissions));
            // Revision 2 knows the four oldest bits only and grants the
            // others; from revision 4 on, extraction for accessibility is
            // always granted; high-quality printing refines printing and
            // goes with it.
            uint32_t expected = permissions;
            // With algorithm 2, printing alone (0x4) reads back as 0xF04, since the upper four
            // bits are granted whatever was asked. With algorithm 3, 0x800 alone reads back as 0,
            // because the printing bit it depends on is missing.
            if (c.algorithm == 2) {
                expected = (permissions & 0x3C) | 0xF00;
            } else if ((permissions & 0x4) == 0) {
                expected &= ~0x800u;
            }
            // Applied after the step above and to both of its branches. For algorithm 6, 0x800
            // alone first becomes 0 and then 0x200; an empty set gives 0x200 as well.
            if (c.algorithm >= 4) {
                expected |= 0x200;
            }
            const std::string out = m_scratch / ("out-" + std::to_string(written++) + ".pdf");
            FrontHandler handler(Lib(), c.algorithm, permissions, "user pw", "owner pw");
            // The counter has already been raised for the file name, so the first file is saved
            // plainly, the second optimized, and so on in turn. Each algorithm therefore meets
            // both ways of writing.
            SaveAsProtected(doc, out, handler.Base(), 0, written % 2 == 0);
            ASSERT_TRUE(Reports().empty()) << Reports().front().message;

            char security[96];
            // Formatted in two steps: the doubled percent sign leaves a %u in the result, and the
            // text then serves as the format for the user's line (mode 1) and the owner's (mode
            // 2). All else has to be equal, whichever password opened the file.
            std::snprintf(security, sizeof security, "loaded 1, mode %%u, algorithm %d, permissions %x", c.algorithm,
                          expected);
            char asUser[96];
            char asOwner[96];
            std::snprintf(asUser, sizeof asUser, security, 1u);
            std::snprintf(asOwner, sizeof asOwner, security, 2u);
            EXPECT_EQ(Reopened(out, "user pw"), asUser);
            EXPECT_EQ(Reopened(out, "owner pw"), asOwner);
            EXPECT_EQ(Reopened(out, "wrong"), "WrongPassword");
            if (haveQpdf) {
                const std::string shown = ShowEncryption(out, "owner pw");
                // The newline pins the end of the number, so that the revision is compared whole
                // and not as the start of a longer one.
                EXPECT_NE(shown.find(std::string(c.revision) + "\n"), std::string::npos) << shown;
                // qpdf prints P as a signed 32-bit number, usually negative because the reserved
                // high bits are set. For example, -196 is 0xFFFFFF3C, and masked with
                // kAllPermissions it gives 0xF3C. The mask removes the reserved bits, which the
                // summary does not show.
                const int32_t p = static_cast<int32_t>(std::stol(shown.substr(shown.find("P = ") + 4)));
                EXPECT_EQ(static_cast<uint32_t>(p) & kAllPermissions, expected) << shown;
                if (*c.method != 0) {
                    EXPECT_NE(shown.find(std::string("stream encryption method: ") + c.method), std::string::npos)
                        << shown;
                }
            }
        }
    }
    // The document saved is the one opened: unprotected, unchanged, still
    // readable, and its next plain save writes it unprotected.
    EXPECT_EQ(doc.Security(), "loaded 1, mode 0, algorithm 0, permissions f3c");
    void* root = NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)(doc.Pdf());
    EXPECT_NE(root, nullptr);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_Plumbing_PdfDictionary)(root);
    const std::string plain = m_scratch / "plain-after.pdf";
    doc.SaveAs(plain, 0);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Reopened(plain, ""), "loaded 1, mode 0, algorithm 0, permissions f3c");
    EXPECT_TRUE(TemporaryFolderEmpty());
    // The skip comes last on purpose: the checks above have run by then, and failures among them
    // are still recorded.
    if (!haveQpdf) {
        GTEST_SKIP() << "qpdf is missing: the files were checked by the library alone";
    }
}

// Every unprotected corpus file that qpdf finds clean, saved with AES-256:
// qpdf finds it clean too, with the same pages, and it reopens with the
// user password as the user. (Damaged files are the repair's business.)
TEST_F(SecurityTest, CorpusFilesSavedWithAes256PassQpdfsCheck)
{
    // The test cannot do without qpdf, which also chooses the input files, so it stops before the
    // walk begins.
    if (CheckStatus(Corpus(kPlain), "") < 0) {
        GTEST_SKIP() << "qpdf is missing";
    }
    // One handler serves the whole walk. It asks for 0x4 and 0x10, that is 0x14; algorithm 6 adds
    // 0x200, which is why the files read back as 214.
    FrontHandler handler(Lib(), 6, 0x4 | 0x10, "reader", "keeper");
    int saved = 0;
    ForEachCorpusPdf(Lib(), [&](QPDF& theirs, const FrontDocument& doc) {
        // Only exit status 0 passes, so a file with mere warnings (3) is left out too. Otherwise a
        // complaint about the saved file could stem from its source.
        if (theirs.isEncrypted() || CheckStatus(doc.Path(), "") != 0) {
            return;
        }
        const std::string out = m_scratch / ("corpus-" + std::to_string(saved++) + ".pdf");
        SaveAsProtected(doc, out, handler.Base(), 0, saved % 2 == 0);
        // Inside the lambda a failed ASSERT leaves only this call, so the walk still goes on to
        // the next file.
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        EXPECT_EQ(CheckStatus(out, "keeper"), 0);
        QPDF written;
        written.setSuppressWarnings(true);
        written.processFile(out.c_str(), "reader");
        // The count is compared with qpdf's reading of the source, not the library's, so pages
        // lost on loading would be noticed as well as pages lost on saving.
        EXPECT_EQ(written.getAllPages().size(), theirs.getAllPages().size());
        EXPECT_EQ(Reopened(out, "reader"), "loaded 1, mode 1, algorithm 6, permissions 214");
        std::filesystem::remove(out);
    });
    // Guards against a walk that filters out nearly everything and then passes without having
    // tested much.
    EXPECT_GT(saved, 10);
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// Removing protection: with no handler, or a handler of the base class,
// the file is written unencrypted; only with owner rights.
TEST_F(SecurityTest, RemovingProtectionNeedsOwnerRights)
{
    const std::string out = m_scratch / "plain.pdf";
    {
        FrontDocument doc(Lib(), Corpus(kRc4UserAndOwner).c_str());
        doc.Open("master");
        EXPECT_EQ(doc.Security(), "loaded 1, mode 2, algorithm 3, permissions 320");
        // The short overload, without mode and optimized. Opening with "master" gives owner rights
        // at once, so no elevation is needed before the null handler.
        NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_2)(doc.Pdf(), U16(out).c_str(), nullptr);
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        // Saving a copy without protection must not mark the open document as changed.
        EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsModified_get)), 0u);
    }
    EXPECT_EQ(Reopened(out, ""), "loaded 1, mode 0, algorithm 0, permissions f3c");
    const std::string shown = ShowEncryption(out, "");
    if (shown != "missing") {
        // The whole output is compared, so a further line about encryption would fail the test.
        EXPECT_EQ(shown, "File is not encrypted\n");
    }

    // The user password alone (given, or the empty one of a file that has
    // only an owner password) removes nothing and writes nothing.
    struct Refusal {
        const char* file;
        const char* password;
    };
    for (const Refusal& r :
         {Refusal{kRc4UserAndOwner, "view"}, Refusal{kRc4OwnerOnly, ""}, Refusal{kAesUserAndOwner, "view"}}) {
        SCOPED_TRACE(r.file);
        const std::string refused = m_scratch / "refused.pdf";
        FrontDocument doc(Lib(), Corpus(r.file).c_str());
        doc.Open(r.password);
        EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_AuthenticationMode_get)), 1u);
        NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_2)(doc.Pdf(), U16(refused).c_str(), nullptr);
        EXPECT_EQ(TakeReport("UserButMustBeOwner"), "invalid");
        // The rule covers new protection as much as removal: a user may not replace the owner's
        // password with one of their own choosing either.
        FrontHandler handler(Lib(), 6, kAllPermissions, "", "new owner");
        SaveAsProtected(doc, refused, handler.Base());
        EXPECT_EQ(TakeReport("UserButMustBeOwner"), "invalid");
        // Checked after both refusals, so it covers the two attempts, which share one target path.
        EXPECT_FALSE(fs::exists(refused));
    }
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// Follows a document from user to owner rights without reopening it, then uses the new rights for
// a save that drops the protection. The later part covers the documents for which elevation has no
// meaning.
TEST_F(SecurityTest, OwnerElevationAllowsTheProtectedSave)
{
    const std::string out = m_scratch / "elevated.pdf";
    FrontDocument doc(Lib(), Corpus(kAesUserAndOwner).c_str());
    doc.Open("view");
    EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_AuthenticationMode_get)), 1u);
    // The list holds near misses: the empty text, the user's own password and the owner's in the
    // wrong case. After each one the mode must still be 1, so a failed attempt neither grants
    // rights nor takes away those already held.
    for (const char* wrong : {"", "view", "Master", "wrong"}) {
        EXPECT_NE(Elevate(doc, wrong), 0u) << wrong;
        EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_AuthenticationMode_get)), 1u) << wrong;
    }
    EXPECT_EQ(Elevate(doc, "master"), 0u);
    EXPECT_EQ(doc.Security(), "loaded 1, mode 2, algorithm 6, permissions 33c");
    // Already the owner: nothing more to do.
    EXPECT_EQ(Elevate(doc, "master"), 3u);

    // The overload with a mode but no optimized flag. With user rights this null handler would be
    // refused with "UserButMustBeOwner", so its success proves the elevation.
    NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_1)(doc.Pdf(), U16(out).c_str(), nullptr, 0);
    ASSERT_TRUE(Reports().empty()) << Reports().front().message;
    EXPECT_EQ(Reopened(out, ""), "loaded 1, mode 0, algorithm 0, permissions f3c");

    // Unprotected documents have no owner to become.
    FrontDocument plain(Lib(), Corpus(kPlain).c_str());
    plain.Open();
    EXPECT_EQ(Elevate(plain, "master"), 3u);
    // Nor has a document whose open failed.
    FrontDocument unloaded(Lib(), Corpus(kRc4UserAndOwner).c_str());
    unloaded.Open("wrong");
    EXPECT_EQ(TakeReport("WrongPassword"), "framework");
    // "master" is the right owner password for this file, yet the answer is 3: elevation works on
    // a loaded document and does not load one.
    EXPECT_EQ(Elevate(unloaded, "master"), 3u);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(SecurityTest, ProtectedSaveRefusals)
{
    // Works on a copy because a protected save further down writes over its own input; the corpus
    // file has to stay as it is for the other tests.
    const std::string input = m_scratch.Copy(kPlain, "in.pdf");
    const std::string existing = m_scratch / "existing.pdf";
    // The stream is a temporary, so it is closed at the end of the statement and the text is on
    // disk before a save meets the file.
    std::ofstream(existing) << "kept";
    FrontDocument doc(Lib(), input.c_str());
    doc.Open();
    void* certificate = NF_FN(Lib(), new_NorvaFramework_Pdf_PdfCertificateSecurityHandler)();
    void* certificateBase =
        NF_FN(Lib(), NorvaFramework_Pdf_PdfCertificateSecurityHandler_SWIGSmartPtrUpcast)(certificate);
    FrontHandler handler(Lib(), 6, kAllPermissions, "u", "o");
    // 0 is also what a new handler starts with, so this is the case of a handler whose algorithm
    // was never chosen.
    FrontHandler noAlgorithm(Lib(), 0, kAllPermissions, "u", "o");

    SaveAsProtected(doc, m_scratch / "cert.pdf", certificateBase);
    EXPECT_EQ(TakeReport("Certificate security is not implemented"), "framework");
    EXPECT_FALSE(fs::exists(m_scratch / "cert.pdf"));
    SaveAsProtected(doc, existing, handler.Base(), 0);
    EXPECT_EQ(TakeReport("FileAlreadyExists"), "invalid");
    // The refusal has to come before the target is opened for writing, or the old content would
    // already be gone.
    EXPECT_EQ(FileBytes(existing), "kept");
    // A refused save to another path keeps the document's own path, so the
    // next plain save does not write to the file it was refused.
    EXPECT_EQ(doc.Path(), input);
    // An algorithm the engine does not know is its failure, nothing written.
    SaveAsProtected(doc, m_scratch / "none.pdf", noAlgorithm.Base());
    EXPECT_EQ(TakeReport("Fail"), "framework");
    EXPECT_FALSE(fs::exists(m_scratch / "none.pdf"));
    // A target whose folder cannot be made: the engine wrote the temporary
    // file, the copy failed, and the temporary file is gone as well.
    const std::string blocked = m_scratch / "file-not-folder";
    std::ofstream(blocked) << "x";
    // The parent of the target is an ordinary file, so no folder can be made there. The handler is
    // null, which shows that the clean-up does not depend on encryption.
    SaveAsProtected(doc, blocked + "/out.pdf", nullptr);
    EXPECT_EQ(Single().slot, "framework");
    ClearReports();
    EXPECT_TRUE(TemporaryFolderEmpty());

    // An unchanged document may be saved protected, not plainly.
    FrontDocument fresh(Lib(), input.c_str());
    fresh.Open();
    fresh.Save();
    EXPECT_EQ(TakeReport("DocumentNotModified"), "invalid");
    // Saves in place, under the document's own path. The plain save just before was refused for
    // lack of changes; a change of protection is reason enough to write.
    NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SaveProtected__SWIG_2)(fresh.Pdf(), handler.Base());
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Reopened(input, "u"), "loaded 1, mode 1, algorithm 6, permissions f3c");

    // A closed document refuses every member.
    fresh.Close();
    // The certificate handler would be refused on an open document too, but with another message.
    // The report about the closed document shows that this check comes first.
    NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SaveProtected__SWIG_0)(fresh.Pdf(), certificateBase, 1, 0);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    // 0 is the value of a successful elevation as well, so only the report on the next line tells
    // the two apart.
    EXPECT_EQ(Elevate(fresh, "o"), 0u);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    EXPECT_EQ(Inquire(fresh, u"o"), "");
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_CheckOwnerPassword)(fresh.Pdf(), u"o"), 0u);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");

    NF_FN(Lib(), delete_NorvaFramework_Pdf_PdfSecurityHandler)(certificateBase);
    NF_FN(Lib(), delete_NorvaFramework_Pdf_PdfCertificateSecurityHandler)(certificate);
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// No failure text names a password, whatever the failure.
TEST_F(SecurityTest, PasswordsReachNoFailureText)
{
    const std::string secret = "s3cret-Pa55";
    FrontDocument doc(Lib(), Corpus(kRc4UserAndOwner).c_str());
    doc.Open(secret);
    FrontDocument user(Lib(), Corpus(kRc4UserAndOwner).c_str());
    user.Open("view");
    Elevate(user, secret);
    FrontHandler handler(Lib(), 9, kAllPermissions, secret, secret);
    SaveAsProtected(user, m_scratch / "x.pdf", handler.Base());
    FrontDocument owner(Lib(), Corpus(kRc4UserAndOwner).c_str());
    owner.Open("master");
    SaveAsProtected(owner, m_scratch / "y.pdf", handler.Base());
    // Without this the loop below would pass on an empty list and prove nothing.
    EXPECT_FALSE(Reports().empty());
    for (const Report& report : Reports()) {
        EXPECT_EQ(report.message.find(secret), std::string::npos) << report.message;
    }
    ClearReports();
}

// kPlain protected by qpdf with the revision's algorithm and passwords.
void ProtectWithQpdf(const std::string& out, int revision, const char* user, const char* owner)
{
    QPDF pdf;
    pdf.processFile(Corpus(kPlain).c_str());
    QPDFWriter writer(pdf, out.c_str());
    // Gives the file a fixed ID in place of a newly made one.
    writer.setStaticID(true);
    if (revision == 4) {
        // The last two flags ask for encrypted metadata and for AES; without the final one,
        // revision 4 would use RC4.
        writer.setR4EncryptionParametersInsecure(user, owner, true, true, true, true, true, true, qpdf_r3p_full, true,
                                                 true);
    } else if (revision == 5) {
        writer.setR5EncryptionParameters(user, owner, true, true, true, true, true, true, qpdf_r3p_full, true);
    } else {
        writer.setR6EncryptionParameters(user, owner, true, true, true, true, true, true, qpdf_r3p_full, true);
    }
    writer.write();
}

// A file whose owner password is empty, or the user password too, opened
// with that password has owner rights, as qpdf reads it: it may drop its
// protection or take another. A password that passes only the user check
// still does not.
TEST_F(SecurityTest, TheOwnerPasswordEmptyOrEqualToTheUserPasswordGivesOwnerRights)
{
    // The mode field decides which half of the loop's checks applies: 2 expects both saves to
    // succeed, 1 expects both to be refused.
    struct Case {
        const char* name;
        std::string file;
        const char* password;
        uint32_t mode;
    };
    const std::string bothEmpty5 = m_scratch / "r5-empty.pdf";
    const std::string bothEmpty6 = m_scratch / "r6-empty.pdf";
    const std::string same4 = m_scratch / "r4-same.pdf";
    const std::string same6 = m_scratch / "r6-same.pdf";
    ProtectWithQpdf(bothEmpty5, 5, "", "");
    ProtectWithQpdf(bothEmpty6, 6, "", "");
    ProtectWithQpdf(same4, 4, "same", "same");
    ProtectWithQpdf(same6, 6, "same", "same");
    const std::vector<Case> cases = {
        {"revision 4, RC4", Corpus("qpdf/encrypted/V4.pdf"), "", 2},
        {"revision 4, AES", Corpus("qpdf/encrypted/V4-aes.pdf"), "", 2},
        {"revision 4, RC4, clear metadata", Corpus("qpdf/encrypted/V4-clearmeta.pdf"), "", 2},
        {"revision 4, AES, clear metadata", Corpus("qpdf/encrypted/V4-aes-clearmeta.pdf"), "", 2},
        {"revision 2", Corpus("qpdf/encrypted/enc-R2,V1.pdf"), "", 2},
        {"revision 3", Corpus("qpdf/encrypted/enc-R3,V2.pdf"), "", 2},
        {"revision 3 with images", Corpus("qpdf/encrypted/encrypted-with-images.pdf"), "", 2},
        {"revision 5, both empty", bothEmpty5, "", 2},
        {"revision 6, both empty", bothEmpty6, "", 2},
        {"revision 4, one password for both", same4, "same", 2},
        {"revision 6, one password for both", same6, "same", 2},
        {"revision 3, only the user's", Corpus(kRc4OwnerOnly), "", 1},
        {"revision 6, only the user's", Corpus(kAesUserAndOwner), "view", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = ShowEncryption(c.file, c.password);
        if (shown != "missing") {
            // Checks the table itself against qpdf: a row expects owner rights exactly when qpdf
            // calls the password the owner's.
            EXPECT_EQ(shown.find("Supplied password is owner password") != std::string::npos, c.mode == 2) << shown;
        }
        FrontDocument doc(Lib(), c.file.c_str());
        doc.Open(c.password);
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_AuthenticationMode_get)), c.mode);

        const std::string plain = m_scratch / "plain.pdf";
        const std::string reprotected = m_scratch / "reprotected.pdf";
        FrontHandler handler(Lib(), 6, kAllPermissions, "reader", "keeper");
        // Both saves run before the outcome is examined, so a user's document has collected two
        // reports by then, one for the removal and one for the new protection.
        NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_2)(doc.Pdf(), U16(plain).c_str(), nullptr);
        SaveAsProtected(doc, reprotected, handler.Base());
        if (c.mode == 2) {
            ASSERT_TRUE(Reports().empty()) << Reports().front().message;
            EXPECT_EQ(Reopened(plain, ""), "loaded 1, mode 0, algorithm 0, permissions f3c");
            EXPECT_EQ(Reopened(reprotected, "keeper"), "loaded 1, mode 2, algorithm 6, permissions f3c");
            EXPECT_EQ(CheckStatus(reprotected, "keeper"), 0);
        } else {
            ASSERT_EQ(Reports().size(), 2u);
            for (const Report& report : Reports()) {
                EXPECT_EQ(report.message, "UserButMustBeOwner");
            }
            ClearReports();
            EXPECT_FALSE(fs::exists(plain));
            EXPECT_FALSE(fs::exists(reprotected));
        }
        // The next row uses the same two names, and a save refuses a target that exists. Removing
        // a file that was never written is no error, so this serves both branches.
        fs::remove(plain);
        fs::remove(reprotected);
    }
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// Files whose attachments are encrypted under a crypt filter of their own,
// opened with the password that is user and owner password at once, take
// each algorithm's protection: the attachments are encrypted anew and read
// back whole.
TEST_F(SecurityTest, EncryptedAttachmentsAreEncryptedAnewByEachAlgorithm)
{
    struct File {
        const char* path;
        const char* password;
    };
    const File files[] = {
        {"qpdf/encrypted/enc-XI-R6,V5,U=attachment,encrypted-attachments.pdf", "attachment"},
        {"qpdf/encrypted/enc-XI-R6,V5,U=view,attachments,cleartext-metadata.pdf", "view"},
    };
    // The reference text is read by qpdf from the first source file. It is used for both files,
    // which therefore have to carry the same attachment1.txt.
    const std::string attachment = Output("qpdf --password=attachment --show-attachment=attachment1.txt " +
                                          nf_test::ShellQuoted(Corpus(files[0].path)));
    // Looks for the words at the very start of the output. If qpdf is absent, the output is
    // "missing" and the test ends here, as there would be nothing to compare with later.
    ASSERT_EQ(attachment.rfind("This is the first attachment", 0), 0u) << attachment;
    for (const File& file : files) {
        for (const int32_t algorithm : {2, 3, 4, 5, 6}) {
            SCOPED_TRACE(std::string(file.path) + ", algorithm " + std::to_string(algorithm));
            FrontDocument doc(Lib(), Corpus(file.path).c_str());
            doc.Open(file.password);
            // The saves below need owner rights. "attachment" and "view" look like user passwords,
            // but they are the owner's as well, which gives mode 2.
            ASSERT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_AuthenticationMode_get)), 2u);
            const std::string out = m_scratch / "protected.pdf";
            FrontHandler handler(Lib(), algorithm, kAllPermissions, "reader", "keeper");
            SaveAsProtected(doc, out, handler.Base());
            ASSERT_TRUE(Reports().empty()) << Reports().front().message;
            EXPECT_EQ(CheckStatus(out, "keeper"), 0);
            // Read with the user password and compared as a whole, so an attachment left under its
            // old key, encrypted twice or cut short would differ.
            EXPECT_EQ(Output("qpdf --password=reader --show-attachment=attachment1.txt " + nf_test::ShellQuoted(out)),
                      attachment);
            fs::remove(out);
        }
    }
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// Two passwords play separate parts: opened loads the document, and password is what the three
// functions are asked about afterwards, so a document opened by the user can be asked about the
// owner's password.
struct PasswordCase {
    const char* file;
    const char* opened;
    const char16_t* password;
    uint32_t owner;      // CheckOwnerPassword
    uint32_t user;       // CheckUserPassword
    const char* inquiry; // InquireUserPasswordByOwnerPassword
};

TEST_F(SecurityTest, PasswordTestsAndUserPasswordRecovery)
{
    // Up to revision 4 a password counts only to its 32nd byte, so the 34-character one ending in
    // "qwer" comes back ending in "qw". For the file with only an owner password the recovery
    // succeeds, yet gives "", as that is its user password.
    const PasswordCase cases[] = {
        {kRc4UserAndOwner, "view", u"master", 1, 0, "view"},
        {kRc4UserAndOwner, "master", u"view", 0, 1, ""},
        {kRc4UserAndOwner, "view", u"wrong", 0, 0, ""},
        {kRc4UserAndOwner, "view", u"", 0, 0, ""},
        {kRc4UserAndOwner, "view", nullptr, 0, 0, ""},
        {kRc40UserAndOwner, "view", u"master", 1, 0, "view"},
        {kRc4OwnerOnly, "", u"master", 1, 0, ""},
        {kRc4OwnerOnly, "", u"", 0, 1, ""},
        {"qpdf/encrypted/c-r3.pdf", "user2", u"owner2", 1, 0, "user2"},
        {"qpdf/encrypted/enc-long-password.pdf", "asdf asdf asdf asdf asdf asdf qwer",
         u"asdf asdf asdf asdf asdf asdf qwer", 1, 1, "asdf asdf asdf asdf asdf asdf qw"},
        // Revision 4 with AES, metadata left clear, both passwords empty.
        {"qpdf/encrypted/V4-aes-clearmeta.pdf", "", u"", 1, 1, ""},
        {"qpdf/encrypted/c-r4.pdf", "user2", u"user2", 0, 1, ""},
        // Revisions 5 and 6 test both passwords but recover neither.
        {"qpdf/encrypted/c-r6-in.pdf", "owner4", u"owner4", 1, 0, ""},
        {kAesUserAndOwner, "view", u"master", 1, 0, ""},
        {kAesUserAndOwner, "view", u"view", 0, 1, ""},
        {"qpdf/encrypted/c-r5-in.pdf", "user3", u"owner3", 1, 0, ""},
        {kPlain, "", u"", 0, 0, ""},
        {kPlain, "", u"master", 0, 0, ""},
    };
    for (const PasswordCase& c : cases) {
        // Building a string from a null pointer is undefined, so the null row needs a text of its
        // own for the trace.
        const std::string given = c.password != nullptr ? Utf8(std::u16string(c.password)) : "(null)";
        SCOPED_TRACE(std::string(c.file) + " opened with '" + c.opened + "', given '" + given + "'");
        FrontDocument doc(Lib(), Corpus(c.file).c_str());
        doc.Open(c.opened);
        ASSERT_TRUE(Reports().empty()) << Reports().front().message;
        // Kept to show that the three calls only ask: even a correct owner password leaves a
        // document opened as the user in mode 1.
        const std::string before = doc.Security();
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_CheckOwnerPassword)(doc.Pdf(), c.password), c.owner);
        EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_CheckUserPassword)(doc.Pdf(), c.password), c.user);
        EXPECT_EQ(Inquire(doc, c.password), c.inquiry);
        EXPECT_EQ(doc.Security(), before);
        // A wrong, empty or null password is an ordinary answer of 0 or "", not a failure, and so
        // leaves no report.
        EXPECT_TRUE(Reports().empty());
    }
    // A document whose open failed tests nothing.
    FrontDocument unloaded(Lib(), Corpus(kRc4UserAndOwner).c_str());
    unloaded.Open("wrong");
    EXPECT_EQ(TakeReport("WrongPassword"), "framework");
    // Both passwords asked here are right for the file, so the zeros come from the failed open and
    // not from the passwords.
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_CheckOwnerPassword)(unloaded.Pdf(), u"master"), 0u);
    EXPECT_EQ(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_CheckUserPassword)(unloaded.Pdf(), u"view"), 0u);
    EXPECT_EQ(Inquire(unloaded, u"master"), "");
    EXPECT_TRUE(Reports().empty());
}

} // namespace
