// Saving through the common document protocol: the pre-save checks, every
// overwrite mode, plain and optimised writes, failures that must keep the
// document modified and the target intact, and temporary files, which no
// save and no unload leaves behind.
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace fe;
namespace fs = std::filesystem;

namespace {

const char* const kFourPages = "sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf";
const char* const kNoObjectStreams = "sample-files/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf";

bool IsPdf(const std::string& path)
{
    return FileBytes(path).rfind("%PDF-", 0) == 0;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// What a save may leave only while it runs, anywhere below the folder: the
// temporary file written beside the target, and the staging files of the
// copy and of the engine.
std::vector<std::string> SaveLeftovers(const fs::path& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if ((name.rfind("pdf-", 0) == 0 && it->path().extension() == ".pdf") ||
            name.find(".nfcopy-") != std::string::npos || name.find(".nfsave-") != std::string::npos) {
            found.push_back(it->path().string());
        }
    }
    return found;
}

fs::perms ModeOf(const std::string& path)
{
    return fs::status(path).permissions() & fs::perms::mask;
}

// Temporary files of the saves go to a folder of the test's own.
class DocumentSaveTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        const char* previous = std::getenv("TMPDIR");
        m_previousTmp = previous != nullptr ? previous : "";
        m_hadTmp = previous != nullptr;
        fs::create_directories(m_scratch.Path() / "tmp");
        setenv("TMPDIR", (m_scratch / "tmp").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadTmp) {
            setenv("TMPDIR", m_previousTmp.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    bool TemporaryFolderEmpty() const { return fs::is_empty(m_scratch.Path() / "tmp"); }
    // Opens cleanly, or fails the test.
    void ExpectOpens(const std::string& path, const std::string& password = "")
    {
        FrontDocument again(Lib(), path.c_str());
        again.Open(password);
        EXPECT_TRUE(Reports().empty()) << path << ": " << Reports().front().message;
        ClearReports();
    }
    ScratchFolder m_scratch;

private:
    std::string m_previousTmp;
    bool m_hadTmp = false;
};

TEST_F(DocumentSaveTest, SaveAsHonoursTheOverwriteMode)
{
    const std::string input = m_scratch.Copy(kFourPages, "in.pdf");
    const std::string existing = m_scratch / "existing.pdf";
    WriteFile(existing, "not replaced");
    FrontDocument doc(Lib(), input.c_str());
    doc.Open();

    doc.Save();
    EXPECT_EQ(TakeReport("DocumentNotModified"), "invalid");

    doc.SaveAs(existing, 0);
    EXPECT_EQ(TakeReport("FileAlreadyExists"), "invalid");
    EXPECT_EQ(FileBytes(existing), "not replaced");
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)),
              0u); // the refusal left it as it was

    doc.SaveAs(existing, 1);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(IsPdf(existing));
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)), 0u);
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetLastError)), 0u);
    ExpectOpens(existing);

    // The saved-to path is not the opened file: replacing it again needs a mode.
    doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_set), 1);
    doc.Save();
    EXPECT_EQ(TakeReport("FileAlreadyExists"), "invalid");
    doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_OverwriteMode_set), 1);
    doc.Save();
    EXPECT_TRUE(Reports().empty());

    const std::string nested = m_scratch / "new/sub folder/out.pdf";
    doc.SaveAs(nested, 0);
    EXPECT_TRUE(Reports().empty());
    ExpectOpens(nested);
    EXPECT_TRUE(TemporaryFolderEmpty());
    EXPECT_EQ(SaveLeftovers(m_scratch.Path()), std::vector<std::string>());
}

