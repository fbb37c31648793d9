// The compound file: every stream size class (empty, mini stream, the
// cutoff, whole sectors, a FAT long enough to need DIFAT sectors), many
// streams in one directory tree, and the file written in place, each read
// back by an independent strict reader.
#include "engines/reflowcore/writers/cfb_writer.h"

#include "tests/common/command_line.h"
#include "tests/common/temp_folder.h"
#include "tests/unit/engines/reflowcore/cfb_writer_test_reader.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using reflowcore::CompoundFileWriter;

// Fills a string from a linear congruential generator, so the same size and seed give the same
// bytes on each run. The callers give each stream its own seed, which makes data returned under
// the wrong name differ. The + 1 starts seed 0 at state 1, whose first byte is 65, 'A'.
std::string Pattern(size_t size, uint32_t seed)
{
    std::string data(size, '\0');
    uint32_t state = seed * 2654435761u + 1;
    for (char& c : data) {
        state = state * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat early: the lowest
        // byte has a period of 256, so swapped sectors could look alike.
        c = char(state >> 24);
    }
    return data;
}

// Narrows each wchar_t to one UTF-16 unit. Where wchar_t has 32 bits this holds only up to U+FFFF,
// which covers the names used here.
std::u16string Utf16(const std::wstring& text)
{
    return std::u16string(text.begin(), text.end());
}

// Equal counts plus a lookup of each name show that both sets match, as long as the names passed
// in are distinct; their order is irrelevant. A failed ASSERT leaves only this helper, and the
// calling test goes on.
void ExpectReadsBack(const std::string& file, const std::vector<std::pair<std::wstring, std::string>>& streams)
{
    const cfb_test::ReadFile read = cfb_test::Read(file);
    for (const std::string& problem : read.problems)
        ADD_FAILURE() << problem;
    ASSERT_EQ(read.streams.size(), streams.size());
    for (const auto& [name, data] : streams) {
        const auto found = read.streams.find(Utf16(name));
        ASSERT_NE(found, read.streams.end());
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of stream data.
        EXPECT_TRUE(found->second == data) << "stream of " << data.size() << " bytes differs";
    }
}

