// The conversion engine end to end: each fixture's PDF converted through the
// flat functions, the Word output judged against the document the PDF was
// printed from (tests/reflow/judge_docx.py), the other formats parsed, and
// the statuses of protected and damaged input.
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/reflowcore.h"
#include "tests/unit/engines/reflowcore/writer_test_document.h"

#include "tests/common/command_line.h"
#include "tests/unit/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(NF_TEST_DATA_DIR) / "reflow";
const fs::path kJudge = fs::path(NF_TEST_DATA_DIR) / ".." / "reflow" / "judge_docx.py";

// The goals, one floor per measure of the judge. Text and order are near
// exact because the fixtures' text is plain Latin in standard fonts; the
// structural measures allow one miss in ten, as a heading, list item or note
// at a page edge may be read as body text.
struct Goal {
    const char* measure;
    double floor;
};
constexpr Goal kGoals[] = {
    {"text_similarity", 0.98},      {"paragraph_order", 0.95}, {"headings.recognised", 0.9},
    {"list_items.recognised", 0.9}, {"bold.kept", 0.9},        {"italic.kept", 0.9},
    {"tables.cells_exact", 0.95},   {"images.size_kept", 1.0}, {"footnotes.kept", 0.9},
    {"headers_footers.kept", 0.9},  {"alignment.kept", 0.9},
};

using reflowcore::TargetFormat;
constexpr int32_t kText = int32_t(TargetFormat::Text);
constexpr int32_t kHtml = int32_t(TargetFormat::Html);
constexpr int32_t kDocx = int32_t(TargetFormat::Docx);
constexpr int32_t kJson = int32_t(TargetFormat::Json);

// A stage of the engine that is not built yet answers UnavailableAction
// (a status no finished conversion gives): nothing can be judged then.
constexpr int32_t kUnavailable = 4;
#define SKIP_WHILE_UNAVAILABLE(status)                                                                                 \
    if ((status) == kUnavailable)                                                                                      \
    GTEST_SKIP() << "a stage of the conversion engine is not built yet (status 4)"

// The first Python that has the Word-document module: Debian's, whatever
// other interpreter comes first on the PATH.
const std::string& PythonWithDocx()
{
    static const std::string found = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"}) {
            if (nf_test::RunTool(std::string(candidate) + " -c 'import docx'").code == 0) {
                return std::string(candidate);
            }
        }
        return std::string();
    }();
    return found;
}

// One file through a converter with the given target format (and password,
// when not empty); the file's status, or -1 when the call itself failed.
int32_t Convert(const fs::path& source, const fs::path& target, int32_t format, const std::wstring& password = L"")
{
    return writer_test::ConvertedByEngine(source, target, static_cast<reflowcore::TargetFormat>(format), password);
}

// The judge's measures by name ("headings.recognised"); empty when it fails.
std::map<std::string, double> Judge(const fs::path& truth, const fs::path& output, std::string* transcript)
{
    const nf_test::ToolOutput run =
        nf_test::RunTool(PythonWithDocx() + " " + nf_test::ShellQuoted(kJudge.string()) + " --flat " +
                         nf_test::ShellQuoted(truth.string()) + " " + nf_test::ShellQuoted(output.string()));
    *transcript = run.text;
    std::map<std::string, double> measures;
    if (run.code != 0) {
        return measures;
    }
    std::istringstream lines(run.text);
    std::string name;
    double value = 0;
    while (lines >> name >> value) {
        measures[name] = value;
    }
    return measures;
}

bool SofficeConvertsToPdf(const fs::path& docx, const fs::path& folder)
{
    const fs::path profile = folder / "lo_profile";
    // A bound on the run: a reader that hangs on the file is a failure too.
    nf_test::RunTool("timeout 180 soffice --headless -env:UserInstallation=file://" + profile.string() +
                     " --convert-to pdf --outdir " + nf_test::ShellQuoted((folder / "lo").string()) + " " +
                     nf_test::ShellQuoted(docx.string()));
    const fs::path pdf = folder / "lo" / (docx.stem().string() + ".pdf");
    return fs::exists(pdf) && fs::file_size(pdf) > 0;
}

class ReflowFidelity : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (PythonWithDocx().empty()) {
            GTEST_SKIP() << "no python3 with the docx module";
        }
        pdf = kFixtures / (std::string(GetParam()) + ".pdf");
        truth = kFixtures / (std::string(GetParam()) + ".docx");
        ASSERT_TRUE(fs::exists(pdf) && fs::exists(truth)) << pdf;
    }

    unit::ScratchFolder scratch;
    fs::path pdf;
    fs::path truth;
};

