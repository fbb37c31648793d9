// The PDF engine stand-in called directly: the creation handshake, statuses
// of loading and saving, the guard against handles that are not (or no
// longer) the engine's, and the one handle per object.
#include "engines/pdfvault/pdfvault.h"

#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Widens byte by byte, which is right for ASCII only; a UTF-8 path with other letters would come
// out wrong.
std::u16string U16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::string Corpus(const std::string& relative)
{
    return (fs::path(NF_CORPUS_DIR) / relative).string();
}

// A file that cannot be opened reads as an empty string, so a missing file fails the content
// checks rather than throwing.
std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Scratch = unit::ScratchFolder;

// An engine document, closed at the end of the test.
class EngineDocument {
public:
    // EXPECT is used because a fatal assertion cannot return from a constructor; if creation
    // fails, the tests go on with whatever the handle holds.
    EngineDocument()
    {
        const uint32_t challenge = 0x12345678u;
        EXPECT_EQ(PdfDocumentCreate(&handle, challenge, PdfVaultHandshakeAnswer(challenge)), 0u);
    }
    // The status is not checked, because a test that closes the document itself leaves null here.
    ~EngineDocument() { PdfDocumentClose(handle); }
    // Setting the path must succeed even for an empty or missing file; such errors are expected
    // from the load, whose status is returned.
    EngineStatus Load(const std::string& path, const std::string& password = "")
    {
        EXPECT_EQ(PdfDocumentSetPath(handle, U16(path).c_str()), 0u);
        return PdfDocumentLoad(handle, U16(password).c_str());
    }
    PdfDocumentHandle handle = nullptr;
};

const char* const kFourPages = "sample-files/004-pdflatex-4-pages/pdflatex-4-pages.pdf";

TEST(PdfVault, CreationNeedsTheHandshake)
{
    PdfDocumentHandle handle = nullptr;
    // A wrong answer gives 4 and leaves the handle null, while a null output pointer gives 3 even
    // with the right answer.
    EXPECT_EQ(PdfDocumentCreate(&handle, 7, PdfVaultHandshakeAnswer(7) + 1), 4u);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(PdfDocumentCreate(nullptr, 7, PdfVaultHandshakeAnswer(7)), 3u);
    EXPECT_EQ(PdfDocumentCreate(&handle, 7, PdfVaultHandshakeAnswer(7)), 0u);
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(PdfDocumentClose(handle), 0u);
}

TEST(PdfVault, HandlesThatAreNotTheEnginesFailWithoutHarm)
{
    int local = 0;
    // Keeps the old value after the close, to stand for a handle that was once valid.
    PdfDocumentHandle closed = nullptr;
    PdfDocumentCreate(&closed, 1, PdfVaultHandshakeAnswer(1));
    PdfDocumentClose(closed);
    // Three kinds of bad handle: null, the address of something that is no document, and a closed
    // document. Closing the last one again must give 3 too, not free it twice.
    for (PdfDocumentHandle bogus : {static_cast<void*>(nullptr), static_cast<void*>(&local), closed}) {
        int32_t flag = 0;
        uint32_t a = 0, p = 0, m = 0;
        PdfItemHandle item = nullptr;
        PdfObjectDBHandle db = nullptr;
        EXPECT_EQ(PdfDocumentSetPath(bogus, u"/tmp/x.pdf"), 3u);
        EXPECT_EQ(PdfDocumentLoad(bogus, u""), 3u);
        EXPECT_EQ(PdfDocumentGetDirty(bogus, &flag), 3u);
        EXPECT_EQ(PdfDocumentSetDirty(bogus, 1), 3u);
        EXPECT_EQ(PdfDocumentGetPermissions(bogus, &a, &p, &m), 3u);
        EXPECT_EQ(PdfDocumentGetRoot(bogus, &item), 3u);
        EXPECT_EQ(PdfDocumentGetObjectDB(bogus, &db), 3u);
        EXPECT_EQ(PdfDocumentSave(bogus), 3u);
        EXPECT_EQ(PdfDocumentClose(bogus), 3u);
    }
    int32_t type = 0;
    EXPECT_EQ(PdfObjectGetType(nullptr, &type), 3u);
    // A made-up address: the engine has to refuse it without reading what it points to.
    EXPECT_EQ(PdfObjectGetType(reinterpret_cast<void*>(uintptr_t{0xFFFF'0000'0001}), &type), 3u);
}