TEST(CompoundFileWriter, EverySizeClassReadsBack)
{
    struct Case {
        const char* name;
        std::vector<size_t> sizes;
    };
    // Streams below 4096 bytes live in 64-byte mini sectors, others in 512-byte sectors: 4095
    // bytes take 64 mini sectors, 4096 take 8 sectors and 4097 take 9. 8 MB is 16384 sectors, and
    // at 128 entries each that alone needs 128 FAT sectors.
    const Case cases[] = {
        {"no stream", {}},
        {"empty", {0}},
        {"one byte", {1}},
        {"largest mini stream", {4095}},
        {"the cutoff", {4096}},
        {"past the cutoff", {4097}},
        {"100 KB", {100 * 1024}},
        {"mixed", {0, 1, 63, 64, 65, 4095, 4096, 4097, 100 * 1024}},
        // 8 MB needs more than 109 FAT sectors: DIFAT sectors follow.
        {"8 MB", {8 * 1024 * 1024}},
        {"8 MB with small streams", {8 * 1024 * 1024, 10, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompoundFileWriter writer;
        std::vector<std::pair<std::wstring, std::string>> streams;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            streams.emplace_back(L"Stream" + std::to_wstring(i), Pattern(c.sizes[i], uint32_t(i)));
            writer.AddStream(streams.back().first, streams.back().second);
        }
        const std::string file = writer.Bytes();
        ExpectReadsBack(file, streams);
        // A second call must give the same bytes, so Bytes() may not use up or alter the streams
        // added.
        EXPECT_EQ(file, writer.Bytes()) << "output not deterministic";
        // Offset 72 of the header holds the number of DIFAT sectors. Without this check the case
        // could pass without reaching that path.
        if (c.sizes.size() == 1 && c.sizes[0] == 8 * 1024 * 1024) {
            EXPECT_GT(cfb_test::U32(file, 72), 0u) << "expected DIFAT sectors";
        }
    }
}

TEST(CompoundFileWriter, ManyStreamsFormOneOrderedTree)
{
    // Names of mixed length and case: the tree orders by length first, then
    // by upper-cased code units, which a plain string order would break.
    CompoundFileWriter writer;
    std::vector<std::pair<std::wstring, std::string>> streams;
    for (int i = 0; i < 300; ++i) {
        // 7919 shares no factor with 1000, so the 300 numbers are distinct and no stream replaces
        // another. The first names are b0, A919 and \x05Summary838.
        std::wstring name = (i % 3 == 0 ? L"b" : i % 3 == 1 ? L"A" : L"\x05Summary") + std::to_wstring(i * 7919 % 1000);
        // Sizes run from 0 to just under 6000, which mixes mini streams and whole-sector streams
        // in one directory.
        streams.emplace_back(name, Pattern(size_t(i * 37 % 6000), uint32_t(i)));
        writer.AddStream(name, streams.back().second);
    }
    ExpectReadsBack(writer.Bytes(), streams);
    const cfb_test::ReadFile read = cfb_test::Read(writer.Bytes());
    // Guards front() and back() below. The order of all neighbours is already checked inside Read;
    // this compares only the lengths at both ends.
    ASSERT_GE(read.treeOrder.size(), 2u);
    EXPECT_LE(read.treeOrder.front().size(), read.treeOrder.back().size());
}

// Names match without regard to case, and the later spelling and data win. The directory's 64-byte
// name field includes a closing zero, so 31 units fit and 32 must throw.
TEST(CompoundFileWriter, SameNameReplacesAndBadNamesThrow)
{
    CompoundFileWriter writer;
    writer.AddStream(L"Workbook", "old");
    writer.AddStream(L"WORKBOOK", "new");
    ExpectReadsBack(writer.Bytes(), {{L"WORKBOOK", "new"}});
    EXPECT_THROW(writer.AddStream(L"", "x"), std::invalid_argument);
    EXPECT_THROW(writer.AddStream(std::wstring(32, L'n'), "x"), std::invalid_argument);
    EXPECT_THROW(writer.AddStream(L"a/b", "x"), std::invalid_argument);
    EXPECT_NO_THROW(writer.AddStream(std::wstring(31, L'n'), "x"));
}

TEST(CompoundFileWriter, WritesInPlaceOrReportsIOError)
{
    nf_test::TempFolder folder("nf-cfb");
    CompoundFileWriter writer;
    writer.AddStream(L"Data", Pattern(5000, 1));
    const std::filesystem::path path = folder / "out.bin";
    ASSERT_EQ(writer.WriteTo(path.wstring()), EngineStatusCode::Success);
    EXPECT_EQ(writer_test::ReadBytes(path), writer.Bytes());
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bin.tmp"));
    // A folder that does not exist and an empty path both come back as a status, not as an
    // exception.
    EXPECT_EQ(writer.WriteTo((folder / "missing" / "out.bin").wstring()), EngineStatusCode::IOError);
    EXPECT_EQ(writer.WriteTo(L""), EngineStatusCode::IOError);
}

TEST(CompoundFileWriter, OlefileReadsTheStreams)
{
    if (nf_test::RunTool("/usr/bin/python3 -c 'import olefile'").code != 0)
        GTEST_SKIP() << "python3 olefile missing";
    nf_test::TempFolder folder("nf-cfb");
    CompoundFileWriter writer;
    writer.AddStream(L"Small", Pattern(100, 1));
    writer.AddStream(L"Big", Pattern(9000, 2));
    writer.AddStream(L"Huge", Pattern(8 * 1024 * 1024, 3));
    const std::filesystem::path path = folder / "out.bin";
    ASSERT_EQ(writer.WriteTo(path.wstring()), EngineStatusCode::Success);
    // DEFECT_INCORRECT makes olefile raise on lesser defects than its default does, so a malformed
    // file ends the script with a nonzero code. The script reports names and lengths, not
    // contents.
    const std::string script = "import olefile,sys\n"
                               "o=olefile.OleFileIO(sys.argv[1],raise_defects=olefile.DEFECT_INCORRECT)\n"
                               "print(sorted((e[0],len(o.openstream(e).read())) for e in o.listdir()))";
    const nf_test::ToolOutput run = nf_test::RunTool("/usr/bin/python3 -c " + nf_test::ShellQuoted(script) + " " +
                                                     nf_test::ShellQuoted(path.string()));
    EXPECT_EQ(run.code, 0) << run.text;
    EXPECT_NE(run.text.find("('Big', 9000), ('Huge', 8388608), ('Small', 100)"), std::string::npos) << run.text;
}

} // namespace
