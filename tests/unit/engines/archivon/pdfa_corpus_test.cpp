// The engine over the public per-clause PDF/A-1b test files: each file is
// made to pass or to fail one rule of the clause its folder names, its
// name says which ("-pass-" / "-fail-"). For the clauses whose checks are
// complete (pdfa_corpus_clauses.h) every verdict agrees and the report of
// every failing file names the clause or one of its sub-clauses; the
// figures over all clauses are printed for the record.
#include "tests/unit/engines/archivon/archivon_session.h"
#include "tests/unit/engines/archivon/pdfa_corpus_clauses.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace nf_test::archivon;

struct CorpusFile {
    fs::path path;
    // "6.7.2": the first word of the innermost clause folder.
    std::string clause;
    bool mustPass = false;
};

std::vector<CorpusFile> PdfA1bFiles()
{
    const fs::path root = fs::path(NF_CORPUS_DIR) / "pdfa" / "PDF_A-1b";
    std::vector<CorpusFile> files;
    if (!fs::is_directory(root)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf") {
            continue;
        }
        const std::string folder = entry.path().parent_path().filename().string();
        CorpusFile file;
        file.path = entry.path();
        file.clause = folder.substr(0, folder.find(' '));
        file.mustPass = entry.path().filename().string().find("-pass-") != std::string::npos;
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.path < b.path; });
    return files;
}

bool NamesClause(const std::set<std::wstring>& clauses, const std::string& clause)
{
    const std::wstring wide = Wide(clause);
    return std::any_of(clauses.begin(), clauses.end(), [&wide](const std::wstring& named) {
        return named == wide || named.compare(0, wide.size() + 1, wide + L".") == 0;
    });
}

bool IsDone(const std::string& clause)
{
    return std::any_of(std::begin(kPdfaCorpusClausesDone), std::end(kPdfaCorpusClausesDone),
                       [&clause](const char* done) { return clause == done; });
}

struct Tally {
    int files = 0, agree = 0, failing = 0, named = 0, rejected = 0;

    void Add(const Tally& other)
    {
        files += other.files, agree += other.agree, failing += other.failing, named += other.named;
        rejected += other.rejected;
    }
    void Print(const std::string& name) const
    {
        std::printf("%-10s %4d files, %4d verdicts agree, %4d of %4d failing files named, %d conforming rejected\n",
                    name.c_str(), files, agree, named, failing, rejected);
    }
};

TEST(PdfaCorpus, TheDoneClausesAgreeOnEveryFile)
{
    ASSERT_NE(Engine().module, nullptr) << dlerror();
    const std::vector<CorpusFile> files = PdfA1bFiles();
    ASSERT_FALSE(files.empty()) << "no PDF/A-1b test files under " << NF_CORPUS_DIR;
    nf_test::TempFolder folder("nf-pdfa-corpus");
    Session session(folder.path);
    std::map<std::string, Tally> tallies;
    for (const CorpusFile& file : files) {
        const Outcome outcome = session.Validate(file.path.string(), k1B);
        const bool agrees = (outcome.status == 0) == file.mustPass;
        const bool named = !file.mustPass && NamesClause(outcome.clauses, file.clause);
        Tally& tally = tallies[file.clause];
        ++tally.files;
        tally.agree += agrees ? 1 : 0;
        tally.failing += file.mustPass ? 0 : 1;
        tally.named += named ? 1 : 0;
        tally.rejected += file.mustPass && outcome.status != 0 ? 1 : 0;
        if (IsDone(file.clause)) {
            EXPECT_TRUE(agrees) << file.path.filename() << " status " << outcome.status;
            EXPECT_TRUE(file.mustPass || named) << file.path.filename() << " does not name " << file.clause;
        }
    }
    Tally total;
    for (const auto& [clause, tally] : tallies) {
        tally.Print(clause);
        total.Add(tally);
    }
    total.Print("all");
    for (const char* done : kPdfaCorpusClausesDone) {
        EXPECT_EQ(tallies.count(done), 1u) << "no test files of clause " << done;
    }
}

} // namespace
