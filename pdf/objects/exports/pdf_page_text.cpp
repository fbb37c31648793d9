// Exports of the page's text layout, search and selection, its
// scanned-page flags and its drawing.
#include "pdf/objects/exports/pdf_page_exports.h"

#include "interop/bitmap.h"
#include "interop/geometry.h"
#include "pdf/objects/pdf_page.h"
#include "runtime/frame.h"

using namespace NorvaFramework;
using namespace NorvaFramework::Pdf::Plumbing;

namespace {

// The layout actions answer 0 whenever they return; a failure reaches the
// front end through the callbacks alone.
template <void (PdfPage::*Action)()>
int32_t ZeroAfter(PdfPage& page)
{
    (page.*Action)();
    return 0;
}

// A rectangle argument is copied; a null one reads as four zeros, without
// an argument report.
Interop::RectangleF RectangleOrZeros(const Interop::RectangleF* rectangle)
{
    // The copy means that the page never keeps the caller's pointer, so the front end may free or
    // reuse its rectangle after the call.
    return rectangle != nullptr ? *rectangle : Interop::RectangleF();
}

// SelectText and SelectTextWithRect have the same signature, so one adapter serves both. It takes
// a pointer, not a reference, so that a null rectangle can get as far as RectangleOrZeros.
template <bool (PdfPage::*Select)(Interop::RectangleF, bool)>
bool SelectIn(PdfPage& page, const Interop::RectangleF* rectangle, bool option)
{
    return (page.*Select)(RectangleOrZeros(rectangle), option);
}

} // namespace

NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfPage_BuildLayout(void* self)
{
    // The action is a template argument, which makes ZeroAfter a plain function of the page that
    // returns int32_t, although BuildLayout itself returns nothing.
    return nf::call<PdfPage>(self, &ZeroAfter<&PdfPage::BuildLayout>);
}
NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfPage_ResetLayout(void* self)
{
    return nf::call<PdfPage>(self, &ZeroAfter<&PdfPage::ResetLayout>);
}
NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfPage_LoadPage(void* self)
{
    return nf::call<PdfPage>(self, &ZeroAfter<&PdfPage::LoadPage>);
}
NF_EXPORT int32_t NorvaFramework_Pdf_Plumbing_PdfPage_SearchText(void* self, const char16_t* text, uint32_t matchCase,
                                                                 uint32_t wholeWords)
{
    // The text goes to the page's search as it is received here; nothing in this export checks for
    // an empty or null search text.
    return nf::call<PdfPage>(self, &PdfPage::SearchText, text, matchCase, wholeWords);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_SelectText(void* self, void* rectangle, uint32_t option)
{
    // SelectIn's parameter types decide how the untyped arguments are read: the void* as a pointer
    // to RectangleF and the number as a bool.
    return nf::call<PdfPage>(self, &SelectIn<&PdfPage::SelectText>, rectangle, option);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_SelectTextWithRect(void* self, void* rectangle, uint32_t option)
{
    return nf::call<PdfPage>(self, &SelectIn<&PdfPage::SelectTextWithRect>, rectangle, option);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_CanSelectTextWithRect(void* self, void* rectangle)
{
    // This query has no option argument, so SelectIn does not fit and a lambda does the same null
    // handling.
    return nf::call<PdfPage>(
        self,
        [](PdfPage& page, const Interop::RectangleF* r) { return page.CanSelectTextWithRect(RectangleOrZeros(r)); },
        rectangle);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfPage_SetTextSelection(void* self, int32_t index)
{
    // Unlike the selection calls above, which answer yes or no, this one takes an index and
    // returns a pointer.
    return nf::call<PdfPage>(self, &PdfPage::SetTextSelection, index);
}
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_GetSelectedText, PdfPage, GetSelectedText)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_IsScanned_get, PdfPage, IsScanned)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_IsVectorText_get, PdfPage, IsVectorText)
NF_EXPORT_CALL(NorvaFramework_Pdf_Plumbing_PdfPage_HasInvisibleText_get, PdfPage, HasInvisibleText)

NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_0(void* self, uint32_t resolution)
{
    // The short form fixes mode and cacheUse at 1, so a call with resolution 150 equals the long
    // form with 150, 1, 1. A member pointer carries no default arguments, so both values must be
    // spelled out.
    return nf::call<PdfPage>(self, &PdfPage::DrawBitmap, resolution, 1, 1);
}
NF_EXPORT void* NorvaFramework_Pdf_Plumbing_PdfPage_DrawBitmap__SWIG_1(void* self, uint32_t resolution, int32_t mode,
                                                                       int32_t cacheUse)
{
    return nf::call<PdfPage>(self, &PdfPage::DrawBitmap, resolution, mode, cacheUse);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_0(void* self, void* hdc)
{
    // DrawToHDC is overloaded and its bare address would be ambiguous; the cast selects the form
    // that takes only the device context.
    return nf::call<PdfPage>(self, static_cast<bool (PdfPage::*)(void*)>(&PdfPage::DrawToHDC), hdc);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_1(void* self, int32_t mode, void* hdc,
                                                                         int32_t option)
{
    // The cast selects the form with mode, device context and option. The arguments after it must
    // keep that order.
    return nf::call<PdfPage>(self, static_cast<bool (PdfPage::*)(int32_t, void*, int32_t)>(&PdfPage::DrawToHDC), mode,
                             hdc, option);
}
NF_EXPORT uint32_t NorvaFramework_Pdf_Plumbing_PdfPage_DrawToHDC__SWIG_2(void* self, int32_t mode, void* hdc,
                                                                         double m11, double m12, double m21, double m22,
                                                                         double dx, double dy, void* clip,
                                                                         int32_t option)
{
    // The lambda turns the clip pointer into a rectangle before the call, so a null clip reaches
    // DrawToHDC as four zeros and not as a null. The six matrix values pass through in order; 1,
    // 0, 0, 1, 0, 0 is the identity, which leaves the drawing unscaled and unmoved.
    return nf::call<PdfPage>(
        self,
        [](PdfPage& page, int32_t g, void* surface, double a, double b, double c, double d, double e, double f,
           const Interop::RectangleF* box,
           int32_t o) { return page.DrawToHDC(g, surface, a, b, c, d, e, f, RectangleOrZeros(box), o); },
        mode, hdc, m11, m12, m21, m22, dx, dy, clip, option);
}
