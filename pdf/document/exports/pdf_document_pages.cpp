// Exports of a PDF document's page list, range save and append.
#include "pdf/document/exports/pdf_document_pages_exports.h"

#include "foundation/page_range.h"
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_page.h"
#include "runtime/frame.h"

using NorvaFramework::PageRange;
using NorvaFramework::Pdf::PdfDocument;
using NorvaFramework::Pdf::Plumbing::PdfPagesCollection;

// The document's own cache, not the front end's to free.
NF_EXPORT void* NorvaFramework_Pdf_PdfDocument_GetPages__SWIG_0(void* self)
{
    // GetPages is overloaded, so the lambda picks the form without arguments. Its written return
    // type matters: without it the result would be deduced as a value and the collection copied.
    return nf::call<PdfDocument>(self, [](PdfDocument& d) -> const PdfPagesCollection& { return d.GetPages(); });
}
NF_EXPORT void* NorvaFramework_Pdf_PdfDocument_GetPages__SWIG_1(void* self, int32_t first, int32_t last)
{
    // Here the deduced return type gives a result by value. Both bounds are passed on as they
    // came, so checking the range is left to GetPages.
    return nf::call<PdfDocument>(
        self, [](PdfDocument& d, int32_t f, int32_t l) { return d.GetPages(f, l); }, first, last);
}
NF_EXPORT_CALL(NorvaFramework_Pdf_PdfDocument_PageCount_get, PdfDocument, GetPageCount)
NF_EXPORT void NorvaFramework_Pdf_PdfDocument_Save(void* self, int32_t mode, void* range)
{
    // The range is moved into Save, which spares a second count on the shared pointer.
    nf::call<PdfDocument>(
        self, [](PdfDocument& d, int32_t m, std::shared_ptr<PageRange> r) { d.Save(m, std::move(r)); }, mode, range);
}
NF_EXPORT_SETTER(NorvaFramework_Pdf_PdfDocument_Append, PdfDocument, Append)
