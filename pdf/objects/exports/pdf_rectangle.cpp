// Exports of PdfRectangle.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/exports/pdf_item_exports.h"
#include "pdf/objects/pdf_rectangle.h"

using namespace NorvaFramework::Pdf::Plumbing;
using NorvaFramework::Plumbing::Document;

// Creates rectangles and reads their edges for callers that hold only untyped handles. A rectangle
// is made from the document alone or from the document with a position and a size, while reading
// gives the four edges instead.
NF_EXPORT_PDF_CLASS(PdfRectangle, PdfArray)
NF_EXPORT void* new_NorvaFramework_Pdf_Plumbing_PdfRectangle__SWIG_0(void* document)
{
    return nf::pdf::NewInDocument<PdfRectangle>(document);
}
NF_EXPORT void* new_NorvaFramework_Pdf_Plumbing_PdfRectangle__SWIG_1(void* document, double x, double y, double width,
                                                                     double height)
{
    // The template arguments spell out the constructor's parameter types. The first one matters
    // most: it tells that the document handle stands for a shared_ptr to a Document.
    return nf::create<PdfRectangle, std::shared_ptr<Document>, double, double, double, double>(document, x, y, width,
                                                                                               height);
}
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfRectangle_Left_get, PdfRectangle, GetLeft)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfRectangle_Top_get, PdfRectangle, GetTop)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfRectangle_Right_get, PdfRectangle, GetRight)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfRectangle_Bottom_get, PdfRectangle, GetBottom)