// The written file is renamed over its target: it has the mode of a file
// the process creates, or the one of the file it replaces, whichever way
// it reached its place (beside a folder that was there, or copied into one
// the save made).
TEST_F(DocumentSaveTest, SavedFilesTakeTheModeOfANewFileOrOfTheFileTheyReplace)
{
    const std::string input = m_scratch.Copy(kFourPages, "in.pdf");
    const std::string existing = m_scratch / "existing.pdf";
    WriteFile(existing, "replaced");
    fs::permissions(existing, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const mode_t previousMask = umask(027);
    {
        FrontDocument doc(Lib(), input.c_str());
        doc.Open();
        const std::string fresh = m_scratch / "fresh.pdf";
        const std::string nested = m_scratch / "made/for it.pdf";
        doc.SaveAs(fresh, 0);
        doc.SaveAs(nested, 0);
        doc.SaveAs(existing, 1);
        EXPECT_TRUE(Reports().empty());
        const fs::perms created = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
        EXPECT_EQ(ModeOf(fresh), created);
        EXPECT_EQ(ModeOf(nested), created);
        EXPECT_EQ(ModeOf(existing), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
        EXPECT_TRUE(IsPdf(existing));
    }
    umask(previousMask);
    EXPECT_EQ(SaveLeftovers(m_scratch.Path()), std::vector<std::string>());
}

TEST_F(DocumentSaveTest, SavingOverTheOpenedFileNeedsNoMode)
{
    const std::string input = m_scratch.Copy(kFourPages, "in.pdf");
    const std::string before = m_scratch / "before.pdf";
    const std::string after = m_scratch / "after.pdf";
    FrontDocument doc(Lib(), input.c_str());
    doc.Open();
    doc.SaveAs(before, 0);
    doc.SetPath(input);
    doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_set), 1);
    // The path is the opened file again only for a fresh open; this one is
    // an existing file, refused in mode 0.
    doc.Save(0, false);
    EXPECT_EQ(TakeReport("FileAlreadyExists"), "invalid");

    FrontDocument reopened(Lib(), input.c_str());
    reopened.Open();
    reopened.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_set), 1);
    reopened.Save(0, false);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(reopened.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)), 0u);
    // The document keeps reading its stream data from the file it opened;
    // that file was replaced, not rewritten, so a later save still finds
    // the same bytes.
    reopened.SaveAs(after, 0);
    EXPECT_TRUE(Reports().empty());
    const std::regex id(R"(/ID \[<[0-9a-f]*><[0-9a-f]*>\])");
    const std::string a = std::regex_replace(FileBytes(before), id, "");
    const std::string b = std::regex_replace(FileBytes(after), id, "");
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
    ExpectOpens(input);
}

TEST_F(DocumentSaveTest, OptimisedSavesWriteObjectStreams)
{
    const std::string input = m_scratch.Copy(kNoObjectStreams, "in.pdf");
    FrontDocument doc(Lib(), input.c_str());
    doc.Open();
    const std::string plain = m_scratch / "plain.pdf";
    const std::string optimised = m_scratch / "optimised.pdf";
    const std::string flagged = m_scratch / "flagged.pdf";
    doc.SaveAs(plain, 0);
    doc.SaveOptimizedAs(optimised, 0);
    doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_RequiresOptimization_set), 1);
    doc.SaveAs(flagged, 0);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_RequiresOptimization_get)), 0u);
    EXPECT_EQ(FileBytes(plain).find("/ObjStm"), std::string::npos);
    EXPECT_NE(FileBytes(optimised).find("/ObjStm"), std::string::npos);
    EXPECT_NE(FileBytes(flagged).find("/ObjStm"), std::string::npos);
    ExpectOpens(optimised);

    // A refused save keeps the flag, and leaves the document unmodified on
    // the path it was saved to last.
    doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_RequiresOptimization_set), 1);
    doc.SaveAs(plain, 0);
    EXPECT_EQ(TakeReport("FileAlreadyExists"), "invalid");
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_RequiresOptimization_get)), 1u);
    EXPECT_EQ(doc.Path(), flagged);
    doc.Save(0, false);
    EXPECT_EQ(TakeReport("DocumentNotModified"), "invalid");
}

