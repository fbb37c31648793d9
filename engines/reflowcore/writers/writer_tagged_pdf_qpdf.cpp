// The tagged-PDF writer, qpdf side: each page's content rewritten so that
// every mark sits in a marked-content sequence (an element's MCID, or an
// artifact), then the structure tree, the parent tree and the catalog's
// marks. A page is worked out completely before anything of the document
// changes, so a failure leaves an open document as it was.
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/source/pdf_source_lexer.h"
#include "engines/reflowcore/source/pdf_source_objects.h"
#include "engines/reflowcore/writers/writer_tagged_pdf_plan.h"

#include "engines/pdfvault/pdfvault_access.h"
#include "engines/pdfvault/pdfvault_budget.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <unordered_map>

namespace reflowcore::tagging {

namespace {

using source::ContentLexer;
using source::FontCache;
using source::FontMetrics;
using source::Matrix;
using source::Operand;

// How deep forms are read to find whose marks they hold. A page whose
// content runs past the operators of the shared content budget is left
// unmarked.
constexpr int kMaxFormDepth = 8;

struct OwnedBox {
    Rect box;
    int32_t element = 0;
};

// The boxes of one page's elements, sorted by top for a window search.
struct PageBoxes {
    std::vector<OwnedBox> text;
    std::vector<OwnedBox> figures;
    double tallestText = 0;
};

std::vector<PageBoxes> BoxesByPage(const TagPlan& plan, size_t pageCount)
{
    std::vector<PageBoxes> pages(pageCount);
    for (size_t e = 0; e < plan.elements.size(); ++e) {
        const TagElement& element = plan.elements[e];
        for (const TagArea& area : element.text) {
            if (area.page >= 0 && static_cast<size_t>(area.page) < pageCount && !area.box.Empty())
                pages[size_t(area.page)].text.push_back({area.box, int32_t(e)});
        }
        for (const TagArea& area : element.figures) {
            if (area.page >= 0 && static_cast<size_t>(area.page) < pageCount && !area.box.Empty())
                pages[size_t(area.page)].figures.push_back({area.box, int32_t(e)});
        }
    }
    const auto byTop = [](const OwnedBox& a, const OwnedBox& b) { return a.box.top < b.box.top; };
    for (PageBoxes& page : pages) {
        std::sort(page.text.begin(), page.text.end(), byTop);
        std::sort(page.figures.begin(), page.figures.end(), byTop);
        for (const OwnedBox& owned : page.text)
            page.tallestText = std::max(page.tallestText, owned.box.Height());
    }
    return pages;
}

double OverlapArea(const Rect& a, const Rect& b)
{
    return a.OverlapX(b) * a.OverlapY(b);
}

// The element whose boxes cover most of `box` (at least `share` of its
// area), else the one whose box holds its centre; -1 for none.
int32_t Owner(const std::vector<OwnedBox>& boxes, double tallest, const Rect& box, double share)
{
    const PointF centre{box.CentreX(), box.CentreY()};
    auto first = std::lower_bound(boxes.begin(), boxes.end(), box.top - tallest,
                                  [](const OwnedBox& owned, double top) { return owned.box.top < top; });
    std::map<int32_t, double> cover;
    int32_t holding = -1;
    for (auto it = first; it != boxes.end() && it->box.top <= box.bottom; ++it) {
        const double area = OverlapArea(it->box, box);
        if (area > 0)
            cover[it->element] += area;
        if (holding < 0 && it->box.Contains(centre))
            holding = it->element;
    }
    int32_t best = -1;
    double bestArea = 0;
    for (const auto& [element, area] : cover) {
        if (area > bestArea) {
            best = element;
            bestArea = area;
        }
    }
    const double whole = std::max(box.Width(), 0.0) * std::max(box.Height(), 0.0);
    if (best >= 0 && bestArea >= share * whole)
        return best;
    return holding;
}

Rect BoundsOf(const PointF* points, size_t n)
{
    Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (size_t i = 1; i < n; ++i) {
        box.left = std::min(box.left, points[i].x);
        box.top = std::min(box.top, points[i].y);
        box.right = std::max(box.right, points[i].x);
        box.bottom = std::max(box.bottom, points[i].y);
    }
    return box;
}

Rect Transformed(const Matrix& m, double x0, double y0, double x1, double y1)
{
    const PointF corners[4] = {m.Apply(x0, y0), m.Apply(x1, y0), m.Apply(x0, y1), m.Apply(x1, y1)};
    return BoundsOf(corners, 4);
}

// What an operator does to the marking.
enum class Role {
    Neutral,  // state only: stays in whatever sequence is open
    Boundary, // q, Q, BT, ET and the source's own marked content: no sequence crosses it
    Show,
    Path, // path construction, painting, clipping, shading: artifacts
    Draw,
    Inline,
};

const std::unordered_map<std::string_view, Role>& Roles()
{
    static const std::unordered_map<std::string_view, Role> table = {
        {"q", Role::Boundary},   {"Q", Role::Boundary},   {"BT", Role::Boundary},  {"ET", Role::Boundary},
        {"BMC", Role::Boundary}, {"BDC", Role::Boundary}, {"EMC", Role::Boundary}, {"Tj", Role::Show},
        {"TJ", Role::Show},      {"'", Role::Show},       {"\"", Role::Show},      {"m", Role::Path},
        {"l", Role::Path},       {"c", Role::Path},       {"v", Role::Path},       {"y", Role::Path},
        {"h", Role::Path},       {"re", Role::Path},      {"S", Role::Path},       {"s", Role::Path},
        {"f", Role::Path},       {"F", Role::Path},       {"f*", Role::Path},      {"B", Role::Path},
        {"B*", Role::Path},      {"b", Role::Path},       {"b*", Role::Path},      {"n", Role::Path},
        {"W", Role::Path},       {"W*", Role::Path},      {"sh", Role::Path},      {"Do", Role::Draw},
        {"BI", Role::Inline},
    };
    return table;
}

struct TextState : source::TextParameters {
    Matrix ctm;
    // Whether a show can be cut between any two codes: not for a CMap of
    // codes of mixed length.
    bool splittable = true;
};

// One page's content, marked: the new bytes and, per MCID, its element.
struct MarkedPage {
    std::string content;
    std::vector<int32_t> owners;
};

class PageMarker {
public:
    // `budget`: the operators left for the page, forms read inside it
    // included; `depth`: how deep in forms the content is.
    PageMarker(const TagPlan& plan, const PageBoxes& boxes, QPDFObjectHandle resources, FontCache& fonts,
               int64_t& budget, int depth = 0)
        : m_plan(plan), m_boxes(boxes), m_resources(resources), m_fonts(fonts), m_budget(budget), m_depth(depth)
    {
    }

