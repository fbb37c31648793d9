// Placement of HTML pages and their companion folders over real folders,
// and the link rewriting's passes.
#include "converters/html/html_placement.h"

#include "foundation/exceptions.h"
#include "tests/common/file_bytes.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using nf_test::FileBytes;
using nf_test::WriteFileBytes;
using namespace NorvaFramework::Converters;

// Every file under folder, by its path relative to it.
std::set<std::string> Files(const fs::path& folder)
{
    // The set orders the names, so a comparison does not depend on the iteration order. Folders
    // are skipped, which means an empty folder leaves no trace in the result.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.insert(fs::relative(entry.path(), folder).string());
        }
    }
    return files;
}

class HtmlPlacementTest : public ::testing::Test {
protected:
    // The engine's page a.htm with its two companion folders; the folder a
    // holds two files named 1.png, one of them in a subfolder.
    fs::path Produced()
    {
        // Each image holds its own path as text, so a file that lands in the wrong place is
        // recognised by its bytes as well as by its name.
        const fs::path work = scratch.path / "work";
        WriteFileBytes(work / "a.htm", "<a href=\"a/p2.htm\">");
        WriteFileBytes(work / "a" / "img" / "1.png", "img/1");
        WriteFileBytes(work / "a" / "1.png", "1");
        WriteFileBytes(work / "a" / "2.png", "2");
        WriteFileBytes(work / "a_files" / "i1.png", "i1");
        return work / "a.htm";
    }
    // gtest builds a new fixture for each test, so files written by one test are not seen through
    // another test's scratch object.
    unit::ScratchFolder scratch;
};

// The target's stem differs from the source's, b against a, yet the folders keep the names a and
// a_files because both are free in out. The link in the page therefore stays valid without
// rewriting.
TEST_F(HtmlPlacementTest, ThePageIsCopiedAndItsFoldersMovedWithTheirLayout)
{
    const fs::path produced = Produced();
    const fs::path target = scratch.path / "out" / "b.htm";
    ASSERT_TRUE(MoveHtmlOutput(produced.wstring(), target.wstring(), false));
    EXPECT_EQ(FileBytes(target), "<a href=\"a/p2.htm\">");
    // The page is copied and stays at its source, while both folders must be gone from there, as
    // the last two checks confirm.
    EXPECT_TRUE(fs::exists(produced));
    // Comparing the whole set also catches extra files and a flattened layout: the two files named
    // 1.png must arrive as two entries.
    EXPECT_EQ(Files(scratch.path / "out"),
              (std::set<std::string>{"b.htm", "a/1.png", "a/2.png", "a/img/1.png", "a_files/i1.png"}));
    EXPECT_EQ(FileBytes(scratch.path / "out" / "a" / "img" / "1.png"), "img/1");
    EXPECT_EQ(FileBytes(scratch.path / "out" / "a" / "1.png"), "1");
    EXPECT_FALSE(fs::exists(produced.parent_path() / "a"));
    EXPECT_FALSE(fs::exists(produced.parent_path() / "a_files"));
}

TEST_F(HtmlPlacementTest, APageInPlaceOrWithoutFoldersNeedsNothingMoved)
{
    const fs::path produced = Produced();
    // A target equal to the source and an empty target both count as success. The check on 2.png
    // below runs after both calls and so covers both.
    EXPECT_TRUE(MoveHtmlOutput(produced.wstring(), produced.wstring(), false));
    EXPECT_TRUE(MoveHtmlOutput(produced.wstring(), L"", false));
    EXPECT_TRUE(fs::exists(produced.parent_path() / "a" / "2.png"));
    // A companion folder that does not exist is no failure either, and no empty folder is created
    // for it at the destination.
    EXPECT_TRUE(
        MoveCompanionFolder(produced.parent_path().wstring(), (scratch.path / "out").wstring(), false, L"none"));
    EXPECT_FALSE(fs::exists(scratch.path / "out" / "none"));
}

// Without overwrite a file already at its destination stays as it was and
// the move answers false; the other files still arrive, and the source
// keeps every file, so nothing is lost.
TEST_F(HtmlPlacementTest, AnExistingFileIsReplacedOnlyWithOverwrite)
{
    const fs::path produced = Produced();
    const fs::path out = scratch.path / "out";
    WriteFileBytes(out / "a" / "2.png", "theirs");
    EXPECT_FALSE(MoveCompanionFolder(produced.parent_path().wstring(), out.wstring(), false, L"a"));
    EXPECT_EQ(FileBytes(out / "a" / "2.png"), "theirs");
    EXPECT_EQ(FileBytes(out / "a" / "1.png"), "1");
    EXPECT_EQ(FileBytes(produced.parent_path() / "a" / "2.png"), "2");
    // This call relies on the refused one having left the source complete: its 2.png is what now
    // replaces the text "theirs".
    EXPECT_TRUE(MoveCompanionFolder(produced.parent_path().wstring(), out.wstring(), true, L"a"));
    EXPECT_EQ(FileBytes(out / "a" / "2.png"), "2");
}

