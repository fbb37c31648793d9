// The page's exports that box or analyse its scanned image. They belong
// with the page's other rows (pdf/objects/exports/), but boxing the image
// needs its complete class, which the object layer may not include: they
// live here, above both.
#include "imaging/exports/imaging_exports.h"

#include "imaging/image.h"
#include "pdf/objects/pdf_page.h"
#include "runtime/frame.h"

using NorvaFramework::Pdf::Plumbing::PdfPage;

NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfPage_GetScannedImage(void* self)
{
    return nf::call<PdfPage>(self, [](PdfPage& page) { return page.GetScannedImage(); });
}
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetPageStatistics, PdfPage, GetPageStatistics)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_AutoRotate, PdfPage, AutoRotate)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_Deskew, PdfPage, Deskew)