    // False when the content cannot be read whole: the page stays as it is.
    bool Mark(const std::string& data, const Matrix& toPage, MarkedPage& out)
    {
        m_out = &out;
        out.content.reserve(data.size() + data.size() / 4 + 64);
        m_state.ctm = toPage;
        ContentLexer lexer(data.data(), data.data() + data.size());
        const char* copied = data.data();
        const auto& roles = Roles();
        std::string_view op;
        while (NextOperator(lexer, op)) {
            if (--m_budget < 0)
                return false;
            auto found = roles.find(op);
            const Role role = found == roles.end() ? Role::Neutral : found->second;
            const int32_t target = TargetOf(role, op, lexer);
            if (target == kSplit) {
                EmitPieces(op);
                copied = lexer.Position();
                continue;
            }
            if (role == Role::Boundary) {
                Close();
            } else if (role != Role::Neutral) {
                Open(target);
            }
            out.content.append(copied, static_cast<size_t>(lexer.Position() - copied));
            copied = lexer.Position();
            if (role == Role::Boundary || role == Role::Neutral)
                Apply(op);
        }
        Close();
        out.content.append(copied, static_cast<size_t>(data.data() + data.size() - copied));
        return true;
    }

private:
    static constexpr size_t kMaxOperands = 64;
    static constexpr int32_t kArtifact = -1;
    static constexpr int32_t kClosed = -2;
    static constexpr int32_t kSplit = -3;

    // Glyph codes of a show that go to one element, and the TJ adjustment
    // before them.
    struct Piece {
        int32_t owner = -1;
        std::string codes;
        double adjustment = 0;
    };

    bool NextOperator(ContentLexer& lexer, std::string_view& op)
    {
        for (m_count = 0;; m_count = std::min(m_count + 1, kMaxOperands)) {
            if (m_count == m_ops.size())
                m_ops.emplace_back();
            const ContentLexer::Token token = lexer.Next(m_ops[m_count], op);
            if (token != ContentLexer::Token::Operand)
                return token == ContentLexer::Token::Operator;
        }
    }

