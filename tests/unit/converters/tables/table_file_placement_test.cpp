// Placement of extracted table files, over real folders: names, statuses,
// the engine's leftovers, and a failure that takes back exactly its own
// work.
#include "converters/tables/table_file_placement.h"

#include "tests/common/file_bytes.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nf_test::FileBytes;
using nf_test::WriteFileBytes;
using namespace NorvaFramework::Converters;

// Sets up the two sides of a placement below one scratch folder: the engine's tables and the
// output folder. Both helpers accept a folder that is already there, so a test may call them
// again, and files from an earlier call stay unless the test or a placement removed them.
class TablePlacementTest : public ::testing::Test {
protected:
    // The engine's folder of tables, each holding its own name.
    fs::path EngineFolder(const std::vector<std::string>& names)
    {
        const fs::path folder = scratch.path / "engine";
        fs::create_directories(folder);
        for (const std::string& name : names) {
            // The name is also the content, so a test can tell from the bytes which table ended up
            // under which output name.
            WriteFileBytes(folder / name, name);
        }
        return folder;
    }
    fs::path OutputFolder()
    {
        const fs::path folder = scratch.path / "out";
        fs::create_directories(folder);
        return folder;
    }
    static std::wstring W(const fs::path& p) { return p.wstring(); }

    unit::ScratchFolder scratch;
};

TEST(TablePlacementNames, NumberedOutputNameAddsThePositionFromTheSecondTableOn)
{
    // The index counts from 0 and the number in the name from 1, so index 1 gives _2 and index 9
    // gives _10. The first table gets no number.
    EXPECT_EQ(NumberedOutputName(L"/o/report", 0, L".csv"), L"/o/report.csv");
    EXPECT_EQ(NumberedOutputName(L"/o/report", 1, L".csv"), L"/o/report_2.csv");
    EXPECT_EQ(NumberedOutputName(L"/o/report", 9, L""), L"/o/report_10");
}

TEST(TablePlacementNames, APathIsUnderAFolderOnlyBelowItsSeparator)
{
    EXPECT_TRUE(IsPathUnderDirectory(L"/tmp/a/b.csv", L"/tmp/a"));
    EXPECT_TRUE(IsPathUnderDirectory(L"/tmp/a/b.csv", L"/tmp/a/"));
    // Dot segments are resolved before comparing.
    EXPECT_TRUE(IsPathUnderDirectory(L"/tmp/a/../a/b.csv", L"/tmp/a"));
    // /tmp/ab starts with the same characters as /tmp/a but is a different folder, so a bare
    // prefix test would be wrong here.
    EXPECT_FALSE(IsPathUnderDirectory(L"/tmp/ab/c.csv", L"/tmp/a"));
    // Letter case counts.
    EXPECT_FALSE(IsPathUnderDirectory(L"/tmp/A/b.csv", L"/tmp/a"));
}

TEST_F(TablePlacementTest, TheEngineOutputDecidesTheStatus)
{
    // Table 1 is missing on purpose: the search starts at 1, so this folder counts as holding no
    // tables.
    const fs::path missingOne = EngineFolder({"Table 2.csv"});
    // A failed engine status, or no path at all in the next line, leaves the engine's result in
    // place.
    EXPECT_TRUE(PlaceTableFiles(5, {W(missingOne)}, L"/in/report.pdf", W(OutputFolder()), L"", true).engineResultKept);
    EXPECT_TRUE(PlaceTableFiles(0, {}, L"/in/report.pdf", W(OutputFolder()), L"", true).engineResultKept);
    // With engine status 0 the paths decide: more than one gives 2, a path that does not exist 3,
    // and a folder without a first table 15.
    EXPECT_EQ(PlaceTableFiles(0, {L"/a", L"/b"}, L"/in/report.pdf", W(OutputFolder()), L"", true).status, 2);
    EXPECT_EQ(PlaceTableFiles(0, {W(scratch.path / "none")}, L"/in/r.pdf", W(OutputFolder()), L"", true).status, 3);
    EXPECT_EQ(PlaceTableFiles(0, {W(missingOne)}, L"/in/report.pdf", W(OutputFolder()), L"", true).status, 15);
}

