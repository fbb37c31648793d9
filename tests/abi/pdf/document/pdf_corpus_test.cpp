// Every PDF of the shared corpus through the real library: each opens and
// closes (the damaged ones the engine cannot read fail as bad data), and each
// encrypted file opens with its user and its owner password and reports the
// authentication mode, algorithm and permissions of that password.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

// One way to open one file. A file has several rows when its user and owner passwords differ,
// since mode depends on the password given.
struct Security {
    const char* file; // relative to the corpus
    std::string password;
    uint32_t mode;
    uint32_t algorithm;
    uint32_t permissions;
};

// Grows by 26 letters until it has at least 140: five rounds give 130, the sixth gives 156. It has
// to stay above kEncrypted, which copies it, because objects of one source file are initialized in
// the order they are written.
const std::string kLong = [] {
    std::string text;
    while (text.size() < 140) {
        text += "qwertyuiopasdfghjklzxcvbnm";
    }
    return text;
}();

// Permissions are the P value masked with 0xF3C. A password that is the
// owner's (also when it equals the user's, or is empty) gives mode 2; one
// that is the user's alone gives mode 1.
const Security kEncrypted[] = {
    {"qpdf/encrypted/V4-aes-clearmeta.pdf", "", 2, 4, 0xF3C},
    {"qpdf/encrypted/V4-aes.pdf", "", 2, 4, 0xF3C},
    {"qpdf/encrypted/V4-clearmeta.pdf", "", 2, 3, 0xF3C},
    {"qpdf/encrypted/V4.pdf", "", 2, 3, 0xF3C},
    {"qpdf/encrypted/c-r2.pdf", "user1", 1, 2, 0xF38},
    {"qpdf/encrypted/c-r3.pdf", "user2", 1, 3, 0x73C},
    {"qpdf/encrypted/c-r3.pdf", "owner2", 2, 3, 0x73C},
    {"qpdf/encrypted/c-r4.pdf", "user2", 1, 4, 0x73C},
    {"qpdf/encrypted/c-r5-in.pdf", "user3", 1, 5, 0x73C},
    {"qpdf/encrypted/c-r5-in.pdf", "owner3", 2, 5, 0x73C},
    {"qpdf/encrypted/c-r6-in.pdf", "owner4", 2, 6, 0x73C},
    {"qpdf/encrypted/enc-R2,V1,O=master.pdf", "", 1, 2, 0xF00},
    {"qpdf/encrypted/enc-R2,V1,O=master.pdf", "master", 2, 2, 0xF00},
    {"qpdf/encrypted/enc-R2,V1,U=view,O=master.pdf", "view", 1, 2, 0xF00},
    {"qpdf/encrypted/enc-R2,V1,U=view,O=master.pdf", "master", 2, 2, 0xF00},
    {"qpdf/encrypted/enc-R2,V1,U=view,O=view.pdf", "view", 2, 2, 0xF00},
    {"qpdf/encrypted/enc-R2,V1.pdf", "", 2, 2, 0xF00},
    {"qpdf/encrypted/enc-R3,V2,O=master.pdf", "", 1, 3, 0x320},
    {"qpdf/encrypted/enc-R3,V2,O=master.pdf", "master", 2, 3, 0x320},
    {"qpdf/encrypted/enc-R3,V2,U=view,O=master.pdf", "view", 1, 3, 0x320},
    {"qpdf/encrypted/enc-R3,V2,U=view,O=master.pdf", "master", 2, 3, 0x320},
    {"qpdf/encrypted/enc-R3,V2,U=view,O=view.pdf", "view", 2, 3, 0x320},
    {"qpdf/encrypted/enc-R3,V2.pdf", "", 2, 3, 0x320},
    {"qpdf/encrypted/enc-XI-R6,V5,O=master.pdf", "", 1, 6, 0x600},
    {"qpdf/encrypted/enc-XI-R6,V5,O=master.pdf", "master", 2, 6, 0x600},
    {"qpdf/encrypted/enc-XI-R6,V5,U=attachment,encrypted-attachments.pdf", "attachment", 2, 6, 0xB3C},
    {"qpdf/encrypted/enc-XI-R6,V5,U=view,O=master.pdf", "view", 1, 6, 0x33C},
    {"qpdf/encrypted/enc-XI-R6,V5,U=view,O=master.pdf", "master", 2, 6, 0x33C},
    {"qpdf/encrypted/enc-XI-R6,V5,U=view,attachments,cleartext-metadata.pdf", "view", 2, 6, 0xB3C},
    {"qpdf/encrypted/enc-XI-R6,V5,U=wwwww,O=wwwww.pdf", "wwwww", 2, 6, 0xF3C},
    {"qpdf/encrypted/enc-XI-long-password.pdf", kLong, 2, 6, 0xB3C},
    {"qpdf/encrypted/enc-long-password.pdf", "asdf asdf asdf asdf asdf asdf qwer", 2, 3, 0x328},
    {"qpdf/encrypted/encrypted-with-images.pdf", "", 2, 3, 0xF3C},
    {"sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf", "openpassword", 1, 3, 0xB3C},
    {"sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf", "permissionpassword", 2, 3, 0xB3C},
    {"tables/tabula/S2MNCEbirdisland.pdf", "", 1, 3, 0xB24},
};