    double Num(size_t i) const { return i < m_count && m_ops[i].kind == Operand::Kind::Number ? m_ops[i].number : 0; }

    // The sequence the marks of the operator belong to (an element, or
    // kArtifact); moves the text position past a show and reads an inline
    // image through its end.
    int32_t TargetOf(Role role, std::string_view op, ContentLexer& lexer)
    {
        switch (role) {
        case Role::Show:
            return ShowOwner(op);
        case Role::Draw:
            return m_count >= 1 && m_ops[0].kind == Operand::Kind::Name ? DrawOwner("/" + m_ops[0].text) : kArtifact;
        case Role::Inline: {
            std::string_view id;
            if (NextOperator(lexer, id) && id == "ID")
                lexer.SkipInlineData();
            return FigureOwner(Transformed(m_state.ctm, 0, 0, 1, 1));
        }
        default:
            return kArtifact;
        }
    }

    static int32_t MostOf(const std::vector<int32_t>& owners)
    {
        std::map<int32_t, size_t> counts;
        int32_t most = owners.front();
        for (int32_t owner : owners) {
            if (++counts[owner] > counts[most])
                most = owner;
        }
        return most;
    }

    int32_t ElementOr(int32_t element) const { return element >= 0 ? element : kArtifact; }

    int32_t FigureOwner(const Rect& placed) const { return ElementOr(Owner(m_boxes.figures, 1e9, placed, 0.25)); }

    int32_t DrawOwner(const std::string& name)
    {
        QPDFObjectHandle xobjects =
            m_resources.isDictionary() ? m_resources.getKey("/XObject") : QPDFObjectHandle::newNull();
        QPDFObjectHandle xobject = xobjects.isDictionary() ? xobjects.getKey(name) : QPDFObjectHandle::newNull();
        if (!xobject.isStream())
            return kArtifact;
        QPDFObjectHandle dict = xobject.getDict();
        if (dict.getKey("/Subtype").isNameAndEquals("/Image"))
            return FigureOwner(Transformed(m_state.ctm, 0, 0, 1, 1));
        // A form goes whole to the element most of its own marks belong
        // to, else to the one that covers it most.
        const Matrix ctm = source::MatrixOf(dict.getKey("/Matrix")).Then(m_state.ctm);
        std::string data;
        if (m_depth < kMaxFormDepth && source::AppendContentData(xobject, data)) {
            QPDFObjectHandle resources = dict.getKey("/Resources");
            PageMarker inner(m_plan, m_boxes, resources.isDictionary() ? resources : m_resources, m_fonts, m_budget,
                             m_depth + 1);
            MarkedPage marks;
            if (inner.Mark(data, ctm, marks) && !marks.owners.empty())
                return MostOf(marks.owners);
        }
        double bbox[4] = {0, 0, 0, 0};
        QPDFObjectHandle array = dict.getKey("/BBox");
        for (int i = 0; i < 4 && array.isArray() && i < array.getArrayNItems(); ++i)
            bbox[i] = source::NumberOf(array.getArrayItem(i), 0);
        const Rect placed = Transformed(ctm, bbox[0], bbox[1], bbox[2], bbox[3]);
        const int32_t figure = Owner(m_boxes.figures, 1e9, placed, 0.25);
        return ElementOr(figure >= 0 ? figure : Owner(m_boxes.text, m_boxes.tallestText, placed, 0.25));
    }

    // A show's glyphs go to the elements whose boxes hold their centres; a
    // glyph in no box (a space between words) goes with the one before it.
    // A show whose glyphs belong to several elements is split at the
    // changes (kSplit, the pieces in m_pieces); one that belongs to none is
    // an artifact.
    int32_t ShowOwner(std::string_view op)
    {
        TextState& ts = m_state;
        if (op == "'") {
            MoveLine(0, -ts.leading);
        } else if (op == "\"") {
            ts.wordSpacing = Num(0);
            ts.charSpacing = Num(1);
            MoveLine(0, -ts.leading);
        }
        m_pieces.clear();
        m_pending = 0;
        const size_t at = op == "\"" ? 2 : 0;
        if (m_count <= at)
            return kArtifact;
        m_position.Walk(
            m_ops[at], ts.fontSize, ts.horizontalScale, [&](const std::string& bytes) { Glyphs(bytes); },
            [&](double adjustment) { m_pending += adjustment; });
        int32_t owner = kArtifact;
        for (Piece& piece : m_pieces) {
            if (piece.owner < 0)
                piece.owner = owner;
            owner = piece.owner;
        }
        for (auto it = m_pieces.rbegin(); it != m_pieces.rend(); ++it) {
            if (it->owner < 0)
                it->owner = owner;
            owner = it->owner;
        }
        const bool one =
            std::all_of(m_pieces.begin(), m_pieces.end(), [&](const Piece& piece) { return piece.owner == owner; });
        return one || !ts.splittable ? owner : kSplit;
    }

