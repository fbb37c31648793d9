// Scanned-page analysis: the page's content streams walked with qpdf for
// the images it places (and where) and the text it shows (and in which
// render mode); the scanned image rendered at the image's own resolution.
#include "engines/pdfvault/pdfvault_budget.h"
#include "engines/pdfvault/pdfvault_pages.h"

#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <set>

namespace pdfvault {

namespace {

// One image as drawn. ctm maps the unit square to the image's place on the page. The pixel sizes
// stay 0 when the dictionary gives no number; the image still counts for cover, but no resolution
// can be derived from it.
struct PlacedImage {
    Matrix ctm;
    double width = 0;  // pixels
    double height = 0; // pixels
    double cover = 0;  // part of the crop box, 0 to 1
};

// What one walk of a page gathers, shared by reference with the walkers of nested forms. The flags
// only ever turn on, and largest means something only once anyImage is set.
struct PageMarks {
    bool visibleText = false;
    bool invisibleText = false;
    bool anyImage = false;
    PlacedImage largest;
};

// Forms nested deeper are not followed (their marks are not counted).
constexpr int kMaxFormDepth = 16;

// Gathers operands until an operator arrives, acts on it and clears them. Each form gets a walker
// of its own, so an unbalanced q or Q inside a form cannot disturb the state of the content that
// draws it; only the marks and the set of open forms are shared.
class ContentWalker : public QPDFObjectHandle::ParserCallbacks {
public:
    ContentWalker(PageMarks& marks, const Box& crop, QPDFObjectHandle resources, const Matrix& ctm,
                  std::set<QPDFObjGen>& forms, int depth)
        : m_marks(marks), m_crop(crop), m_resources(std::move(resources)), m_forms(forms), m_depth(depth)
    {
        m_state.ctm = ctm;
    }

    void handleObject(QPDFObjectHandle object, size_t, size_t) override
    {
        if (object.isOperator()) {
            Operator(object.getOperatorValue());
            m_operands.clear();
        } else if (m_operands.size() < 64) {
            m_operands.push_back(std::move(object));
        }
    }
    void handleEOF() override {}

private:
    struct GraphicsState {
        Matrix ctm;
        int renderMode = 0;
    };

    void Operator(const std::string& op)
    {
        if (op == "q") {
            if (m_stack.size() < 4096) {
                m_stack.push_back(m_state);
            }
        } else if (op == "Q") {
            // A Q without a matching q is ignored and the current state kept.
            if (!m_stack.empty()) {
                m_state = m_stack.back();
                m_stack.pop_back();
            }
        } else if (op == "cm") {
            Matrix m;
            if (ReadMatrix(m_operands, m)) {
                // The new matrix applies first, then the one in force: a scale by 100 set after a
                // shift by 10 puts the unit square at 10 to 110, not at 1000 to 1100.
                m_state.ctm = m.Then(m_state.ctm);
            }
        } else if (op == "Tr") {
            if (!m_operands.empty() && m_operands.back().isNumber()) {
                m_state.renderMode = static_cast<int>(m_operands.back().getNumericValue());
            }
        } else if (op == "Tj" || op == "'" || op == "\"" || op == "TJ") {
            // The string or array comes last for all four operators, also for the double quote,
            // which takes two spacing numbers before it.
            if (!m_operands.empty() && ShowsText(m_operands.back())) {
                // Mode 3 neither fills nor strokes; mode 7 only clips.
                const bool invisible = m_state.renderMode == 3 || m_state.renderMode == 7;
                (invisible ? m_marks.invisibleText : m_marks.visibleText) = true;
            }
        } else if (op == "Do") {
            if (!m_operands.empty() && m_operands.back().isName()) {
                XObject(m_operands.back().getName());
            }
        } else if (op == "ID") {
            // The inline image's dictionary entries come as operands.
            double width = 0, height = 0;
            // Moves on by one operand rather than by a pair, so an entry whose value is itself a
            // name or an array cannot put the scan out of step. The bound i + 1 also keeps an
            // empty list from being read.
            for (std::size_t i = 0; i + 1 < m_operands.size(); ++i) {
                if (!m_operands[i].isName() || !m_operands[i + 1].isNumber()) {
                    continue;
                }
                const std::string key = m_operands[i].getName();
                if (key == "/W" || key == "/Width") {
                    width = m_operands[i + 1].getNumericValue();
                } else if (key == "/H" || key == "/Height") {
                    height = m_operands[i + 1].getNumericValue();
                }
            }
            Image(width, height);
        }
    }