TEST_F(TablePlacementTest, TablesAreFoundUpToTheFirstMissingNumber)
{
    // Number 1 exists twice and the csv is taken; number 2 exists only as sql and is taken as
    // such. Number 3 is missing, so the search ends and Table 4 is not found.
    const fs::path folder = EngineFolder({"Table 1.csv", "Table 1.sql", "Table 2.sql", "Table 4.csv"});
    EXPECT_EQ(FindTableFiles(W(folder)),
              (std::vector<std::wstring>{W(folder / "Table 1.csv"), W(folder / "Table 2.sql")}));
}

TEST_F(TablePlacementTest, TablesAreNamedAfterTheSourceOrTheTargetName)
{
    // Without a target the names follow the source. A target with an extension gives it to every
    // table, even the sql one, while a target without one lets each table keep its own.
    const struct {
        std::wstring target;
        std::vector<std::string> outputs;
    } cases[] = {
        {L"", {"report.csv", "report_2.csv", "report_3.sql"}},
        {L"sales.txt", {"sales.txt", "sales_2.txt", "sales_3.txt"}},
        {L"sales", {"sales.csv", "sales_2.csv", "sales_3.sql"}},
    };
    for (const auto& c : cases) {
        // Built again in each round, because a successful placement removes the engine's folder.
        const fs::path engine = EngineFolder({"Table 1.csv", "Table 2.csv", "Table 3.sql"});
        const fs::path out = OutputFolder();
        const TablePlacement placed = PlaceTableFiles(0, {W(engine)}, L"/in/report.pdf", W(out), c.target, false);
        EXPECT_EQ(placed.status, 0);
        EXPECT_FALSE(placed.engineResultKept);
        EXPECT_FALSE(placed.outputsTemporary);
        EXPECT_FALSE(placed.engineOutputReleased);
        ASSERT_EQ(placed.outputs.size(), c.outputs.size());
        for (std::size_t i = 0; i < c.outputs.size(); ++i) {
            EXPECT_EQ(placed.outputs[i], W(out / c.outputs[i]));
            // The bytes show that the order held: output i carries table i + 1, of which the third
            // is the sql one.
            EXPECT_EQ(FileBytes(out / c.outputs[i]), "Table " + std::to_string(i + 1) + (i == 2 ? ".sql" : ".csv"));
        }
        EXPECT_FALSE(fs::exists(engine));
        fs::remove_all(out);
    }
}

TEST_F(TablePlacementTest, ASingleFileKeepsItsExtension)
{
    const fs::path out = OutputFolder();
    const fs::path engineFile = scratch.path / "x1f3.xlsx";
    WriteFileBytes(engineFile, "book");
    // Kept where it is when no output is asked for.
    EXPECT_TRUE(PlaceTableFiles(0, {W(engineFile)}, L"/in/report.pdf", L"", L"", true).engineResultKept);

    // The name comes from the source and the extension from the engine's file.
    TablePlacement placed = PlaceTableFiles(0, {W(engineFile)}, L"/in/report.pdf", W(out), L"", true);
    EXPECT_EQ(placed.status, 0);
    EXPECT_EQ(placed.outputs, (NorvaFramework::StringsArray{W(out / "report.xlsx")}));
    EXPECT_EQ(FileBytes(out / "report.xlsx"), "book");
    EXPECT_FALSE(fs::exists(engineFile));

    // Without a name to take (a document without a path, a target of an
    // extension alone) the file still lands inside the folder, with an
    // extension, never at the folder's own path.
    for (const std::wstring target : {L"", L".csv"}) {
        // Written again each time, since the placement before took the file away.
        WriteFileBytes(engineFile, "book");
        placed = PlaceTableFiles(0, {W(engineFile)}, L"", W(out), target, true);
        EXPECT_EQ(placed.status, 0);
        // Table stands in for the missing name. The target .csv supplies the extension; an empty
        // target keeps the engine's .xlsx.
        EXPECT_EQ(placed.outputs,
                  (NorvaFramework::StringsArray{W(out / (target.empty() ? "Table.xlsx" : "Table.csv"))}));
        EXPECT_TRUE(fs::is_directory(out));
    }

    // The engine's file is its own output: it stays and outlives the engine
    // result.
    const fs::path inPlace = out / "report.csv";
    WriteFileBytes(inPlace, "mine");
    // Overwriting is off and the file exists, yet this is no conflict, because source and output
    // are the same file.
    placed = PlaceTableFiles(0, {W(inPlace)}, L"/in/report.pdf", W(out), L"", false);
    EXPECT_EQ(placed.status, 0);
    EXPECT_TRUE(placed.engineOutputReleased);
    EXPECT_EQ(FileBytes(inPlace), "mine");
}