    void Glyphs(const std::string& bytes)
    {
        const TextState& ts = m_state;
        static const FontMetrics kUnknown;
        const FontMetrics& metrics = ts.font ? *ts.font : kUnknown;
        const size_t step = metrics.twoByte ? 2 : 1;
        for (size_t i = 0; i + step <= bytes.size(); i += step) {
            const std::string code = bytes.substr(i, step);
            const double width =
                metrics.ShownWidth(code, ts.fontSize, ts.charSpacing, ts.wordSpacing) * ts.horizontalScale;
            const PointF centre = m_position.Text().Then(ts.ctm).Apply(width / 2, ts.rise + 0.3 * ts.fontSize);
            m_position.Advance(width);
            const int32_t owner = Holder(centre);
            if (!m_pieces.empty() && m_pieces.back().owner == owner && m_pending == 0) {
                m_pieces.back().codes += code;
            } else {
                m_pieces.push_back({owner, code, m_pending});
                m_pending = 0;
            }
        }
    }

    // The element whose text box holds the point (the smallest such box:
    // a mark set apart inside another's line), -1 for none.
    int32_t Holder(PointF point) const
    {
        const std::vector<OwnedBox>& boxes = m_boxes.text;
        auto it = std::lower_bound(boxes.begin(), boxes.end(), point.y - m_boxes.tallestText,
                                   [](const OwnedBox& owned, double top) { return owned.box.top < top; });
        int32_t holder = -1;
        double smallest = 0;
        for (; it != boxes.end() && it->box.top <= point.y; ++it) {
            const double area = it->box.Width() * it->box.Height();
            if (it->box.Contains(point) && (holder < 0 || area < smallest)) {
                holder = it->element;
                smallest = area;
            }
        }
        return holder;
    }

    // The split show: each run of pieces of one owner as a TJ of its own,
    // after the line move of ' and ".
    void EmitPieces(std::string_view op)
    {
        std::string& out = m_out->content;
        if (op == "'" || op == "\"") {
            if (op == "\"")
                out += "\n" + Number(Num(0)) + " Tw " + Number(Num(1)) + " Tc";
            out += "\nT*";
        }
        for (size_t i = 0; i < m_pieces.size();) {
            Open(m_pieces[i].owner);
            out += "\n[";
            do {
                if (m_pieces[i].adjustment != 0)
                    out += Number(m_pieces[i].adjustment);
                out += '<';
                for (unsigned char c : m_pieces[i].codes) {
                    out += "0123456789abcdef"[c >> 4];
                    out += "0123456789abcdef"[c & 15];
                }
                out += '>';
                ++i;
            } while (i < m_pieces.size() && m_pieces[i].owner == m_pieces[i - 1].owner);
            if (i == m_pieces.size() && m_pending != 0)
                out += Number(m_pending);
            out += "] TJ";
        }
    }

    // A number as content streams write it: no exponent.
    static std::string Number(double value)
    {
        if (!std::isfinite(value) || std::fabs(value) < 1e-7)
            return "0";
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", value);
        std::string out(text);
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
        return out;
    }

    void MoveLine(double tx, double ty) { m_position.MoveLine(tx, ty); }

