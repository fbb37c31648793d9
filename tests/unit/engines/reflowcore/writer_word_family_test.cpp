// What LibreOffice reads in the files of the RTF and Word 97 writers
// (skipped where the tool is missing), judged by the same measures for both:
// documents built here, and the fixtures' PDFs converted.
#include "engines/reflowcore/writers/writers.h"

#include "tests/unit/engines/reflowcore/writer_word_judges.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace {

struct WordFamilyWriter {
    const char* name;
    EngineStatus (*write)(const reflowcore::Document&, const std::wstring&, const reflowcore::OptionStore&);
    reflowcore::TargetFormat format;
    const char* extension;
};

void PrintTo(const WordFamilyWriter& writer, std::ostream* out)
{
    *out << writer.name;
}

const WordFamilyWriter kWriters[] = {
    {"Doc", reflowcore::WriteDoc, reflowcore::TargetFormat::Doc, ".doc"},
    {"Rtf", reflowcore::WriteRtf, reflowcore::TargetFormat::Rtf, ".rtf"},
};

class WordFamily : public ::testing::TestWithParam<WordFamilyWriter> {
protected:
    auto Writer() const
    {
        return [write = GetParam().write](const reflowcore::Document& document, const fs::path& path) {
            return write(document, path.wstring(), reflowcore::OptionStore());
        };
    }

    unit::ScratchFolder scratch;
};

TEST_P(WordFamily, LibreOfficeReadsTextStylesAndTables)
{
    word_judges::ExpectLibreOfficeReads(Writer(), scratch.path, GetParam().extension);
}

TEST_P(WordFamily, NestedTablesStayNested)
{
    word_judges::ExpectNestedTables(Writer(), scratch.path, GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(Writers, WordFamily, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<WordFamilyWriter>& info) { return info.param.name; });

class WordFamilyFixtures : public ::testing::TestWithParam<std::tuple<WordFamilyWriter, const char*>> {
protected:
    unit::ScratchFolder scratch;
};

// The fixtures' PDFs converted to the format; LibreOffice's reading of it
// judged against the documents they were printed from.
TEST_P(WordFamilyFixtures, ConvertedPdfKeepsTheDocument)
{
    const auto& [writer, fixture] = GetParam();
    word_judges::ExpectFixtureKept(fixture, writer.format, writer.extension, scratch.path, true);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WordFamilyFixtures,
                         ::testing::Combine(::testing::ValuesIn(kWriters), ::testing::ValuesIn(word_judges::kFixtures)),
                         [](const ::testing::TestParamInfo<std::tuple<WordFamilyWriter, const char*>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

// Every Word-family writer, the Word 2003 XML one read as a ".doc" as
// Word itself names it.
const WordFamilyWriter kAllWordWriters[] = {
    {"Doc", reflowcore::WriteDoc, reflowcore::TargetFormat::Doc, ".doc"},
    {"Rtf", reflowcore::WriteRtf, reflowcore::TargetFormat::Rtf, ".rtf"},
    {"Docx", reflowcore::WriteDocx, reflowcore::TargetFormat::Docx, ".docx"},
    {"WordXml", reflowcore::WriteWordXml, reflowcore::TargetFormat::WordXml, ".doc"},
};

class EveryWordWriter : public WordFamily {};

TEST_P(EveryWordWriter, ALabelInATableCellIsKept)
{
    word_judges::ExpectCellLabelsKept(Writer(), scratch.path, GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryWordWriter, ::testing::ValuesIn(kAllWordWriters),
                         [](const ::testing::TestParamInfo<WordFamilyWriter>& info) { return info.param.name; });

} // namespace
