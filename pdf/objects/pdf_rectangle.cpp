/*
 * Stores a rectangle as two opposite corners and reads its edges back in whichever order the
 * corners stand. Constructors without a handle add the four numbers through Fill; the one with a
 * handle takes the array as it is. The four getters differ only in the pair of elements they give
 * to Edge, which keeps the numbers it read until PdfItemEditCount changes.
 */
#include "pdf/objects/pdf_rectangle.h"

#include "engines/pdfvault/pdfvault.h"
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
    // Size becomes a second corner: x 10 with width 50 stores 10 and 60. A negative width is
    // stored unsorted, 10 with -4 as 10 and 6, and GetLeft then gives 6.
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

// Adds to the array without clearing it, so it belongs on a new one: a second call would leave
// eight elements, and each edge would read as 0.
void PdfRectangle::Fill(double x1, double y1, double x2, double y2)
{
    for (double value : {x1, y1, x2, y2}) {
        auto number = std::make_shared<PdfNumber>(GetNativeDocument());
        number->SetValue(value);
        Add(number);
    }
}

double PdfRectangle::Edge(std::size_t first, std::size_t second, bool larger) const
{
    RequireHandle();
    RequireOpen();
    const uint64_t edits = PdfItemEditCount();
    if (!m_numbersRead || m_numbersEdits != edits) {
        uint32_t numbered = 0;
        int32_t count = 0;
        // Cleared before the call, so that a throw cannot leave partly written numbers marked as
        // read.
        m_numbersRead = false;
        CheckedCall([&] { return PdfArrayGetNumbers(nullptr, m_handle, 4, m_numbers.data(), &numbered, &count); },
                    "PdfArrayGetNumbers(%1%, %2%, %3%, %4%, %5%, %6%) == %7%", static_cast<void*>(nullptr), m_handle, 4,
                    m_numbers.data(), &numbered, &count);
        // A wrong count is kept as a result too, so a malformed array is not read again for each
        // edge.
        m_four = count == 4;
        m_numbersEdits = edits;
        m_numbersRead = true;
    }
    if (!m_four) {
        return 0.0;
    }
    const double a = m_numbers[first];
    const double b = m_numbers[second];
    // For [100 200 50 300], elements 0 and 2 give left 50 and right 100.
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