    // The state operators (and the boundaries) as they change the text's
    // placement.
    void Apply(std::string_view op)
    {
        TextState& ts = m_state;
        if (op == "q") {
            if (m_stack.size() < 4096)
                m_stack.push_back(ts);
        } else if (op == "Q") {
            if (!m_stack.empty()) {
                ts = m_stack.back();
                m_stack.pop_back();
            }
        } else if (op == "cm" && m_count >= 6) {
            ts.ctm = Matrix{Num(0), Num(1), Num(2), Num(3), Num(4), Num(5)}.Then(ts.ctm);
        } else if (op == "BT") {
            m_position.Begin();
        } else if (op == "Tf" && m_count >= 2) {
            QPDFObjectHandle fonts =
                m_resources.isDictionary() ? m_resources.getKey("/Font") : QPDFObjectHandle::newNull();
            QPDFObjectHandle font = fonts.isDictionary() && m_ops[0].kind == Operand::Kind::Name
                                        ? fonts.getKey("/" + m_ops[0].text)
                                        : QPDFObjectHandle::newNull();
            ts.font = source::MetricsOf(font, m_fonts);
            ts.fontSize = Num(1);
            QPDFObjectHandle encoding = font.isDictionary() ? font.getKey("/Encoding") : QPDFObjectHandle::newNull();
            ts.splittable =
                !ts.font->twoByte || encoding.isNameAndEquals("/Identity-H") || encoding.isNameAndEquals("/Identity-V");
        } else if (op == "Td" && m_count >= 2) {
            MoveLine(Num(0), Num(1));
        } else if (op == "TD" && m_count >= 2) {
            ts.leading = -Num(1);
            MoveLine(Num(0), Num(1));
        } else if (op == "Tm" && m_count >= 6) {
            m_position.Set(Matrix{Num(0), Num(1), Num(2), Num(3), Num(4), Num(5)});
        } else if (op == "T*") {
            MoveLine(0, -ts.leading);
        } else if (op == "TL") {
            ts.leading = Num(0);
        } else if (op == "Tc") {
            ts.charSpacing = Num(0);
        } else if (op == "Tw") {
            ts.wordSpacing = Num(0);
        } else if (op == "Tz") {
            ts.horizontalScale = Num(0) / 100;
        } else if (op == "Ts") {
            ts.rise = Num(0);
        }
    }

    void Close()
    {
        if (m_open != kClosed)
            m_out->content += "\nEMC\n";
        m_open = kClosed;
    }

    void Open(int32_t target)
    {
        if (target == m_open)
            return;
        Close();
        if (target == kArtifact) {
            m_out->content += "\n/Artifact BMC\n";
        } else {
            m_out->content += "\n/";
            m_out->content += m_plan.elements[size_t(target)].type;
            m_out->content += " <</MCID ";
            m_out->content += std::to_string(m_out->owners.size());
            m_out->content += ">> BDC\n";
            m_out->owners.push_back(target);
        }
        m_open = target;
    }

