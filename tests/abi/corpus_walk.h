// Every PDF of the corpus read twice, by qpdf and through the exports, for
// tests that check the library's answers against qpdf's reading.
#pragma once

#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"

#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace fe {

// visit(qpdf, document) for each corpus PDF that both open, with no report
// expected from it; returns the names of the files skipped: those qpdf
// cannot read (a password, or damage, also when found during the visit) and
// those the exports do not open.
template <class Visit>
std::vector<std::string> ForEachCorpusPdf(const Library& lib, Visit&& visit)
{
    std::vector<std::string> skipped;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(NF_CORPUS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf") {
            continue;
        }
        const std::string file = entry.path().string();
        SCOPED_TRACE(file);
        try {
            QPDF theirs;
            theirs.setSuppressWarnings(true);
            theirs.processFile(file.c_str());
            FrontDocument doc(lib, file.c_str());
            doc.Open();
            if (!Reports().empty()) {
                ClearReports();
                skipped.push_back(entry.path().filename().string());
                continue;
            }
            visit(theirs, doc);
            EXPECT_TRUE(Reports().empty()) << Reports().front().slot << " " << Reports().front().message;
        } catch (const std::exception&) {
            skipped.push_back(entry.path().filename().string());
        }
        ClearReports();
    }
    return skipped;
}

} // namespace fe