// Damaged beyond what the engine's tolerant reading recovers.
const char* const kUnreadable[] = {"qpdf/damaged/bad1.pdf", "qpdf/damaged/bad7.pdf", "qpdf/damaged/bad16.pdf"};

std::vector<std::string> CorpusPdfs()
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(NF_CORPUS_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") {
            // Paths relative to the corpus have the form used in kEncrypted and kUnreadable;
            // absolute ones would match no entry there.
            files.push_back(fs::relative(entry.path(), NF_CORPUS_DIR).string());
        }
    }
    // Directory iteration has no fixed order. Sorting makes the files run in the same order each
    // time.
    std::sort(files.begin(), files.end());
    return files;
}

class PdfCorpusTest : public ExportTest {};

TEST_F(PdfCorpusTest, EveryPdfOpensAndCloses)
{
    std::map<std::string, std::string> passwords;
    for (const Security& s : kEncrypted) {
        // emplace keeps the first entry of a key, so a file with several rows is opened with its
        // topmost password: c-r3.pdf with "user2", not "owner2". The other rows are used by the
        // next test.
        passwords.emplace(s.file, s.password);
    }
    const auto files = CorpusPdfs();
    // A corpus that is missing files would otherwise pass with a short loop or none.
    ASSERT_GT(files.size(), 70u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const bool unreadable =
            std::find(std::begin(kUnreadable), std::end(kUnreadable), file) != std::end(kUnreadable);
        const auto password = passwords.find(file);
        FrontDocument doc(Lib(), Corpus(file).c_str());
        // Clears the list before Open, so that the checks below see the reports of opening and
        // nothing earlier.
        ClearReports();
        // A file without a row is opened with the empty password.
        doc.Open(password != passwords.end() ? password->second : "");
        if (unreadable) {
            EXPECT_EQ(TakeReport("BadDataOpeningFile"), "invalid");
            // Error 5 goes with data that cannot be read; a wrong password gives 31 instead, as
            // the last test shows.
            EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetLastError)), 5u);
            EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsPdfLoaded)), 0u);
        } else {
            EXPECT_TRUE(Reports().empty()) << Reports().front().slot << " " << Reports().front().message;
            EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsPdfLoaded)), 1u);
            // A file without a row must be unencrypted. An encrypted one added to the corpus, even
            // one that opens with the empty password, fails here until it gets a row in
            // kEncrypted.
            if (password == passwords.end()) {
                EXPECT_EQ(doc.Security(), "loaded 1, mode 0, algorithm 0, permissions f3c");
            }
        }
        // Close has to give 0 after a failed Open as well, so this stands outside the two
        // branches.
        EXPECT_EQ(doc.Close(), 0u);
        EXPECT_EQ(doc.Get(NF_FN(Lib(), NorvaFramework_Pdf_PdfDocument_IsPdfLoaded)), 0u);
        ClearReports();
        // The value is not used: the call is made on the closed document for the report it leaves,
        // which the next line takes.
        doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get));
        TakeReport("DontUseNativeDocumentAfterClose");
    }
}

TEST_F(PdfCorpusTest, EncryptedFilesReportTheSecurityOfTheirPassword)
{
    for (const Security& s : kEncrypted) {
        // The password is part of the trace because the path alone does not tell the rows of one
        // file apart.
        SCOPED_TRACE(std::string(s.file) + " [" + s.password + "]");
        FrontDocument doc(Lib(), Corpus(s.file).c_str());
        doc.Open(s.password);
        EXPECT_TRUE(Reports().empty());
        // Enough for the longest line: 41 fixed characters, two numbers of up to 10 digits, 8 hex
        // digits and the final zero make 70.
        char expected[96];
        // The permissions are in lower-case hex without a prefix. The row of c-r3.pdf with "user2"
        // gives "loaded 1, mode 1, algorithm 3, permissions 73c".
        std::snprintf(expected, sizeof expected, "loaded 1, mode %u, algorithm %u, permissions %x", s.mode, s.algorithm,
                      s.permissions);
        EXPECT_EQ(doc.Security(), expected);
        // Keeps the reports of one row from failing the rows after it.
        ClearReports();
    }
}

TEST_F(PdfCorpusTest, WrongPasswordIsSaidAsSuchForEveryEncryptedFile)
{
    // Rows with an empty password are tested too; they get "not-it-" alone, so a file that opens
    // without a password must still refuse a wrong one.
    for (const Security& s : kEncrypted) {
        SCOPED_TRACE(s.file);
        FrontDocument doc(Lib(), Corpus(s.file).c_str());
        // A prefix: only the first 32 bytes of a password count up to revision 4.
        doc.Open("not-it-" + s.password);
        // A wrong password arrives in the "framework" slot, unlike damaged data, which arrives in
        // "invalid".
        EXPECT_EQ(TakeReport("WrongPassword"), "framework");
        EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetLastError)), 31u);
    }
}

} // namespace