TEST_F(TablePlacementTest, AnExistingOutputWithoutOverwriteFailsBeforeAnyCopy)
{
    const fs::path engine = EngineFolder({"Table 1.csv", "Table 2.csv"});
    const fs::path out = OutputFolder();
    // Only the second name is taken. The first is free, so a check made just before each copy
    // would already have written report.csv.
    WriteFileBytes(out / "report_2.csv", "theirs");
    const TablePlacement placed = PlaceTableFiles(0, {W(engine)}, L"/in/report.pdf", W(out), L"", false);
    EXPECT_EQ(placed.status, 6);
    EXPECT_TRUE(placed.outputs.empty());
    EXPECT_FALSE(fs::exists(out / "report.csv"));
    EXPECT_EQ(FileBytes(out / "report_2.csv"), "theirs");
    // The engine's tables stay where they were when the placement fails.
    EXPECT_TRUE(fs::exists(engine / "Table 1.csv"));
}

// The third copy fails (a folder stands at its name): the copies made so
// far go, and the file the first copy replaced comes back.
TEST_F(TablePlacementTest, AFailedCopyTakesBackOnlyWhatThePlacementDid)
{
    const fs::path engine = EngineFolder({"Table 1.csv", "Table 2.csv", "Table 3.csv"});
    const fs::path out = OutputFolder();
    // Overwriting is on, so the first copy really replaces this file and the rollback has
    // something to bring back.
    WriteFileBytes(out / "report.csv", "theirs");
    fs::create_directories(out / "report_3.csv");
    const TablePlacement placed = PlaceTableFiles(0, {W(engine)}, L"/in/report.pdf", W(out), L"", true);
    EXPECT_EQ(placed.status, 6);
    EXPECT_EQ(FileBytes(out / "report.csv"), "theirs");
    EXPECT_FALSE(fs::exists(out / "report_2.csv"));
    EXPECT_TRUE(fs::is_directory(out / "report_3.csv"));
    // Two entries are expected, the restored report.csv and the folder report_3.csv. A third would
    // be a copy or a set-aside file that was not cleaned up.
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "no file moved aside is left behind";
    EXPECT_EQ(FileBytes(engine / "Table 1.csv"), "Table 1.csv");
}

// A table that is its own output was never copied: a failure later on
// leaves it alone.
TEST_F(TablePlacementTest, ARollbackNeverDeletesATableThatWasNotCopied)
{
    const fs::path engine = EngineFolder({"Table 1.csv", "Table 2.csv"});
    // Output folder and target name are chosen so that Table 1.csv is its own output, while Table
    // 2.csv should go to Table 1_2.csv, where this folder blocks it.
    fs::create_directories(engine / "Table 1_2.csv");
    const TablePlacement placed = PlaceTableFiles(0, {W(engine)}, L"/in/report.pdf", W(engine), L"Table 1", true);
    EXPECT_EQ(placed.status, 6);
    // A rollback that deleted every output so far would have removed this table, its only copy.
    EXPECT_EQ(FileBytes(engine / "Table 1.csv"), "Table 1.csv");
    EXPECT_EQ(FileBytes(engine / "Table 2.csv"), "Table 2.csv");
}

