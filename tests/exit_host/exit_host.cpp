// A host program that uses qpdf itself and the library through its exports,
// and returns from main with one kind of the library's objects left open, as
// a front end that ends without closing does. Its exit must be clean: status
// 0, and what it printed (buffered until the exit) flushed.
//
//     nf_exit_host <kind> <pdf> <output folder>
//
// kind: document, organiser, converter or ocr.
#include "converters/office/exports/office_exports.h"
#include "imaging/exports/imaging_exports.h"
#include "pages/exports/pages_exports.h"
#include "pdf/document/exports/pdf_document_pages_exports.h"
#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"

#include <qpdf/QPDF.hh>

#include <cstdio>
#include <string>

extern "C" void __lsan_disable() __attribute__((weak));

namespace {

// What the host reads with its own qpdf: the page count.
std::size_t OwnPageCount(const char* path)
{
    QPDF own;
    own.processFile(path);
    return own.getAllPages().size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: nf_exit_host <kind> <pdf> <output folder>\n");
        return 2;
    }
    // What the host leaves open is left on purpose: a leak check of a
    // sanitizer build must not count it.
    if (__lsan_disable != nullptr) {
        __lsan_disable();
    }
    const std::string kind = argv[1];
    const char* pdf = argv[2];
    const std::u16string output = fe::U16(std::string(argv[3]));

    // Loaded for the rest of the process, as a front end loads it.
    auto* lib = new fe::Library(NF_LIBRARY);
    lib->RegisterAll();
    const std::u16string path = fe::U16(std::string(pdf));
    if (kind == "document") {
        auto* document = new fe::FrontDocument(*lib, pdf);
        document->Open();
        std::printf("document of %u pages\n", document->Get(NF_FN(*lib, NorvaFramework_Pdf_PdfDocument_PageCount_get)));
    } else if (kind == "organiser") {
        void* model = NF_FN(*lib, new_NorvaFramework_Model_Pdf_Pages_PagesModelBase)();
        NF_FN(*lib, NorvaFramework_Model_Pdf_Pages_PagesModelBase_OpenPDF__SWIG_0)(model, path.c_str());
        std::printf("organiser of %d pages\n",
                    NF_FN(*lib, NorvaFramework_Model_Pdf_Pages_PagesModelBase_PageCount_get)(model));
    } else if (kind == "converter") {
        void* converter = NF_FN(*lib, new_NorvaFramework_Converters_PdfToTextConverter)();
        NF_FN(*lib, NorvaFramework_Converters_PdfToTextConverter_AddSourceFile__SWIG_0)(converter, path.c_str());
        std::printf("converter status %d\n", NF_FN(*lib, NorvaFramework_Converters_PdfToTextConverter_ConvertTo)(
                                                 converter, (output + u"/left-open.txt").c_str(), 1));
    } else if (kind == "ocr") {
        void* ocr = NF_FN(*lib, new_NorvaFramework_Imaging_Ocr__SWIG_1)(u"en");
        std::printf("ocr engine %s\n", ocr != nullptr ? "made" : "missing");
    } else {
        std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
        return 2;
    }
    for (const fe::Report& report : fe::Reports()) {
        std::printf("report %s: %s\n", report.slot.c_str(), report.message.c_str());
    }
    // The host's own first use of qpdf comes after the library's: what qpdf
    // makes at first use is then finalised before the library's statics.
    std::printf("host reads %zu pages, leaves the %s open and returns\n", OwnPageCount(pdf), kind.c_str());
    return 0;
}