    // Takes the last six values, so stray operands ahead of them do no harm. m is assigned only
    // once all six prove to be numbers; on failure the caller's matrix stays as it was.
    static bool ReadMatrix(std::vector<QPDFObjectHandle> values, Matrix& m)
    {
        if (values.size() < 6) {
            return false;
        }
        double v[6];
        for (std::size_t i = 0; i < 6; ++i) {
            QPDFObjectHandle value = values[values.size() - 6 + i];
            if (!value.isNumber()) {
                return false;
            }
            v[i] = value.getNumericValue();
        }
        m = {v[0], v[1], v[2], v[3], v[4], v[5]};
        return true;
    }

    // The numbers in a TJ array only move the pen, so an array without a non-empty string shows
    // nothing. A string of spaces does count as text.
    static bool ShowsText(QPDFObjectHandle operand)
    {
        if (operand.isString()) {
            return !operand.getStringValue().empty();
        }
        if (operand.isArray()) {
            for (QPDFObjectHandle item : operand.getArrayAsVector()) {
                if (item.isString() && !item.getStringValue().empty()) {
                    return true;
                }
            }
        }
        return false;
    }

    // Cover is the bounding box of the placed image, cut to the crop box, over the crop area: 612
    // by 396 on a 612 by 792 page gives 0.5. Images are not added up, so two such halves still
    // give 0.5.
    void Image(double width, double height)
    {
        const Box placed = m_state.ctm.UnitSquareBox().Intersection(m_crop);
        const double area = m_crop.Width() * m_crop.Height();
        const double cover = placed.Empty() || !(area > 0) ? 0 : placed.Width() * placed.Height() / area;
        // The first image is recorded even at cover 0, so that largest is filled whenever anyImage
        // is set. On a tie the earlier image stays.
        if (!m_marks.anyImage || cover > m_marks.largest.cover) {
            m_marks.largest = {m_state.ctm, width, height, std::min(cover, 1.0)};
            m_marks.anyImage = true;
        }
    }

    void XObject(const std::string& name)
    {
        if (!m_resources.isDictionary()) {
            return;
        }
        QPDFObjectHandle xobjects = m_resources.getKey("/XObject");
        if (!xobjects.isDictionary()) {
            return;
        }
        QPDFObjectHandle xobject = xobjects.getKey(name);
        if (!xobject.isStream()) {
            return;
        }
        QPDFObjectHandle dictionary = xobject.getDict();
        QPDFObjectHandle subtype = dictionary.getKey("/Subtype");
        if (subtype.isName() && subtype.getName() == "/Image") {
            QPDFObjectHandle w = dictionary.getKey("/Width");
            QPDFObjectHandle h = dictionary.getKey("/Height");
            Image(w.isNumber() ? w.getNumericValue() : 0, h.isNumber() ? h.getNumericValue() : 0);
            return;
        }
        if (!subtype.isName() || subtype.getName() != "/Form" || m_depth >= kMaxFormDepth) {
            return;
        }
        const QPDFObjGen og = xobject.getObjGen();
        // The set holds the forms now being walked. A form that draws itself, directly or through
        // another, is found here and skipped, which ends the recursion.
        if (!m_forms.insert(og).second) {
            return;
        }
        Matrix form;
        if (QPDFObjectHandle matrix = dictionary.getKey("/Matrix"); matrix.isArray()) {
            ReadMatrix(matrix.getArrayAsVector(), form);
        }
        QPDFObjectHandle resources = dictionary.getKey("/Resources");
        // A form without resources of its own looks names up in those of the content that draws
        // it.
        ContentWalker nested(m_marks, m_crop, resources.isDictionary() ? resources : m_resources,
                             form.Then(m_state.ctm), m_forms, m_depth + 1);
        nested.m_state.renderMode = m_state.renderMode;
        xobject.parseAsContents(&nested);
        // Taken out again so that a form drawn twice in a row is walked both times, each with its
        // own placement.
        m_forms.erase(og);
    }

