// The clauses of the PDF/A-1b test files (the folders of
// corpus/pdfa/PDF_A-1b/) on which the engine's verdict agrees with every
// file and names the clause of every failing one. The corpus test holds
// the engine to each clause listed; a clause joins the list once its checks
// are complete. Keep one clause a line, so that lists grown apart merge.
#pragma once

namespace nf_test::archivon {

inline constexpr const char* kPdfaCorpusClausesDone[] = {
    "6.7.2",
    "6.7.3",
    "6.7.8",
    "6.7.9",
    "6.7.11",
};

} // namespace nf_test::archivon