// Two sources of one name placed in one folder: the second page's folders
// take a free name, and its links follow them.
TEST_F(HtmlPlacementTest, CompanionFoldersOfAnotherPageAreNeverReplaced)
{
    const fs::path out = scratch.path / "out";
    WriteFileBytes(out / "a" / "2.png", "first page's");
    // A new name must be free for both folders at once. The name a is taken by the first page, a_2
    // is free but a_2_files is not, so the pair becomes a_3 and a_3_files.
    WriteFileBytes(out / "a_2_files" / "x.png", "taken");
    // Produced writes its own a.htm, so it has to run before the page is given the contents this
    // test needs.
    const fs::path produced = Produced();
    WriteFileBytes(produced, "<title>a</title><a href=\"a/p2.htm\"><img src=\"a_files/i1.png\">");
    WriteFileBytes(produced.parent_path() / "a" / "p2.htm", "<a href=\"../a.htm\"><img src=\"../a_files/i1.png\">");
    ASSERT_TRUE(MoveHtmlOutput(produced.wstring(), (out / "second.htm").wstring(), false));
    EXPECT_EQ(FileBytes(out / "a" / "2.png"), "first page's");
    // The first page's folder must not gain files either, since merging the two would mix the
    // images of both pages.
    EXPECT_EQ(Files(out / "a"), (std::set<std::string>{"2.png"}));
    EXPECT_EQ(FileBytes(out / "a_3" / "2.png"), "2");
    EXPECT_EQ(FileBytes(out / "a_3_files" / "i1.png"), "i1");
    // The title and both links take the folder's new name a_3, not the stem of the target file
    // second.htm.
    EXPECT_EQ(FileBytes(out / "second.htm"), "<title>a_3</title><a href=\"a_3/p2.htm\"><img src=\"a_3_files/i1.png\">");
    EXPECT_EQ(FileBytes(out / "a_3" / "p2.htm"), "<a href=\"../a_3.htm\"><img src=\"../a_3_files/i1.png\">");
    // Links are rewritten in the placed copy; the produced page keeps its bytes.
    EXPECT_EQ(FileBytes(produced), "<title>a</title><a href=\"a/p2.htm\"><img src=\"a_files/i1.png\">");
}

TEST_F(HtmlPlacementTest, ADestinationBeyondTheBufferIsPathTooLong)
{
    const fs::path produced = Produced();
    // The scratch folder's path comes in front of these 250 characters, so the destination as a
    // whole is longer still.
    const std::wstring deep = (scratch.path / std::string(250, 'd')).wstring();
    try {
        MoveCompanionFolder(produced.parent_path().wstring(), deep, false, L"a");
        // FAIL records the failure and returns from the test; by default it throws nothing, so the
        // handler below does not swallow it.
        FAIL() << "no exception";
    } catch (const NorvaFramework::invalid_operation& e) {
        EXPECT_STREQ(e.what(), "PathTooLong");
    }
    EXPECT_THROW(CombinePathChecked(std::wstring(600, L'x'), L"y"), NorvaFramework::invalid_operation);
}

TEST(HtmlTemporaryFolder, EachFolderIsNewAndEmpty)
{
    const std::wstring first = CreateTemporaryFolder();
    // The second folder is made while the first still exists, so a name freed by a removal cannot
    // hide a repeated one.
    const std::wstring second = CreateTemporaryFolder();
    // These checks stop the test early because fs::is_empty throws on an empty path.
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const std::wstring& folder : {first, second}) {
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::is_empty(folder));
        // These folders lie outside any scratch folder of this test, so it removes them itself.
        // fs::remove takes away a directory only when it is empty.
        fs::remove(folder);
    }
}

TEST(HtmlReferences, TheFourPassesChangeOnlyReferencesIntoTheFolder)
{
    // The first four rows each exercise one form of reference: the title, a link into the folder,
    // a link up to the page and a folder inside a longer path. The last three must stay as they
    // are: another folder sharing the prefix, a different case, and a space before the name.
    const struct {
        std::wstring before, after;
    } cases[] = {
        {L"<title>report</title>", L"<title>summary</title>"},
        {L"<a href=\"report/p2.htm\">", L"<a href=\"summary/p2.htm\">"},
        {L"<a href=\"../report.htm\">", L"<a href=\"../summary.htm\">"},
        {L"<a href=\"x/report/p.html\">", L"<a href=\"x/summary/p.html\">"},
        {L"<img src=\"report_files/i1.png\">", L"<img src=\"report_files/i1.png\">"},
        {L"<a href=\"Report/p2.htm\">", L"<a href=\"Report/p2.htm\">"},
        {L"<title> report</title>", L"<title> report</title>"},
    };
    for (const auto& c : cases) {
        std::wstring text = c.before;
        RewriteHtmlReferences(text, L"report", L"summary");
        EXPECT_EQ(text, c.after);
    }
    // The replacement contains the searched text, so the search must go on behind what was
    // inserted. The first three characters become "/a/a/", the rest "a/" holds no match, and the
    // result is "/a/a/a/". Searching the inserted text again would never end.
    std::wstring text = L"/a/a/";
    ReplaceAll(text, L"/a/", L"/a/a/");
    EXPECT_EQ(text, L"/a/a/a/");
}

} // namespace