    PageMarks& m_marks;
    const Box m_crop;
    QPDFObjectHandle m_resources;
    std::set<QPDFObjGen>& m_forms;
    const int m_depth;
    GraphicsState m_state;
    std::vector<GraphicsState> m_stack;
    std::vector<QPDFObjectHandle> m_operands;
};

PageMarks MarksOf(PageContext& page)
{
    if (const EngineStatus status = CheckPageContent(page.page); status != EngineStatusCode::Success) {
        throw PageFailure{status};
    }
    PageMarks marks;
    std::set<QPDFObjGen> forms;
    QPDFPageObjectHelper helper(page.page);
    // The lookup also finds resources inherited from the page tree; false keeps qpdf from copying
    // a shared dictionary into the page.
    ContentWalker walker(marks, page.geometry.crop, helper.getAttribute("/Resources", false), Matrix{}, forms, 0);
    helper.parseContents(&walker);
    return marks;
}

bool Scanned(const PageMarks& marks)
{
    // Invisible text does not rule a scan out, as a recognised text layer lies unseen with the
    // image; any visible text does. The small tolerance admits a cover that rounding left just
    // under the limit.
    return marks.anyImage && marks.largest.cover * 100 >= kScannedCoverPercent - 1e-9 && !marks.visibleText;
}

// Packs the flags into the low bits and the rounded percentage from bit 8 up: a scanned page with
// invisible text and full cover gives 1 + 4 + 100 * 256 = 25605.
int32_t Statistics(const PageMarks& marks)
{
    const auto percent = static_cast<int32_t>(std::lround(marks.largest.cover * 100));
    return (Scanned(marks) ? 1 : 0) | (marks.visibleText ? 2 : 0) | (marks.invisibleText ? 4 : 0) |
           (std::clamp(percent, 0, 100) << 8);
}

} // namespace

bool IsScannedPage(PageContext& page)
{
    return Scanned(MarksOf(page));
}

} // namespace pdfvault

using namespace pdfvault;

EngineStatus PdfDocumentIsScannedPage(PdfDocumentHandle document, PdfItemHandle page, int32_t* isScanned,
                                      int32_t* isVectorText, int32_t* hasInvisibleText)
{
    if (isScanned == nullptr || isVectorText == nullptr || hasInvisibleText == nullptr) {
        return EngineStatusCode::Fail;
    }
    return WithPage(document, page, [&](PageContext& context) {
        const PageMarks marks = MarksOf(context);
        *isScanned = Scanned(marks) ? 1 : 0;
        *isVectorText = marks.visibleText ? 1 : 0;
        *hasInvisibleText = marks.invisibleText ? 1 : 0;
        return EngineStatusCode::Success;
    });
}

// The outputs are written only on success, and the caller then owns the raster.
EngineStatus PdfDocumentGetScannedPageImage(PdfDocumentHandle document, PdfItemHandle page, PdfRaster** image,
                                            int32_t* statistics)
{
    if (image == nullptr || statistics == nullptr) {
        return EngineStatusCode::Fail;
    }
    return WithPage(document, page, [&](PageContext& context) -> EngineStatus {
        const PageMarks marks = MarksOf(context);
        if (!Scanned(marks)) {
            return EngineStatusCode::UnavailableAction;
        }
        // The resolution at which one image pixel is one bitmap pixel.
        const PlacedImage& placed = marks.largest;
        // The lengths of the unit square's edges on the page, in points, which hold for a rotated
        // image too.
        const double across = std::hypot(placed.ctm.a, placed.ctm.b);
        const double down = std::hypot(placed.ctm.c, placed.ctm.d);
        double dpi = 72.0;
        if (across > 0 && down > 0 && placed.width > 0 && placed.height > 0) {
            // The larger ratio wins, so neither direction loses pixels: 2550 by 3300 pixels on 612
            // by 792 points gives 300 dpi.
            dpi = 72.0 * std::max(placed.width / across, placed.height / down);
        }
        const PageGeometry& g = context.geometry;
        const Box shown = placed.ctm.UnitSquareBox().Intersection(g.crop);
        const Point a = g.ToDisplay({shown.left, shown.bottom});
        const Point b = g.ToDisplay({shown.right, shown.top});
        // Page rotation and the change of axes can swap the corners, so the edges are sorted anew.
        const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        if (const EngineStatus status = CheckRasterSize(right - left, bottom - top, dpi, 4);
            status != EngineStatusCode::Success) {
            return status;
        }
        const double scale = dpi / 72.0;
        const int x = static_cast<int>(std::lround(left * scale));
        const int y = static_cast<int>(std::lround(top * scale));
        // The edges are rounded, not the size, so the bitmap ends on the pixel nearest the true
        // edge: 10.4 to 20.6 becomes 10 to 21, 11 pixels wide. A sliver still gets one pixel.
        const int width = std::max(1, static_cast<int>(std::lround(right * scale)) - x);
        const int height = std::max(1, static_cast<int>(std::lround(bottom * scale)) - y);
        auto raster = std::make_unique<PdfRaster>();
        RenderRegion(context, dpi, x, y, width, height, false, true, *raster);
        *statistics = Statistics(marks);
        *image = raster.release();
        return EngineStatusCode::Success;
    });
}
