// The platform layer's whole-file copy and its temporary files.
#include "engines/npal/npal.h"

#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

using Scratch = unit::ScratchFolder;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `transfer` (npal_File_Copy or npal_File_Move) in a child under a
// file-size limit below the source's size, so that it fails half-way;
// whether the child saw it report the failure.
::testing::AssertionResult FailsHalfWay(int32_t (*transfer)(const wchar_t*, const wchar_t*, bool),
                                        const fs::path& source, const fs::path& target)
{
    // fork copies unflushed stdio buffers into the child, so they are emptied first; otherwise
    // pending test output could be written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // EFBIG, so the transfer itself has to notice and report the error.
        std::signal(SIGXFSZ, SIG_IGN);
        // 64 KiB is a quarter of the 256 KiB sources, so writing starts well and then breaks off.
        // The limit binds the whole process, which is why it is set in the child and not in the
        // test program.
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Exit code 0 means the transfer returned 0, its sign of failure. _exit runs no
        // destructors or exit handlers, so the child does not clean up what the parent still uses.
        _exit(transfer(source.wstring().c_str(), target.wstring().c_str(), true) == 0 ? 0 : 1);
    }
    int status = 0;
    // A child killed by a signal is told apart from one whose transfer wrongly succeeded.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return ::testing::AssertionFailure() << "the child did not end normally";
    if (WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the transfer should have failed";
    return ::testing::AssertionSuccess();
}

TEST(NpalFileCopy, ReplacesTheDestinationWholeOrNotAtAll)
{
    Scratch scratch;
    const fs::path source = scratch.path / "source.bin";
    const fs::path target = scratch.path / "target.bin";
    // The unnamed stream is destroyed at the end of the statement, so the content is on file
    // before the child reads it.
    std::ofstream(source, std::ios::binary) << std::string(256 * 1024, 'n');
    std::ofstream(target, std::ios::binary) << "old content";

    EXPECT_TRUE(FailsHalfWay(&npal_File_Copy, source, target));
    EXPECT_EQ(Bytes(target), "old content");
    // Just source and target: a half-written temporary file left in the folder would make it 3.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 2);

    // Without leave to overwrite, an existing target makes the copy return 0 and stays as it was.
    EXPECT_EQ(npal_File_Copy(source.wstring().c_str(), target.wstring().c_str(), false), 0);
    EXPECT_EQ(Bytes(target), "old content");
    EXPECT_EQ(npal_File_Copy(source.wstring().c_str(), target.wstring().c_str(), true), 1);
    EXPECT_EQ(Bytes(target), Bytes(source));
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 2);
}

// Shared memory is a file system of its own on Linux: a move from there is
// the copy a rename cannot be.
TEST(NpalFileMove, AcrossFileSystemsReplacesTheDestinationWholeOrNotAtAll)
{
    Scratch scratch;
    const fs::path shm = "/dev/shm";
    struct stat here {
    }, there{};
    // Differing st_dev values prove two file systems; on a single one a rename would do and the
    // copying path would not be tested.
    if (stat(scratch.path.c_str(), &here) != 0 || stat(shm.c_str(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    // /dev/shm is shared by the whole machine, so the scratch folder's name goes into the file
    // name.
    const fs::path source = shm / ("nf-move-" + scratch.path.filename().string());
    const fs::path target = scratch.path / "target.bin";
    std::ofstream(source, std::ios::binary) << std::string(256 * 1024, 'm');
    std::ofstream(target, std::ios::binary) << "old content";

    EXPECT_TRUE(FailsHalfWay(&npal_File_Move, source, target));
    EXPECT_EQ(Bytes(target), "old content");
    EXPECT_EQ(fs::file_size(source), 256u * 1024u) << "a move that fails keeps its source";
    // The source lies in /dev/shm, so the target alone is counted here.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 1);

    EXPECT_EQ(npal_File_Move(source.wstring().c_str(), target.wstring().c_str(), true), 1);
    EXPECT_EQ(Bytes(target), std::string(256 * 1024, 'm'));
    EXPECT_FALSE(fs::exists(source));
    std::error_code ignored;
    // Clears up if the move left its source behind; the error_code overload does not throw when
    // the file is already gone.
    fs::remove(source, ignored);
}

TEST(NpalTempFileManager, MakesFreshPrivateFiles)
{
    Scratch scratch;
    norva::pal::NorvaTempFileManager manager(nullptr);
    std::set<std::wstring> made;
    for (int i = 0; i < 3; ++i) {
        const std::wstring path = manager.GetTempFile(L"pdf", L".pdf", scratch.path.wstring().c_str());
        ASSERT_FALSE(path.empty());
        // insert reports false for a path seen before, so each of the three names must be new.
        EXPECT_TRUE(made.insert(path).second);
        const fs::path file(path);
        EXPECT_EQ(file.parent_path(), scratch.path);
        EXPECT_EQ(file.extension(), ".pdf");
        EXPECT_EQ(file.filename().string().rfind("pdf-", 0), 0u);
        EXPECT_TRUE(fs::is_regular_file(file));
        // Masked to the permission bits, the mode must be exactly 0600: nothing for group or
        // others.
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    // A folder that does not exist gives an empty path.
    EXPECT_TRUE(manager.GetTempFile(L"pdf", L".pdf", (scratch.path / "missing").wstring().c_str()).empty());
}

} // namespace