TEST_F(TablePlacementTest, WithoutOutputTheTablesBecomeFreshTemporaries)
{
    const fs::path engine = EngineFolder({"Table 1.csv", "Table 2.sql"});
    const TablePlacement placed = PlaceTableFiles(0, {W(engine)}, L"/in/report.pdf", L"", L"", false);
    ASSERT_EQ(placed.status, 0);
    EXPECT_TRUE(placed.outputsTemporary);
    ASSERT_EQ(placed.outputs.size(), 2u);
    // The first name is made up by the placement, so the second is checked against it: same
    // folder, same stem with _2, and its own extension.
    const fs::path first(placed.outputs[0]);
    EXPECT_EQ(first.extension(), ".csv");
    EXPECT_EQ(fs::path(placed.outputs[1]), first.parent_path() / (first.stem().string() + "_2.sql"));
    EXPECT_EQ(FileBytes(placed.outputs[0]), "Table 1.csv");
    EXPECT_EQ(FileBytes(placed.outputs[1]), "Table 2.sql");
    EXPECT_FALSE(fs::exists(engine));
    // A TablePlacement only reports that its outputs are temporary; deleting them is left to the
    // caller, here the test.
    for (const std::wstring& output : placed.outputs) {
        fs::remove(output);
    }
}

} // namespace

namespace {

using NorvaFramework::Converters::Plumbing::ConversionResult;

// The engine result owns its folder as a temporary; the placed result names
// the outputs, owning them only when they are temporaries.
TEST_F(TablePlacementTest, TheResultOfTheSourceTakesTheEngineResultsPlace)
{
    const fs::path out = OutputFolder();
    auto engine = std::make_shared<ConversionResult>(L"/in/report.pdf", 0);
    engine->AddResultFolder(W(EngineFolder({"Table 1.csv", "Table 2.csv"})), true);
    auto placed = WriteDataFiles(engine, W(out), L"", false);
    // Another result object is returned and the engine's is not changed into it, so both have to
    // be released below.
    ASSERT_NE(placed, engine);
    EXPECT_EQ(placed->GetStatus(), 0);
    EXPECT_EQ(placed->GetSource(), L"/in/report.pdf");
    EXPECT_EQ(placed->GetPaths(), (NorvaFramework::StringsArray{W(out / "report.csv"), W(out / "report_2.csv")}));
    // Both results go before the file is checked. The engine's takes its temporary folder along,
    // and the placed one must not delete outputs it only names.
    engine.reset();
    placed.reset();
    EXPECT_EQ(FileBytes(out / "report_2.csv"), "Table 2.csv");

    // The engine's file is the output itself: the engine result lets go of it.
    engine = std::make_shared<ConversionResult>(L"/in/report.pdf", 0);
    // Uses the report.csv placed above and marks it as temporary, so the engine result would
    // delete it at its end unless the placement takes it off the list.
    engine->AddResult(W(out / "report.csv"), true);
    placed = WriteDataFiles(engine, W(out), L"", true);
    EXPECT_TRUE(engine->TemporaryFiles().empty());
    engine.reset();
    EXPECT_TRUE(fs::exists(out / "report.csv"));

    engine = std::make_shared<ConversionResult>(L"/in/report.pdf", 0);
    // Two paths are enough for status 2; the placed result then names no file.
    engine->AddResult(L"/a", true);
    engine->AddResult(L"/b", true);
    placed = WriteDataFiles(engine, W(out), L"", true);
    EXPECT_EQ(placed->GetStatus(), 2);
    EXPECT_TRUE(placed->GetPaths().empty());

    // Without an output the placed tables are temporaries the new result
    // deletes.
    engine = std::make_shared<ConversionResult>(L"/in/report.pdf", 0);
    engine->AddResultFolder(W(EngineFolder({"Table 1.csv", "Table 2.csv"})), true);
    placed = WriteDataFiles(engine, L"", L"", true);
    ASSERT_EQ(placed->GetPaths().size(), 2u);
    // The paths are copied because placed is reset before they are checked again.
    const NorvaFramework::StringsArray temporaries = placed->GetPaths();
    EXPECT_TRUE(fs::exists(temporaries[1]));
    placed.reset();
    EXPECT_FALSE(fs::exists(temporaries[0]));
    EXPECT_FALSE(fs::exists(temporaries[1]));
}

} // namespace