TEST_F(DocumentSaveTest, FailedCopyKeepsTheDocumentModified)
{
    const std::string input = m_scratch.Copy(kFourPages, "in.pdf");
    const std::string blocker = m_scratch / "blocker";
    WriteFile(blocker, "a file where a folder would have to be");
    FrontDocument doc(Lib(), input.c_str());
    doc.Open();
    doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_set), 1);
    doc.SaveAs(blocker + "/out.pdf", 1);
    EXPECT_EQ(TakeReport("IOError (PathNotFound)"), "framework");
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetLastError)), 6u);
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)), 1u);
    EXPECT_EQ(doc.Path(), input);
    EXPECT_EQ(FileBytes(blocker), "a file where a folder would have to be");
    EXPECT_TRUE(TemporaryFolderEmpty());
    EXPECT_EQ(SaveLeftovers(m_scratch.Path()), std::vector<std::string>());

    // Nothing was lost: the next save writes the document.
    const std::string good = m_scratch / "good.pdf";
    doc.SaveAs(good, 0);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)), 0u);
    ExpectOpens(good);
    EXPECT_TRUE(TemporaryFolderEmpty());
}

// A folder this process cannot write into: its own read-only folder, or,
// for a user whom file modes do not stop, one of the kernel's, which
// refuses new files to everyone.
std::string ReadOnlyFolder(const ScratchFolder& scratch)
{
    const std::string folder = scratch / "read-only";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string probe = folder + "/probe";
    if (!std::ofstream(probe)) {
        return folder;
    }
    fs::remove(probe);
    return "/sys/kernel";
}

// Every failed or refused SaveAs leaves the document as it was: its path,
// its modified state and the files. A plain save then writes to the file
// it was opened from, not to the target it was refused.
TEST_F(DocumentSaveTest, FailedSaveAsLeavesTheDocumentAsItWas)
{
    const std::string folder = m_scratch / "a folder";
    fs::create_directories(folder);
    const std::string existing = m_scratch / "existing.pdf";
    const std::string locked = m_scratch / "locked.pdf";
    struct Case {
        std::string target;
        int32_t mode;
        std::string message;
        std::string slot;
        uint32_t lastError;
    };
    const Case cases[] = {
        {existing, 0, "FileAlreadyExists", "invalid", 0},
        {ReadOnlyFolder(m_scratch) + "/out.pdf", 1, "IOError (AccessDenied)", "framework", 6},
        {folder, 1, "IOError (TargetIsFolder)", "framework", 6},
        {m_scratch / std::string(300, 'n') + ".pdf", 1, "IOError (PathTooLong)", "framework", 6},
        {locked, 1, "IOFileLocked", "framework", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string input = m_scratch.Copy(kFourPages, "in.pdf");
        const std::string original = FileBytes(input);
        WriteFile(existing, "not replaced");
        WriteFile(locked, "held by another writer");
        const int holder = open(locked.c_str(), O_RDONLY);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
        {
            FrontDocument doc(Lib(), input.c_str());
            doc.Open();
            doc.SaveAs(c.target, c.mode);
            EXPECT_EQ(TakeReport(c.message), c.slot);
            EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_GetLastError)), c.lastError);
            EXPECT_EQ(doc.Path(), input);
            EXPECT_EQ(doc.BaseGet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_get)), 0u);
            EXPECT_EQ(FileBytes(existing), "not replaced");
            EXPECT_EQ(FileBytes(locked), "held by another writer");
            std::error_code unreadable;
            EXPECT_TRUE(c.target == existing || c.target == locked || !fs::is_regular_file(c.target, unreadable));

            doc.BaseSet(NF_FN(Lib(), NorvaFramework_Plumbing_Document_Dirty_set), 1);
            doc.Save(0, false);
            EXPECT_TRUE(Reports().empty());
            EXPECT_TRUE(IsPdf(input));
            EXPECT_NE(FileBytes(input), original);
            EXPECT_EQ(FileBytes(existing), "not replaced");
        }
        close(holder);
        EXPECT_TRUE(TemporaryFolderEmpty());
        EXPECT_EQ(SaveLeftovers(m_scratch.Path()), std::vector<std::string>());
    }
}