    const TagPlan& m_plan;
    const PageBoxes& m_boxes;
    QPDFObjectHandle m_resources;
    FontCache& m_fonts;
    int64_t& m_budget;
    const int m_depth;
    MarkedPage* m_out = nullptr;
    TextState m_state;
    std::vector<TextState> m_stack;
    source::TextPosition m_position;
    std::vector<Operand> m_ops;
    size_t m_count = 0;
    std::vector<Piece> m_pieces;
    double m_pending = 0; // an adjustment not followed by a glyph yet
    int32_t m_open = kClosed;
};

// The page's content streams decoded and joined; false when one cannot be
// decoded (rewriting would lose it).
bool ContentOf(QPDFObjectHandle contents, std::string& data)
{
    std::vector<QPDFObjectHandle> streams;
    if (contents.isArray()) {
        streams = contents.getArrayAsVector();
    } else if (contents.isStream()) {
        streams.push_back(contents);
    }
    for (QPDFObjectHandle& stream : streams) {
        if (!source::AppendContentData(stream, data))
            return false;
    }
    return !streams.empty();
}

// The structure tree over the marked pages; every MCID of a page is owned
// by one element, and the parent tree lists those owners by MCID.
void WriteStructure(QPDF& pdf, const TagPlan& plan, const std::vector<QPDFObjectHandle>& pages,
                    const std::vector<MarkedPage>& marked, const std::vector<bool>& rewritten)
{
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle treeRoot = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    QPDFObjectHandle document = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    document.replaceKey("/Type", QPDFObjectHandle::newName("/StructElem"));
    document.replaceKey("/S", QPDFObjectHandle::newName("/Document"));
    document.replaceKey("/P", treeRoot);

    std::vector<QPDFObjectHandle> elements;
    elements.reserve(plan.elements.size());
    for (size_t e = 0; e < plan.elements.size(); ++e) {
        const TagElement& element = plan.elements[e];
        QPDFObjectHandle object = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        object.replaceKey("/Type", QPDFObjectHandle::newName("/StructElem"));
        object.replaceKey("/S", QPDFObjectHandle::newName("/" + element.type));
        const bool topLevel = element.parent < 0 || static_cast<size_t>(element.parent) >= e;
        object.replaceKey("/P", topLevel ? document : elements[size_t(element.parent)]);
        if (element.type == "Figure")
            object.replaceKey("/Alt", QPDFObjectHandle::newUnicodeString(element.alt));
        object.replaceKey("/K", QPDFObjectHandle::newArray());
        elements.push_back(object);
    }
    // Kids in order: an element's own marks (by page and MCID), then its
    // child elements, which the plan lists in reading order.
    std::vector<int32_t> firstPage(plan.elements.size(), -1);
    QPDFObjectHandle nums = QPDFObjectHandle::newArray();
    int32_t nextKey = 0;
    for (size_t p = 0; p < marked.size(); ++p) {
        if (!rewritten[p])
            continue;
        QPDFObjectHandle page = pages[p];
        page.replaceKey("/Tabs", QPDFObjectHandle::newName("/S"));
        if (marked[p].owners.empty())
            continue;
        QPDFObjectHandle owners = QPDFObjectHandle::newArray();
        for (size_t mcid = 0; mcid < marked[p].owners.size(); ++mcid) {
            const size_t owner = size_t(marked[p].owners[mcid]);
            owners.appendItem(elements[owner]);
            QPDFObjectHandle k = elements[owner].getKey("/K");
            if (firstPage[owner] < 0) {
                firstPage[owner] = int32_t(p);
                elements[owner].replaceKey("/Pg", page);
            }
            if (firstPage[owner] == int32_t(p)) {
                k.appendItem(QPDFObjectHandle::newInteger(int64_t(mcid)));
            } else {
                QPDFObjectHandle mcr = QPDFObjectHandle::newDictionary();
                mcr.replaceKey("/Type", QPDFObjectHandle::newName("/MCR"));
                mcr.replaceKey("/Pg", page);
                mcr.replaceKey("/MCID", QPDFObjectHandle::newInteger(int64_t(mcid)));
                k.appendItem(mcr);
            }
        }
        page.replaceKey("/StructParents", QPDFObjectHandle::newInteger(nextKey));
        nums.appendItem(QPDFObjectHandle::newInteger(nextKey));
        nums.appendItem(pdf.makeIndirectObject(owners));
        ++nextKey;
    }
    QPDFObjectHandle documentKids = QPDFObjectHandle::newArray();
    for (size_t e = 0; e < plan.elements.size(); ++e) {
        const int32_t parent = plan.elements[e].parent;
        if (parent < 0 || static_cast<size_t>(parent) >= e)
            documentKids.appendItem(elements[e]);
        else
            elements[size_t(parent)].getKey("/K").appendItem(elements[e]);
    }
    document.replaceKey("/K", documentKids);

    QPDFObjectHandle parentTree = QPDFObjectHandle::newDictionary();
    parentTree.replaceKey("/Nums", nums);
    treeRoot.replaceKey("/Type", QPDFObjectHandle::newName("/StructTreeRoot"));
    treeRoot.replaceKey("/K", document);
    treeRoot.replaceKey("/ParentTree", pdf.makeIndirectObject(parentTree));
    treeRoot.replaceKey("/ParentTreeNextKey", QPDFObjectHandle::newInteger(nextKey));
    root.replaceKey("/StructTreeRoot", treeRoot);

    QPDFObjectHandle markInfo = QPDFObjectHandle::newDictionary();
    markInfo.replaceKey("/Marked", QPDFObjectHandle::newBool(true));
    root.replaceKey("/MarkInfo", markInfo);
    if (!plan.language.empty())
        root.replaceKey("/Lang", QPDFObjectHandle::newUnicodeString(plan.language));
    if (plan.hasTitle) {
        QPDFObjectHandle preferences = root.getKey("/ViewerPreferences");
        if (!preferences.isDictionary()) {
            preferences = QPDFObjectHandle::newDictionary();
            root.replaceKey("/ViewerPreferences", preferences);
        }
        preferences.replaceKey("/DisplayDocTitle", QPDFObjectHandle::newBool(true));
    }
}

// Tags the document in place; nothing changes before every page is marked.
void Tag(QPDF& pdf, const TagPlan& plan)
{
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    if (pages.size() > static_cast<size_t>(kMaxPages))
        pages.resize(static_cast<size_t>(kMaxPages));
    const std::vector<PageBoxes> boxes = BoxesByPage(plan, pages.size());
    std::vector<MarkedPage> marked(pages.size());
    std::vector<bool> rewritten(pages.size(), false);
    FontCache fonts;
    for (size_t p = 0; p < pages.size(); ++p) {
        // Marked content IDs of the source's own would collide with ours:
        // such a page stays as it is.
        std::string data;
        if (!ContentOf(pages[p].getKey("/Contents"), data) || data.find("/MCID") != std::string::npos)
            continue;
        int64_t budget = pdfvault::PageContentBudget().operators;
        PageMarker marker(plan, boxes[p], source::Inherited(pages[p], "/Resources"), fonts, budget);
        rewritten[p] = marker.Mark(data, source::FrameOf(pages[p]).toPage, marked[p]);
        if (!rewritten[p])
            marked[p] = MarkedPage{};
    }
    for (size_t p = 0; p < pages.size(); ++p) {
        if (rewritten[p])
            pages[p].replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, std::move(marked[p].content)));
    }
    WriteStructure(pdf, plan, pages, marked, rewritten);
}

