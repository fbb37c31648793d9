// Inside the PDF engine stand-in: what the page services (drawing, text
// layout, scanned-page analysis) share. They see the engine document only
// through DocumentView and ItemObject, and keep their own state per
// document beside it (pdfvault_render.cpp).
#pragma once

#include "engines/pdfvault/pdfvault.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace poppler {
class page;
}

namespace pdfvault {

// What the page services need of an engine document (pdfvault_view.cpp).
struct DocumentView {
    QPDF* pdf = nullptr;
    std::string path; // UTF-8
    bool dirty = false;
    uint32_t serial = 0;
    // The process-wide count of item edits: the document's content is the
    // same while it stays.
    uint64_t edits = 0;
};
// Fail for a handle that is not a live document, UnavailableAction for one
// not loaded yet.
EngineStatus ViewDocument(PdfDocumentHandle document, DocumentView& view);
// Whether the handle is still the live document of that serial. It reads
// only the registry's slot, never the document, so that it may be asked of
// documents other threads are using (or closing).
bool IsLiveDocument(PdfDocumentHandle document, uint32_t serial) noexcept;
// The qpdf object an item of the document stands for; Fail for any other
// handle.
EngineStatus ItemObject(PdfDocumentHandle document, PdfItemHandle item, QPDFObjectHandle& object);
// Before the qpdf object of a document is changed directly (outside the
// engine's item calls): what the engine's items have read of it is let go,
// as the engine's own edits do.
EngineStatus PrepareObjectEdit(PdfDocumentHandle document, const QPDFObjectHandle& object);
// The status of the exception being handled (call from a catch block).
EngineStatus StatusOfPageException() noexcept;

// Thrown by the page services to end a call with a status.
struct PageFailure {
    EngineStatus status;
};

// A rectangle in the page's own space (points, y up).
struct Box {
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;

    // The same rectangle with its sides in order.
    Box Normalized() const;
    bool Contains(double x, double y) const { return x >= left && x <= right && y >= bottom && y <= top; }
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    Box Union(const Box& other) const;
    Box Intersection(const Box& other) const;
    bool Empty() const { return !(right > left && top > bottom); }
};

struct Point {
    double x = 0;
    double y = 0;
};

// The page as it shows: its crop box turned by its rotation. Display points
// have their origin at the top left of what shows, y down.
struct PageGeometry {
    Box crop;
    int rotation = 0; // 0, 90, 180, 270, clockwise

    double DisplayWidth() const { return rotation % 180 == 0 ? crop.Width() : crop.Height(); }
    double DisplayHeight() const { return rotation % 180 == 0 ? crop.Height() : crop.Width(); }
    Point ToDisplay(Point user) const;
    Point ToUser(Point display) const;
    // The display rectangle's box in the page's space.
    Box UserBox(double displayLeft, double displayTop, double displayRight, double displayBottom) const;
};

// A PDF matrix [a b c d e f]: (x, y) -> (a x + c y + e, b x + d y + f).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    // This matrix applied first, then `outer`.
    Matrix Then(const Matrix& outer) const;
    Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // The bounding box of the unit square mapped.
    Box UnitSquareBox() const;
};

// One word of a page's text layout.
struct Word {
    std::wstring text;
    Box box;
    // One box per character of the text.
    std::vector<Box> chars;
    bool spaceAfter = false;
    // The box as it shows (display points, y down), which tells the lines
    // apart, and the direction the text runs: 0 left to right, 1 top to
    // bottom, 2 right to left (upside down), 3 bottom to top.
    double displayLeft = 0;
    double displayTop = 0;
    double displayRight = 0;
    double displayBottom = 0;
    int rotation = 0;
    bool rightToLeft = false; // a word of a right-to-left script, its text as read
};

// Characters [begin, end) of a word.
struct Span {
    uint32_t word = 0;
    uint32_t begin = 0;
    uint32_t end = 0;
};

struct PageText {
    bool built = false;
    std::vector<Word> words;
    std::vector<std::vector<Span>> hits;
    std::vector<Span> selection;
};

// One call's view of a page: its document, its qpdf object and index, and
// the state the services keep for it.
class PageContext {
public:
    DocumentView view;
    QPDFObjectHandle page;
    int index = 0;
    PageGeometry geometry;

    // The page as the renderer reads it, from the document's current bytes;
    // throws on failure (BadData when the renderer cannot read it).
    const poppler::page& Renderable();
    // The page's text layout state (built by BuildLayout in pdfvault_text.cpp).
    PageText& Text();
    // Lets the document's rendering state go after this call.
    void ForgetAfterCall() { m_forget = true; }

    struct State;
    PageContext(State& state) : m_state(state) {}
    bool Forget() const { return m_forget; }

private:
    State& m_state;
    bool m_forget = false;
};

// The bytes of a PDF written again by qpdf with one flat page tree whose
// count is that of the pages it holds: poppler goes by a tree's count and
// cannot find the pages of one that claims more than it has.
std::string WithFlatPageTree(const std::string& bytes);

// Runs body on a page of a live, loaded document: Fail for an item that is
// not one of its pages; any exception becomes its status.
EngineStatus WithPage(PdfDocumentHandle document, PdfItemHandle page,
                      const std::function<EngineStatus(PageContext&)>& body) noexcept;

// The same for a page object of the document (one of its pages).
EngineStatus WithPageObject(PdfDocumentHandle document, QPDFObjectHandle page,
                            const std::function<EngineStatus(PageContext&)>& body) noexcept;

// Whether the page shows its text only as a picture: an image covers it
// and no visible text is drawn (pdfvault_scan.cpp).
bool IsScannedPage(PageContext& page);

// The page's geometry from its dictionary (inherited entries included).
PageGeometry GeometryOf(QPDFObjectHandle page);

// The pixel size of a region of `width` by `height` points at the
// resolution, or the status refusing it (BadData, NotEnoughMemory).
EngineStatus CheckRasterSize(double width, double height, double dpi, int bytesPerPixel);

// The page (or a region of it, in pixels of the whole page at the
// resolution) rendered as 24-bit BGR or 32-bit premultiplied BGRA.
void RenderRegion(PageContext& page, double dpi, int x, int y, int width, int height, bool bgra, bool paper,
                  PdfRaster& out);

} // namespace pdfvault