TEST(PdfVault, LoadStatuses)
{
    Scratch scratch;
    const fs::path text = scratch.path / "text.pdf";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the load.
    std::ofstream(text) << "plain text, no PDF";
    struct Case {
        std::string path;
        std::string password;
        EngineStatus status;
    };
    // Status 6 stands for a path that gives no file (empty, missing, a folder), 5 for content that
    // cannot be read as a PDF, and 31 for a wrong password. Damage alone is no failure, as
    // bad2.pdf loads, and a password for an unprotected file is ignored.
    const Case cases[] = {
        {"", "", 6},
        {(scratch.path / "missing.pdf").string(), "", 6},
        {scratch.path.string(), "", 6},
        {text.string(), "", 5},
        {Corpus("qpdf/damaged/bad7.pdf"), "", 5},
        {Corpus("qpdf/damaged/bad2.pdf"), "", 0},
        {Corpus("qpdf/encrypted/enc-R2,V1,U=view,O=master.pdf"), "master!", 31},
        {Corpus(kFourPages), "any password", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case needs a new document, since a loaded one refuses a second load with 30, as
        // checked below.
        EngineDocument doc;
        EXPECT_EQ(doc.Load(c.path, c.password), c.status);
    }
    EngineDocument doc;
    EXPECT_EQ(doc.Load(Corpus(kFourPages)), 0u);
    EXPECT_EQ(PdfDocumentLoad(doc.handle, u""), 30u);
}

TEST(PdfVault, FileHeldExclusivelyIsLocked)
{
    Scratch scratch;
    const fs::path copy = scratch.path / "locked.pdf";
    // A copy is locked, so that the shared corpus file stays free for other tests.
    fs::copy_file(Corpus(kFourPages), copy);
    // A flock lock belongs to the open file, not to the process, so the engine's own opening of
    // the copy conflicts with this one even within the same test.
    const int holder = open(copy.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    {
        EngineDocument doc;
        EXPECT_EQ(doc.Load(copy.string()), 7u);
    }
    // Closing the only descriptor gives up the lock, and the same file then loads.
    close(holder);
    EngineDocument doc;
    EXPECT_EQ(doc.Load(copy.string()), 0u);
}

TEST(PdfVault, OneHandlePerObject)
{
    EngineDocument doc;
    ASSERT_EQ(doc.Load(Corpus(kFourPages)), 0u);
    PdfItemHandle root = nullptr;
    PdfItemHandle again = nullptr;
    ASSERT_EQ(PdfDocumentGetRoot(doc.handle, &root), 0u);
    ASSERT_EQ(PdfDocumentGetRoot(doc.handle, &again), 0u);
    EXPECT_NE(root, nullptr);
    EXPECT_EQ(root, again);
    int32_t type = 0;
    EXPECT_EQ(PdfObjectGetType(root, &type), 0u);
    EXPECT_EQ(type, 1); // the indirect object

    PdfItemHandle info = nullptr;
    ASSERT_EQ(PdfDocumentGetInfo(doc.handle, &info), 0u);
    EXPECT_NE(info, nullptr);
    EXPECT_NE(info, root);

    // Items of another document are other handles.
    EngineDocument other;
    // The same file on purpose: equal content must still not share handles between documents.
    ASSERT_EQ(other.Load(Corpus(kFourPages)), 0u);
    PdfItemHandle otherRoot = nullptr;
    ASSERT_EQ(PdfDocumentGetRoot(other.handle, &otherRoot), 0u);
    EXPECT_NE(otherRoot, root);

    PdfDocumentClose(other.handle);
    // Item handles end with their document and are refused afterwards like any unknown handle.
    EXPECT_EQ(PdfObjectGetType(otherRoot, &type), 3u);
    // Keeps the destructor from passing the closed handle to the engine again.
    other.handle = nullptr;

    EngineDocument withoutInfo;
    ASSERT_EQ(withoutInfo.Load(Corpus("sample-files/019-grayscale-image/grayscale-image.pdf")), 0u);
    // A value other than null, so the check below proves that the engine wrote null. A file
    // without an Info entry is a success with no item, not an error.
    info = reinterpret_cast<void*>(1);
    EXPECT_EQ(PdfDocumentGetInfo(withoutInfo.handle, &info), 0u);
    EXPECT_EQ(info, nullptr);
}

TEST(PdfVault, UnloadedDocumentHasNothingToGive)
{
    EngineDocument doc;
    uint32_t a = 0, p = 0, m = 0;
    PdfItemHandle root = nullptr;
    PdfObjectDBHandle db = nullptr;
    // The handle is valid but nothing is loaded, which is status 4, unlike the 3 for a bad handle.
    EXPECT_EQ(PdfDocumentGetPermissions(doc.handle, &a, &p, &m), 4u);
    EXPECT_EQ(PdfDocumentGetRoot(doc.handle, &root), 4u);
    EXPECT_EQ(PdfDocumentGetObjectDB(doc.handle, &db), 4u);
    EXPECT_EQ(PdfDocumentSave(doc.handle), 4u);
    // Neither 0 nor 1, so that a flag left unwritten is noticed. The dirty flag works without a
    // loaded file.
    int32_t dirty = 5;
    EXPECT_EQ(PdfDocumentSetDirty(doc.handle, 1), 0u);
    EXPECT_EQ(PdfDocumentGetDirty(doc.handle, &dirty), 0u);
    EXPECT_EQ(dirty, 1);
}

TEST(PdfVault, SavesReplaceTheirTargetWholeAndLeaveTheDirtyFlag)
{
    Scratch scratch;
    EngineDocument doc;
    ASSERT_EQ(doc.Load(Corpus("sample-files/002-trivial-libre-office-writer/002-trivial-libre-office-writer.pdf")), 0u);
    ASSERT_EQ(PdfDocumentSetDirty(doc.handle, 1), 0u);

    const fs::path target = scratch.path / "out.pdf";
    std::ofstream(target) << "old";
    // Read and write for the owner, read for the group: the saved file must keep these rights of
    // the file it replaces.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(PdfDocumentSetPath(doc.handle, U16(target.string()).c_str()), 0u);
    EXPECT_EQ(PdfDocumentSave(doc.handle), 0u);
    // With position 0, rfind matches only at the very start, so nothing of "old" may come before
    // the header.
    EXPECT_EQ(Bytes(target).rfind("%PDF-", 0), 0u);
    // The plain save writes no object streams and the optimized one does, which tells the two
    // apart.
    EXPECT_EQ(Bytes(target).find("/ObjStm"), std::string::npos);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(PdfOptimizedDocumentSave(doc.handle), 0u);
    EXPECT_NE(Bytes(target).find("/ObjStm"), std::string::npos);
    int32_t dirty = 0;
    EXPECT_EQ(PdfDocumentGetDirty(doc.handle, &dirty), 0u);
    // Neither save clears the flag; that is left to the caller.
    EXPECT_EQ(dirty, 1);

    EngineDocument reread;
    EXPECT_EQ(reread.Load(target.string()), 0u);

    // A target that cannot take a file: an I/O error, and nothing is left beside it.
    const fs::path folder = scratch.path / "a folder";
    fs::create_directory(folder);
    ASSERT_EQ(PdfDocumentSetPath(doc.handle, U16(folder.string()).c_str()), 0u);
    EXPECT_EQ(PdfDocumentSave(doc.handle), 6u);
    ASSERT_EQ(PdfDocumentSetPath(doc.handle, U16((scratch.path / "no/such/folder.pdf").string()).c_str()), 0u);
    EXPECT_EQ(PdfDocumentSave(doc.handle), 6u);
    // The two entries are out.pdf and "a folder". A leftover temporary file or a created "no"
    // folder would make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 2);
}

} // namespace
