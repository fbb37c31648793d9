// The repair driven from bytes in memory (the path a fuzzer takes), against
// the repair of the same bytes from a file, and the reason a failed repair
// leaves in the trace.
#include "foundation/tracer.h"
#include "pdf/repair/repair_xref.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace NorvaFramework;
using namespace NorvaFramework::Pdf::Repair;
namespace fs = std::filesystem;

namespace {

const std::string kOnePage = "%PDF-1.4\n"
                             "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                             "2 0 obj\n<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>\nendobj\n"
                             "3 0 obj\n<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>\nendobj\n"
                             "4 0 obj\n<< /Length 4.0 >>\nstream\nBT ET\nendstream\nendobj\n"
                             "trailer\n<< /Root 1 0 R >>\n%%EOF\n";

// Binary mode keeps line ends as they are, which byte comparisons need. A file that cannot be
// opened gives an empty string, so a missing output shows up as a failed comparison.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int32_t FromBytes(const std::string& bytes, std::string& out)
{
    return RepairXRef::RebuildFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

TEST(RepairFromBytes, WritesWhatTheFileRepairWrites)
{
    unit::ScratchFolder scratch;
    const fs::path input = scratch.path / "in.pdf";
    const fs::path output = scratch.path / "out.pdf";
    std::string crowd = kOnePage;
    // Adds 29990 objects with gaps between their numbers: n = 10 gives "70 0 obj" and n = 29999
    // gives "209993 0 obj". None of them collides with objects 1 to 4.
    for (int n = 10; n < 30000; ++n) {
        crowd += std::to_string(n * 7) + " 0 obj\n<< /N " + std::to_string(n) + " >>\nendobj\n";
    }
    for (const std::string& bytes : {kOnePage, crowd}) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Rebuild opens it.
        std::ofstream(input, std::ios::binary) << bytes;
        // The last argument permits overwriting; the second pass needs it because out.pdf is still
        // there from the first.
        ASSERT_EQ(RepairXRef::Rebuild(input.wstring(), output.wstring(), true), RepairStatus::Repaired);
        // The prefix shows that the result is appended to the caller's string and does not replace
        // it.
        std::string out = "kept:";
        ASSERT_EQ(FromBytes(bytes, out), RepairStatus::Repaired);
        EXPECT_EQ(out, "kept:" + Read(output));
    }
    // Nothing of the run is left in the folder but the two files.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path), fs::directory_iterator()), 2);
}

TEST(RepairFromBytes, StatusesLeaveTheOutputAsItWas)
{
    // Each input stops the repair for a different reason. "just /Pages here" gets beyond NotPdf
    // without any "%PDF" header. The two objects numbered 5 lie in the same section and differ in
    // /Type, so neither can be preferred. The dictionary under /Matrix is a refused value, which
    // abandons the whole run.
    const std::pair<std::string, int32_t> cases[] = {
        {"", RepairStatus::NotPdf},
        {"oops", RepairStatus::NotPdf},
        {"just /Pages here", RepairStatus::NoCatalog},
        {"%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n", RepairStatus::NoPageTree},
        {kOnePage + "5 0 obj\n<< /Type /Font >>\nendobj\n5 0 obj\n<< /Type /Page >>\nendobj\n",
         RepairStatus::UnresolvedDuplicates},
        {kOnePage + "5 0 obj\n<< /Matrix << >> >>\nendobj\n", RepairStatus::Abandoned},
    };
    for (const auto& [bytes, status] : cases) {
        std::string out = "kept";
        EXPECT_EQ(FromBytes(bytes, out), status) << bytes;
        EXPECT_EQ(out, "kept") << bytes;
    }
    std::string out;
    // A null pointer with length 0 counts as empty input and gives the same status as "".
    EXPECT_EQ(RepairXRef::RebuildFromBytes(nullptr, 0, out), RepairStatus::NotPdf);
}

// The tracer's record is shared memory that other components of the process
// change at run time; the test changes it as they would.
class RepairTrace : public ::testing::Test {
protected:
    void SetUp() override
    {
        record = const_cast<TraceRecord*>(CurrentTraceRecord());
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks the pointer again.
        ASSERT_NE(record, nullptr);
        // The copy has to be taken before the first field is changed, or TearDown would restore
        // the test's own settings.
        saved = *record;
        record->level = TraceLevel::Error;
        record->outputMode = TraceOutput::LogFile;
        record->eventLogOff = 1;
        const std::u16string path = log.u16string();
        // copy() writes no terminator, so one slot is held back for it. With 10 slots, a path of
        // 12 units is cut to 9 and ended at index 9, while one of 5 units ends at index 5.
        path.copy(record->logPath, std::size(record->logPath) - 1);
        record->logPath[std::min(path.size(), std::size(record->logPath) - 1)] = 0;
    }
    void TearDown() override
    {
        if (record != nullptr) {
            *record = saved;
        }
    }

    // Must stay declared before log, whose initializer reads scratch.path; members are initialized
    // in declaration order.
    unit::ScratchFolder scratch;
    fs::path log = scratch.path / "trace.log";
    TraceRecord* record = nullptr;
    TraceRecord saved{};
};

TEST_F(RepairTrace, AFailedWriteTracesItsReason)
{
    const fs::path input = scratch.path / "in.pdf";
    std::ofstream(input, std::ios::binary) << kOnePage;
    const fs::path missing = scratch.path / "missing" / "out.pdf";
    const fs::path folder = scratch.path / "folder.pdf";
    fs::create_directory(folder);
    const fs::path existing = scratch.path / "existing.pdf";
    std::ofstream(existing) << "keep";
    // The three calls fail at different points: the parent folder does not exist, the output name
    // belongs to a folder, and the output exists while overwriting is off. All return Abandoned,
    // so only the trace tells them apart.
    EXPECT_EQ(RepairXRef::Rebuild(input.wstring(), missing.wstring(), true), RepairStatus::Abandoned);
    EXPECT_EQ(RepairXRef::Rebuild(input.wstring(), folder.wstring(), true), RepairStatus::Abandoned);
    EXPECT_EQ(RepairXRef::Rebuild(input.wstring(), existing.wstring(), false), RepairStatus::Abandoned);
    const std::string text = Read(log);
    // The first two reasons contain the system's own error text, so their wording depends on the
    // platform. Searching for a substring leaves room for whatever else the tracer puts on the
    // line.
    for (const std::string& line :
         {"\tRepairing Xref table: abandoned: creating the repaired file: No such file or directory (output " +
              missing.string() + ")",
          "\tRepairing Xref table: abandoned: replacing the output file: Is a directory (output " + folder.string() +
              ")",
          "\tRepairing Xref table: abandoned: FileAlreadyExists2 (output " + existing.string() + ")"}) {
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
}

} // namespace
