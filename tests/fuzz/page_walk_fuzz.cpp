// The walks of page content on a document made of the input: each of its
// first pages drawn by the PDF engine and told scanned or not, then the
// whole file converted to text by the conversion engine (its content pass,
// its words and images). The content budget is set low, so that an input
// past it is found in the time a fuzzer gives one input; every walk must
// end with a status, none may crash or run unbounded.
#include "engines/pdfvault/pdfvault_pages.h"
#include "engines/reflowcore/reflowcore.h"
#include "tests/fuzz/pdf_input.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxPages = 4;
constexpr double kDpi = 18;

// Read at the first walk of page content: it must be set before any.
const bool g_lowBudget = [] {
    setenv("NORVA_PDF_MAX_PAGE_OPERATORS", "200000", 0);
    return true;
}();

void DrawPages(PdfDocumentHandle document)
{
    pdfvault::DocumentView view;
    if (pdfvault::ViewDocument(document, view) != 0 || view.pdf == nullptr) {
        return;
    }
    std::vector<QPDFObjectHandle> pages;
    try {
        pages = view.pdf->getAllPages();
    } catch (...) {
        return;
    }
    pages.resize(std::min(pages.size(), kMaxPages));
    for (const QPDFObjectHandle& page : pages) {
        pdfvault::WithPageObject(document, page, [](pdfvault::PageContext& context) -> EngineStatus {
            PdfRaster drawn;
            pdfvault::RenderRegion(context, kDpi, -1, -1, -1, -1, false, true, drawn);
            pdfvault::IsScannedPage(context);
            return EngineStatusCode::Success;
        });
    }
}

void ConvertToText(const std::string& path)
{
    PDFCONVERTERHANDLE converter = nullptr;
    NF_FUZZ_CHECK(PdfConverterCreate(&converter) == 0);
    PdfConverterSetOptionInt(converter, L"converter.options.target.format", 2);
    const std::wstring source(path.begin(), path.end());
    const std::string targetPath = (nf_fuzz::ScratchFolder() / "walk.txt").string();
    const std::wstring target(targetPath.begin(), targetPath.end());
    const wchar_t* sources[1] = {source.c_str()};
    const wchar_t* targets[1] = {target.c_str()};
    const uint64_t databases[1] = {0};
    int32_t status = -1;
    int32_t* statuses[1] = {&status};
    NF_FUZZ_CHECK(PdfConverterConvertEx(converter, 1, sources, targets, databases, statuses) == 0);
    NF_FUZZ_CHECK(status >= 0);
    NF_FUZZ_CHECK(PdfConverterClose(converter) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NF_FUZZ_CHECK(g_lowBudget);
    ConvertToText(nf_fuzz::WithInputDocument(data, size, "pages.pdf", DrawPages));
    return 0;
}
