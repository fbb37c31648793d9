// The corpus's PDF files that qpdf reads, each handed over opened, for the
// benchmarks that choose their files by what the files hold.
#pragma once

#include <qpdf/QPDF.hh>

#include <exception>
#include <filesystem>
#include <string>

namespace bench {

// visit(path, pdf) for each corpus PDF qpdf opens; damaged ones it cannot
// read are passed over.
template <class Visit>
void ForEachReadablePdf(Visit&& visit)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(NF_CORPUS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf") {
            continue;
        }
        try {
            QPDF pdf;
            pdf.setSuppressWarnings(true);
            pdf.processFile(entry.path().c_str());
            visit(entry.path().string(), pdf);
        } catch (const std::exception&) {
        }
    }
}

} // namespace bench