TEST_P(ReflowFidelity, WordOutputMeetsTheGoals)
{
    if (!nf_test::HasProgram("soffice")) {
        GTEST_SKIP() << "no soffice to open the Word output";
    }
    const fs::path docx = scratch / (std::string(GetParam()) + ".docx");
    const int32_t status = Convert(pdf, docx, kDocx);
    SKIP_WHILE_UNAVAILABLE(status);
    ASSERT_EQ(status, 0);

    // NF_REFLOW_KEEP=folder keeps each Word output there, to look at.
    if (const char* keep = std::getenv("NF_REFLOW_KEEP")) {
        std::error_code ignored;
        fs::copy_file(docx, fs::path(keep) / docx.filename(), fs::copy_options::overwrite_existing, ignored);
    }
    std::string transcript;
    const std::map<std::string, double> measures = Judge(truth, docx, &transcript);
    // The lead tunes the engine by these lines: every measure, every fixture.
    std::printf("[fidelity] %s\n%s", GetParam(), transcript.c_str());
    ASSERT_FALSE(measures.empty()) << transcript;
    for (const Goal& goal : kGoals) {
        const auto found = measures.find(goal.measure);
        ASSERT_NE(found, measures.end()) << goal.measure;
        EXPECT_GE(found->second, goal.floor) << GetParam() << ": " << goal.measure;
    }
    const char* counted[][2] = {{"tables.source", "tables.output"}, {"images.source", "images.output"}};
    for (const auto& pair : counted) {
        EXPECT_EQ(measures.at(pair[0]), measures.at(pair[1])) << GetParam() << ": " << pair[1];
    }
    EXPECT_TRUE(SofficeConvertsToPdf(docx, scratch.Path())) << "LibreOffice cannot read " << docx;
}

TEST_P(ReflowFidelity, TextHtmlAndJsonOutputsParse)
{
    struct Format {
        int32_t code;
        const char* extension;
        const char* check; // Python's arguments that parse the file, named after them; empty: none
    };
    const Format formats[] = {
        {kText, ".txt", ""},
        {kHtml, ".html",
         " -c 'import sys, html.parser; p = html.parser.HTMLParser(); p.feed(open(sys.argv[1], encoding=\"utf-8\")"
         ".read()); p.close()'"},
        {kJson, ".json", " -m json.tool"},
    };
    for (const Format& format : formats) {
        const fs::path target = scratch / (std::string(GetParam()) + format.extension);
        const int32_t status = Convert(pdf, target, format.code);
        SKIP_WHILE_UNAVAILABLE(status);
        ASSERT_EQ(status, 0) << format.extension;
        ASSERT_TRUE(fs::exists(target) && fs::file_size(target) > 0) << target;
        if (*format.check != '\0') {
            const nf_test::ToolOutput parsed = nf_test::RunTool(PythonWithDocx() + format.check + " " +
                                                                nf_test::ShellQuoted(target.string()) + " >/dev/null");
            EXPECT_EQ(parsed.code, 0) << target << "\n" << parsed.text;
        }
    }
    std::ifstream text(scratch / (std::string(GetParam()) + ".txt"));
    const std::string words((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    EXPECT_NE(words.find("the"), std::string::npos) << "the text output holds none of the document's words";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReflowFidelity,
                         ::testing::Values("prose", "lists", "tables", "images", "notes", "columns"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(ReflowConversion, EncryptedFileConvertsOnlyWithItsPassword)
{
    const fs::path pdf = fs::path(NF_CORPUS_DIR) / "sample-files" / "005-libreoffice-writer-password" /
                         "libreoffice-writer-password.pdf";
    if (!fs::exists(pdf)) {
        GTEST_SKIP() << "no corpus at " << pdf;
    }
    unit::ScratchFolder scratch;
    EXPECT_EQ(Convert(pdf, scratch / "without.docx", kDocx), 31);
    EXPECT_FALSE(fs::exists(scratch / "without.docx") && fs::file_size(scratch / "without.docx") > 0);
    EXPECT_EQ(Convert(pdf, scratch / "wrong.docx", kDocx, L"not the password"), 31);
    const int32_t status = Convert(pdf, scratch / "with.docx", kDocx, L"openpassword");
    SKIP_WHILE_UNAVAILABLE(status);
    ASSERT_EQ(status, 0);
    EXPECT_GT(fs::file_size(scratch / "with.docx"), 0u);
}

TEST(ReflowConversion, TruncatedPdfIsDamaged)
{
    unit::ScratchFolder scratch;
    std::ifstream whole(kFixtures / "prose.pdf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 2048u);
    // The header and the start of the first object: no page tree, no
    // cross-reference table, nothing a repair could rebuild pages from.
    bytes.resize(1024);
    const fs::path cut = scratch / "truncated.pdf";
    std::ofstream(cut, std::ios::binary) << bytes;
    for (const int32_t format : {kDocx, kText}) {
        EXPECT_EQ(Convert(cut, scratch / "out", format), 5) << "format " << format;
    }
}

TEST(ReflowConversion, JudgeScoresItsOwnFixtures)
{
    if (PythonWithDocx().empty()) {
        GTEST_SKIP() << "no python3 with the docx module";
    }
    const fs::path selfTest = kJudge.parent_path() / "test_judge_docx.py";
    const nf_test::ToolOutput run = nf_test::RunTool(PythonWithDocx() + " " + nf_test::ShellQuoted(selfTest.string()) +
                                                     " " + nf_test::ShellQuoted(kFixtures.string()));
    EXPECT_EQ(run.code, 0) << run.text;
}

} // namespace
