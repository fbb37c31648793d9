#include "pdf/objects/pdf_rectangle.h"

#include "pdf/objects/pdf_number.h"

#include <algorithm>

namespace NorvaFramework::Pdf::Plumbing {

PdfRectangle::PdfRectangle(std::shared_ptr<NorvaFramework::Plumbing::Document> document)
    : PdfArray(std::move(document), PdfObjectType::Rectangle)
{
    Fill(0, 0, 0, 0);
}

PdfRectangle::PdfRectangle(std::shared_ptr<NorvaFramework::Plumbing::Document> document, double x, double y,
                           double width, double height)
    : PdfArray(std::move(document), PdfObjectType::Rectangle)
{
    Fill(x, y, x + width, y + height);
}

PdfRectangle::PdfRectangle(std::shared_ptr<NativeDocument> nativeDocument, double x, double y, double width,
                           double height)
    : PdfArray(std::move(nativeDocument), PdfObjectType::Rectangle)
{
    Fill(x, y, x + width, y + height);
}

PdfRectangle::PdfRectangle(std::shared_ptr<NativeDocument> nativeDocument, void* handle)
    : PdfArray(std::move(nativeDocument), PdfObjectType::Rectangle, handle)
{
}

void PdfRectangle::Fill(double x1, double y1, double x2, double y2)
{
    for (double value : {x1, y1, x2, y2}) {
        auto number = std::make_shared<PdfNumber>(GetNativeDocument());
        number->SetValue(value);
        Add(number);
    }
}

double PdfRectangle::Edge(int32_t first, int32_t second, bool larger) const
{
    if (GetCount() != 4) {
        return 0.0;
    }
    const double a = NumberOrZeroAt(first);
    const double b = NumberOrZeroAt(second);
    return larger ? std::max(a, b) : std::min(a, b);
}

double PdfRectangle::GetLeft() const
{
    return Edge(0, 2, false);
}

double PdfRectangle::GetRight() const
{
    return Edge(0, 2, true);
}

double PdfRectangle::GetBottom() const
{
    return Edge(1, 3, false);
}

double PdfRectangle::GetTop() const
{
    return Edge(1, 3, true);
}

} // namespace NorvaFramework::Pdf::Plumbing
