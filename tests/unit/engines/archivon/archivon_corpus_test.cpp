// The shared PDF/A-1b test files, each made to pass or to fail one rule of
// one clause, validated at 1B: for each folder of the table, every verdict
// is the one the file's name gives, and every failing file's report names
// the folder's clause or one below it.
#include "tests/unit/engines/archivon/archivon_harness.h"
#include "tests/unit/engines/archivon/pdfa_corpus_clauses.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <algorithm>

namespace {

using namespace nf_archivon_test;

std::string ClauseOf(const std::string& folder)
{
    const std::string name = fs::path(folder).filename().string();
    return name.substr(0, name.find(' '));
}

bool NamesClause(const std::set<std::wstring>& clauses, const std::string& clause)
{
    const std::wstring wide = Wide(clause);
    return std::any_of(clauses.begin(), clauses.end(), [&wide](const std::wstring& named) {
        return named == wide || named.rfind(wide + L".", 0) == 0;
    });
}

class PdfaCorpusClause : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_NE(Engine().module, nullptr) << dlerror(); }

    nf_test::TempFolder folder{"nf-archivon-corpus"};
    Session session{folder.path};
};

TEST_P(PdfaCorpusClause, EveryFileIsJudgedAsMade)
{
    const fs::path directory = fs::path(CorpusFile("pdfa/PDF_A-1b")) / GetParam();
    ASSERT_TRUE(fs::is_directory(directory)) << directory;
    const std::string clause = ClauseOf(GetParam());
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().extension() == ".pdf") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const bool mustPass = file.filename().string().find("-pass-") != std::string::npos;
        const Outcome outcome = session.Validate(file.string(), k1B);
        if (mustPass) {
            EXPECT_EQ(outcome.status, 0);
            EXPECT_TRUE(outcome.clauses.empty());
        } else {
            EXPECT_NE(outcome.status, 0);
            EXPECT_TRUE(NamesClause(outcome.clauses, clause)) << "clause " << clause;
        }
    }
}

std::string FolderTestName(const ::testing::TestParamInfo<const char*>& info)
{
    std::string name = ClauseOf(info.param);
    std::replace(name.begin(), name.end(), '.', '_');
    return "clause_" + name;
}

INSTANTIATE_TEST_SUITE_P(PdfA1b, PdfaCorpusClause, ::testing::ValuesIn(kAgreedClauseFolders), FolderTestName);

} // namespace