TEST_F(DocumentSaveTest, EncryptedDocumentStaysEncrypted)
{
    const std::string input = m_scratch.Copy("qpdf/encrypted/enc-R3,V2,U=view,O=master.pdf", "in.pdf");
    const std::string output = m_scratch / "out.pdf";
    FrontDocument doc(Lib(), input.c_str());
    doc.Open("view");
    doc.SaveAs(output, 0);
    EXPECT_TRUE(Reports().empty());

    FrontDocument saved(Lib(), output.c_str());
    saved.Open();
    EXPECT_EQ(TakeReport("WrongPassword"), "framework");
    saved.Close();
    saved.Open("view");
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(saved.Security(), "loaded 1, mode 1, algorithm 3, permissions 320");
}

TEST_F(DocumentSaveTest, ClosedDocumentIsNotSaved)
{
    const std::string input = m_scratch.Copy(kFourPages, "in.pdf");
    FrontDocument doc(Lib(), input.c_str());
    doc.Open();
    doc.Close();
    doc.SaveAs(m_scratch / "out.pdf", 1);
    EXPECT_EQ(TakeReport("DontUseNativeDocumentAfterClose"), "invalid");
    EXPECT_FALSE(fs::exists(m_scratch / "out.pdf"));
    EXPECT_EQ(doc.Path(), input); // a reopen reads the file it was opened from
    doc.Open();
    EXPECT_TRUE(Reports().empty());
}

TEST_F(DocumentSaveTest, TemporaryPathsFollowTheirOwners)
{
    const std::string first = m_scratch.Copy(kFourPages, "first.pdf");
    const std::string second = m_scratch.Copy(kFourPages, "second.pdf");
    {
        FrontDocument doc(Lib(), first.c_str());
        doc.SetTemporaryPath(first);
        doc.Open();
        doc.SetTemporaryPath(first); // the same path again deletes nothing
        EXPECT_TRUE(fs::exists(first));
        doc.SetTemporaryPath(second); // a new one replaces the first
        EXPECT_FALSE(fs::exists(first));
        EXPECT_TRUE(fs::exists(second));
        doc.Close();
        EXPECT_FALSE(fs::exists(second));
    }
    const std::string unopened = m_scratch.Copy(kFourPages, "unopened.pdf");
    {
        FrontDocument doc(Lib(), unopened.c_str());
        doc.SetTemporaryPath(unopened);
    }
    EXPECT_FALSE(fs::exists(unopened));
    EXPECT_TRUE(Reports().empty());
}

extern "C" void __lsan_disable() __attribute__((weak));

// A child process opens documents with temporary copies and ends without
// releasing them; the library's unload deletes the copies.
TEST_F(DocumentSaveTest, UnloadDeletesTheTemporaryFilesOfOpenDocuments)
{
    const std::string open = m_scratch.Copy(kFourPages, "open.pdf");
    const std::string unopened = m_scratch.Copy(kFourPages, "unopened.pdf");
    const std::string kept = m_scratch.Copy(kFourPages, "kept.pdf");
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // What the child never releases is its own leak, on purpose: a leak
        // check of a sanitizer build must not count it.
        if (__lsan_disable != nullptr) {
            __lsan_disable();
        }
        auto* a = new FrontDocument(Lib(), open.c_str());
        a->SetTemporaryPath(open);
        a->Open();
        auto* b = new FrontDocument(Lib(), kept.c_str());
        b->SetTemporaryPath(unopened);
        b->Open();
        const bool ok = Reports().empty() && fs::exists(open) && fs::exists(unopened);
        std::exit(ok ? 0 : 3); // the documents are never released
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(open));
    EXPECT_FALSE(fs::exists(unopened));
    EXPECT_TRUE(fs::exists(kept)); // opened, but no temporary file
}

} // namespace