EngineStatus StatusOfOpen()
{
    try {
        throw;
    } catch (const QPDFExc& e) {
        return e.getErrorCode() == qpdf_e_password ? EngineStatusCode::WrongPassword
               : e.getErrorCode() == qpdf_e_system ? EngineStatusCode::IOError
                                                   : EngineStatusCode::BadData;
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    } catch (...) {
        return EngineStatusCode::BadData;
    }
}

// Written beside the target and moved over it, so that a source read
// lazily from the target's own path stays whole while it is written.
EngineStatus Save(QPDF& pdf, const std::string& targetPath, bool tagged)
{
    const std::string scratch = targetPath + ".tagging";
    try {
        QPDFWriter writer(pdf, scratch.c_str());
        // The source's streams are copied as they are (no decoding and
        // compressing again); only the new content streams are compressed.
        // The many small objects of a new structure tree go into object
        // streams; a file written again unchanged keeps its own layout.
        writer.setDecodeLevel(qpdf_dl_none);
        if (tagged)
            writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
    } catch (const std::bad_alloc&) {
        std::remove(scratch.c_str());
        return EngineStatusCode::NotEnoughMemory;
    } catch (...) {
        std::remove(scratch.c_str());
        return EngineStatusCode::IOError;
    }
    if (std::rename(scratch.c_str(), targetPath.c_str()) != 0) {
        std::remove(scratch.c_str());
        return EngineStatusCode::IOError;
    }
    return EngineStatusCode::Success;
}

bool Tagged(QPDF& pdf)
{
    return pdf.getRoot().hasKey("/StructTreeRoot");
}

} // namespace

EngineStatus WriteTagPlan(const TagPlan& plan, const TagSource& source, const std::string& targetPath)
{
    std::unique_ptr<QPDF> owned;
    QPDF* pdf = nullptr;
    if (source.database != 0) {
        pdf = pdfvault::QpdfOfDatabase(reinterpret_cast<PdfObjectDBHandle>(static_cast<uintptr_t>(source.database)));
        if (pdf == nullptr)
            return EngineStatusCode::Fail;
    } else {
        try {
            owned = std::make_unique<QPDF>();
            owned->setSuppressWarnings(true);
            owned->setAttemptRecovery(true);
            owned->processFile(source.path.c_str(), source.password.c_str());
            pdf = owned.get();
        } catch (...) {
            return StatusOfOpen();
        }
    }
    bool tagging = false;
    try {
        tagging = !Tagged(*pdf);
        if (tagging) {
            Tag(*pdf, plan);
            if (source.database != 0)
                pdfvault::NoteDocumentChanged(
                    reinterpret_cast<PdfObjectDBHandle>(static_cast<uintptr_t>(source.database)));
        }
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    } catch (...) {
        return EngineStatusCode::BadData;
    }
    return Save(*pdf, targetPath, tagging);
}

} // namespace reflowcore::tagging
