// The content-stream pass: one walk over a page's operators (and the Form
// XObjects it draws) that keeps the graphics state and collects the painted
// paths, the placed images and where each text-showing operator drew with
// which fill colour and render mode.
#include "engines/pdfvault/pdfvault_budget.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/source/pdf_source_lexer.h"
#include "engines/reflowcore/source/pdf_source_objects.h"

#include <qpdf/Buffer.hh>

#include <algorithm>
#include <cmath>
#include <new>
#include <set>
#include <unordered_map>

namespace reflowcore::source {

// Widths are in thousandths of the font size. A two-byte font looks the code up in cidWidths,
// where a stored 0 counts as a real width. A simple font indexes widths from firstChar, and there
// a width of 0 or less gives way to fallback, as does a code outside the table.
double FontMetrics::Advance(int32_t code) const
{
    if (twoByte) {
        auto found = cidWidths.find(code);
        return found == cidWidths.end() ? fallback : found->second;
    }
    const int32_t at = code - firstChar;
    if (at >= 0 && static_cast<size_t>(at) < widths.size() && widths[static_cast<size_t>(at)] > 0) {
        return widths[static_cast<size_t>(at)];
    }
    return fallback;
}

// Sums the advances of the codes in a string, before horizontal scaling, which AdvanceOver
// applies. One glyph of width 500 at size 12 with character spacing 0.5 gives 500 / 1000 * 12 +
// 0.5 = 6.5.
double FontMetrics::ShownWidth(const std::string& bytes, double size, double charSpacing, double wordSpacing) const
{
    double total = 0;
    if (twoByte) {
        // Codes are read as big-endian pairs, and an odd byte left at the end is ignored. Word
        // spacing is left out because PDF applies it to the single-byte code 32 and not to a
        // two-byte code that holds the same value.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const int32_t code = (static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]);
            total += Advance(code) / 1000 * size + charSpacing;
        }
    } else {
        for (unsigned char code : bytes) {
            total += Advance(code) / 1000 * size + charSpacing + (code == 32 ? wordSpacing : 0);
        }
    }
    return total;
}

// Appends the decoded bytes to `data`, or leaves `data` as it was and answers false when the
// object is no stream or qpdf cannot decode it. Running out of memory is passed on, so that it is
// not mistaken for a damaged stream.
bool AppendContentData(QPDFObjectHandle stream, std::string& data)
{
    if (!stream.isStream()) {
        return false;
    }
    try {
        std::shared_ptr<Buffer> bytes = stream.getStreamData(qpdf_dl_generalized);
        data.append(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
        // The newline keeps the last token of one stream apart from the first token of the next
        // when a page's content is split over several streams: `... 12` followed by `0 Td` must
        // not read as `120 Td`.
        data.push_back('\n');
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return false;
    }
}

namespace {

// The style a font descriptor gives (a Type0 font's is its descendant's).
// Stem width tells bold faces whose names do not (CMBX10); a force-bold or
// italic flag, a slant or a declared weight count too.
void ReadDescriptor(QPDFObjectHandle font, FontFacts& facts)
{
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (descendants.isArray() && descendants.getArrayNItems() > 0 && descendants.getArrayItem(0).isDictionary()) {
        font = descendants.getArrayItem(0);
    }
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (!descriptor.isDictionary()) {
        return;
    }
    // The step through int64_t matters for a negative /Flags: converting a negative double
    // straight to an unsigned type is undefined, while the integer conversion wraps and keeps the
    // bits.
    const auto flags = static_cast<uint32_t>(static_cast<int64_t>(NumberOf(descriptor.getKey("/Flags"), 0)));
    const double declared = NumberOf(descriptor.getKey("/FontWeight"), 0);
    // A declared weight in range wins over the other signs: /FontWeight 400 with /StemV 120 stays
    // 400. Without one, the force-bold flag or a stem of 110 or more gives 700, and otherwise the
    // weight keeps its default.
    if (declared >= 100 && declared <= 900) {
        facts.weight = static_cast<int32_t>(declared);
    } else if ((flags & (1u << 18)) != 0 || NumberOf(descriptor.getKey("/StemV"), 0) >= 110) {
        facts.weight = 700;
    }
    // The angle is negative for a face that leans to the right, so its size is what counts.
    facts.italic = (flags & (1u << 6)) != 0 || std::fabs(NumberOf(descriptor.getKey("/ItalicAngle"), 0)) >= 5;
    facts.fixedPitch = (flags & 1u) != 0;
    facts.serif = (flags & 2u) != 0;
}

// Builds the metrics of one font dictionary and does not answer null: a missing or broken font
// gives default metrics, so callers can measure text with the result either way. Type0 fonts fill
// cidWidths and return early; the others fill widths.
std::shared_ptr<FontMetrics> ReadMetrics(QPDFObjectHandle font)
{
    auto metrics = std::make_shared<FontMetrics>();
    if (!font.isDictionary()) {
        return metrics;
    }
    QPDFObjectHandle baseFont = font.getKey("/BaseFont");
    if (baseFont.isName()) {
        // qpdf returns names with their leading slash, which is dropped here. A subset prefix such
        // as `ABCDEF+` stays in the name.
        metrics->facts.name = baseFont.getName().substr(1);
    }
    ReadDescriptor(font, metrics->facts);
    if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
        metrics->twoByte = true;
        // Set before the descendant is looked at, so that a Type0 font without a usable descendant
        // still measures its codes as one em, which is also PDF's default for /DW.
        metrics->fallback = 1000;
        QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
        QPDFObjectHandle cidFont = descendants.isArray() && descendants.getArrayNItems() > 0
                                       ? descendants.getArrayItem(0)
                                       : QPDFObjectHandle::newNull();
        if (!cidFont.isDictionary()) {
            return metrics;
        }
        metrics->fallback = NumberOf(cidFont.getKey("/DW"), 1000);
        QPDFObjectHandle w = cidFont.getKey("/W");
        if (!w.isArray()) {
            return metrics;
        }
        // [first [w1 w2 ...]] or [first last w], repeated.
        const int n = w.getArrayNItems();
        // The step depends on the form of the entry, so it is taken inside the loop. `[10 [500
        // 600] 20 22 700]` gives code 10 width 500 and 11 width 600 (two items used), then 20 to
        // 22 width 700 (three items used). The size test keeps hostile or damaged ranges from
        // filling memory.
        for (int i = 0; i + 1 < n && metrics->cidWidths.size() < 65536;) {
            const long long first = static_cast<long long>(NumberOf(w.getArrayItem(i), -1));
            QPDFObjectHandle next = w.getArrayItem(i + 1);
            if (first < 0) {
                break;
            }
            if (next.isArray()) {
                const int m = std::min(next.getArrayNItems(), 65536);
                for (int k = 0; k < m; ++k) {
                    metrics->cidWidths[static_cast<int32_t>(first + k)] = NumberOf(next.getArrayItem(k), 0);
                }
                i += 2;
            } else if (i + 2 < n) {
                // The range is cut to 65536 codes from `first`. A `last` that is not a number
                // becomes -1, which lies below `first`, so the loop adds nothing and the entry is
                // passed over.
                const long long last = std::min<long long>(static_cast<long long>(NumberOf(next, -1)), first + 65535);
                const double width = NumberOf(w.getArrayItem(i + 2), 0);
                for (long long c = first; c <= last && metrics->cidWidths.size() < 65536; ++c) {
                    metrics->cidWidths[static_cast<int32_t>(c)] = width;
                }
                i += 3;
            } else {
                // A start and one number without a width cannot form an entry, so reading stops
                // with what has been collected.
                break;
            }
        }
        return metrics;
    }
    // Type3 widths are in the font's own glyph space. Multiplying by the matrix's horizontal scale
    // and 1000 brings them to the thousandths Advance expects: with a matrix scale of 0.01, a
    // width of 50 becomes 50 * 0.01 * 1000 = 500.
    double scale = 1;
    if (font.getKey("/Subtype").isNameAndEquals("/Type3")) {
        scale = MatrixOf(font.getKey("/FontMatrix")).a * 1000;
    }
    // Courier glyphs are 600 thousandths wide, and a standard font may come without /Widths, so
    // this fallback still gives right advances for it.
    if (metrics->facts.name.find("Courier") != std::string::npos) {
        metrics->fallback = 600;
    }
    metrics->firstChar = static_cast<int32_t>(NumberOf(font.getKey("/FirstChar"), 0));
    QPDFObjectHandle widths = font.getKey("/Widths");
    if (widths.isArray()) {
        const int n = std::min(widths.getArrayNItems(), 65536);
        metrics->widths.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            metrics->widths.push_back(NumberOf(widths.getArrayItem(i), 0) * scale);
        }
    }
    return metrics;
}

} // namespace

// Reads an indirect font once and shares the result through the cache. The key is the object and
// generation number, which is unique within one document, so a cache must not be carried over to
// another. The shared address also lets FontIndex give repeated uses of that font one index.
std::shared_ptr<const FontMetrics> MetricsOf(QPDFObjectHandle font, FontCache& cache)
{
    // A direct font object has no number of its own to serve as a key, so it is read anew at each
    // call.
    if (!font.isIndirect()) {
        return ReadMetrics(font);
    }
    const QPDFObjGen key = font.getObjGen();
    auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second;
    }
    std::shared_ptr<const FontMetrics> metrics = ReadMetrics(font);
    cache.emplace(key, metrics);
    return metrics;
}

namespace {

// Maps 0 to 1 onto 0 to 255, rounding halves up: 0.5 gives 127.5 and so 128. Values outside the
// range are clamped first, since a colour operand may hold any number.
uint8_t Byte(double unit)
{
    return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255));
}

// Turns the components of a non-indexed space into RGB. Too few components give 0, black, as do
// the kinds without a case here, so the caller need not test the count first.
uint32_t ColourOf(SpaceKind kind, const double* v, int n)
{
    switch (kind) {
    case SpaceKind::Gray:
        return n >= 1 ? Rgb(Byte(v[0]), Byte(v[0]), Byte(v[0])) : 0;
    case SpaceKind::Rgb:
        return n >= 3 ? Rgb(Byte(v[0]), Byte(v[1]), Byte(v[2])) : 0;
    case SpaceKind::Cmyk:
        if (n < 4) {
            return 0;
        }
        // Each ink darkens its own channel and black darkens the three together. `0 1 1 0.5` gives
        // red (1 - 0) * (1 - 0.5) = 0.5, which is 128, and green and blue 0.
        return Rgb(Byte((1 - v[0]) * (1 - v[3])), Byte((1 - v[1]) * (1 - v[3])), Byte((1 - v[2]) * (1 - v[3])));
    case SpaceKind::Tint: // a spot colour drawn as its darkness
        return n >= 1 ? Rgb(Byte(1 - v[0]), Byte(1 - v[0]), Byte(1 - v[0])) : 0;
    case SpaceKind::Lab:
        // Only the lightness, 0 to 100, is used, so a Lab colour comes out as a grey: lightness 50
        // gives 128 in each channel.
        return n >= 1 ? Rgb(Byte(v[0] / 100), Byte(v[0] / 100), Byte(v[0] / 100)) : 0;
    default:
        return 0;
    }
}

// Takes full names and the short ones of inline images. `known` tells a real grey space from the
// grey answered for an unrecognised name, which SpaceOf then looks up in the resources.
SpaceKind DeviceKindOf(const std::string& name, bool& known)
{
    known = true;
    if (name == "/DeviceGray" || name == "/G" || name == "/CalGray") {
        return SpaceKind::Gray;
    }
    if (name == "/DeviceRGB" || name == "/RGB" || name == "/CalRGB") {
        return SpaceKind::Rgb;
    }
    if (name == "/DeviceCMYK" || name == "/CMYK") {
        return SpaceKind::Cmyk;
    }
    if (name == "/Pattern") {
        return SpaceKind::Pattern;
    }
    if (name == "/Lab") {
        return SpaceKind::Lab;
    }
    known = false;
    return SpaceKind::Gray;
}

SpaceKind KindOfComponents(int n)
{
    return n == 4 ? SpaceKind::Cmyk : n == 3 ? SpaceKind::Rgb : SpaceKind::Gray;
}

} // namespace

// The colour for the operands of a colour operator. It resolves what ColourOf cannot, the palette
// of an indexed space and a tint with several components, and passes the rest through.
uint32_t ColourIn(const ColourSpace& space, const double* v, int n)
{
    if (space.kind == SpaceKind::Indexed) {
        if (n < 1) {
            return 0;
        }
        // The index is cut to a whole number, negatives becoming 0, and scaled to a byte offset:
        // entry 2 of an RGB palette takes bytes 6, 7 and 8. An entry that would run past the table
        // gives black.
        const size_t at = static_cast<size_t>(std::max(0.0, v[0])) * static_cast<size_t>(space.baseComponents);
        if (at + static_cast<size_t>(space.baseComponents) > space.lookup.size()) {
            return 0;
        }
        double base[4] = {0, 0, 0, 0};
        for (int i = 0; i < space.baseComponents && i < 4; ++i) {
            base[i] = static_cast<unsigned char>(space.lookup[at + static_cast<size_t>(i)]) / 255.0;
        }
        return ColourOf(space.base, base, space.baseComponents);
    }
    if (space.kind == SpaceKind::Pattern) {
        return 0;
    }
    // A space of several colorants is approximated by their number: three are read as RGB, four or
    // more as CMYK, and two by the first one's darkness alone.
    if (space.kind == SpaceKind::Tint && n != 1) {
        return ColourOf(n >= 4 ? SpaceKind::Cmyk : n == 3 ? SpaceKind::Rgb : SpaceKind::Tint, v, n);
    }
    return ColourOf(space.kind, v, n);
}

// Reduces a colour space, given by name or as an array, to the few kinds ColourOf can draw.
// Calibration data and ICC profiles are not applied; the component count or family decides. The
// depth limit stops an indexed space whose base leads back to itself.
ColourSpace SpaceOf(QPDFObjectHandle value, QPDFObjectHandle resources, int depth)
{
    ColourSpace space;
    if (depth > 4) {
        return space;
    }
    if (value.isName()) {
        bool known = false;
        space.kind = DeviceKindOf(value.getName(), known);
        if (known) {
            return space;
        }
        QPDFObjectHandle named =
            resources.isDictionary() ? resources.getKey("/ColorSpace") : QPDFObjectHandle::newNull();
        if (named.isDictionary() && named.hasKey(value.getName())) {
            // The found entry is resolved without resources, so an entry that is again a name is
            // not looked up a second time and a name that stands for itself cannot loop.
            return SpaceOf(named.getKey(value.getName()), QPDFObjectHandle::newNull(), depth + 1);
        }
        return space;
    }
    if (!value.isArray() || value.getArrayNItems() < 1 || !value.getArrayItem(0).isName()) {
        return space;
    }
    const std::string family = value.getArrayItem(0).getName();
    bool known = false;
    space.kind = DeviceKindOf(family, known);
    if (known) {
        return space;
    }
    if (family == "/ICCBased" && value.getArrayNItems() > 1) {
        QPDFObjectHandle stream = value.getArrayItem(1);
        // The profile's component count picks the device space that stands in for it: 4 is CMYK, 3
        // RGB, anything else grey. Three are assumed when /N is absent.
        const int n = stream.isStream() ? static_cast<int>(NumberOf(stream.getDict().getKey("/N"), 3)) : 3;
        space.kind = KindOfComponents(n);
    } else if ((family == "/Indexed" || family == "/I") && value.getArrayNItems() > 3) {
        const ColourSpace base = SpaceOf(value.getArrayItem(1), resources, depth + 1);
        space.kind = SpaceKind::Indexed;
        space.base = base.kind;
        // ColourIn uses this count as the stride of the palette, so it must agree with the kind of
        // the base space: 4 bytes an entry for CMYK, 3 for RGB, 1 for the rest.
        space.baseComponents = base.kind == SpaceKind::Cmyk ? 4 : base.kind == SpaceKind::Rgb ? 3 : 1;
        QPDFObjectHandle table = value.getArrayItem(3);
        if (table.isString()) {
            space.lookup = table.getStringValue();
        } else if (table.isStream()) {
            std::shared_ptr<Buffer> data = table.getStreamData(qpdf_dl_generalized);
            space.lookup.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        }
    } else if (family == "/Separation" || family == "/DeviceN") {
        space.kind = SpaceKind::Tint;
    } else if (family == "/Pattern") {
        space.kind = SpaceKind::Pattern;
    }
    return space;
}

namespace {

// One run of the current path, its points already in page space. The matrix is applied when a
// point is added, so a later `cm` does not move it. Curves are held as sampled points, with
// `curved` remembering that they were not straight.
struct Subpath {
    std::vector<PointF> points;
    bool closed = false;
    bool rectangle = false;
    bool curved = false;
};

// What `q` saves and `Q` brings back, copied whole, with the text parameters of the base included.
// The text position is kept outside in m_position, so the two operators leave it alone.
// `lineWidth` is in user space and is scaled when a path is painted.
struct GraphicsState : TextParameters {
    Matrix ctm;
    ColourSpace fillSpace;
    ColourSpace strokeSpace;
    uint32_t fill = 0;
    uint32_t stroke = 0;
    double lineWidth = 1;
    int32_t renderMode = 0;
    // The bounding box of the clipping path in page space, when one is set.
    Rect clip;
    // Tells a page without a clip from one whose clip has shrunk to an empty box, in which nothing
    // shows.
    bool clipped = false;
};

// What an operator does, apart from how it is written: spellings with the same effect here share a
// value, such as `SC` and `SCN` or `W` and `W*`.
enum class Op {
    Save,
    Restore,
    Concat,
    LineWidth,
    StrokeGray,
    FillGray,
    StrokeRgb,
    FillRgb,
    StrokeCmyk,
    FillCmyk,
    StrokeSpace,
    FillSpace,
    StrokeColour,
    FillColour,
    MoveTo,
    LineTo,
    CurveTo,
    CurveV,
    CurveY,
    ClosePath,
    Rectangle,
    Clip,
    Stroke,
    CloseStroke,
    Fill,
    FillEvenOdd,
    FillStroke,
    FillStrokeEvenOdd,
    CloseFillStroke,
    CloseFillStrokeEvenOdd,
    EndPath,
    BeginText,
    EndText,
    Font,
    Move,
    MoveLeading,
    SetMatrix,
    NextLine,
    Leading,
    CharSpacing,
    WordSpacing,
    Scale,
    Rise,
    Render,
    Show,
    ShowArray,
    NextLineShow,
    NextLineShowSpaced,
    Draw,
};

// Built once and shared by every pass. The keys view string literals, so they stay valid and a
// lookup needs no copy of the token. Operators missing from the table are skipped by Parse; `BI`
// is missing because Parse handles it itself.
const std::unordered_map<std::string_view, Op>& Operators()
{
    static const std::unordered_map<std::string_view, Op> table = {
        {"q", Op::Save},
        {"Q", Op::Restore},
        {"cm", Op::Concat},
        {"w", Op::LineWidth},
        {"G", Op::StrokeGray},
        {"g", Op::FillGray},
        {"RG", Op::StrokeRgb},
        {"rg", Op::FillRgb},
        {"K", Op::StrokeCmyk},
        {"k", Op::FillCmyk},
        {"CS", Op::StrokeSpace},
        {"cs", Op::FillSpace},
        {"SC", Op::StrokeColour},
        {"SCN", Op::StrokeColour},
        {"sc", Op::FillColour},
        {"scn", Op::FillColour},
        {"m", Op::MoveTo},
        {"l", Op::LineTo},
        {"c", Op::CurveTo},
        {"v", Op::CurveV},
        {"y", Op::CurveY},
        {"h", Op::ClosePath},
        {"re", Op::Rectangle},
        {"W", Op::Clip},
        {"W*", Op::Clip},
        {"S", Op::Stroke},
        {"s", Op::CloseStroke},
        {"f", Op::Fill},
        {"F", Op::Fill},
        {"f*", Op::FillEvenOdd},
        {"B", Op::FillStroke},
        {"B*", Op::FillStrokeEvenOdd},
        {"b", Op::CloseFillStroke},
        {"b*", Op::CloseFillStrokeEvenOdd},
        {"n", Op::EndPath},
        {"BT", Op::BeginText},
        {"ET", Op::EndText},
        {"Tf", Op::Font},
        {"Td", Op::Move},
        {"TD", Op::MoveLeading},
        {"Tm", Op::SetMatrix},
        {"T*", Op::NextLine},
        {"TL", Op::Leading},
        {"Tc", Op::CharSpacing},
        {"Tw", Op::WordSpacing},
        {"Tz", Op::Scale},
        {"Ts", Op::Rise},
        {"Tr", Op::Render},
        {"Tj", Op::Show},
        {"TJ", Op::ShowArray},
        {"'", Op::NextLineShow},
        {"\"", Op::NextLineShowSpaced},
        {"Do", Op::Draw},
    };
    return table;
}

// Straight pieces drawn for one Bézier curve. Curve reserves this many points before it adds any.
constexpr int kCurveSteps = 8;
// Bounds the memory of a path under construction. The count starts again once the path is painted
// or ended, so it is no limit on the page as a whole.
constexpr size_t kMaxPathPoints = 4000000;

// Holds the state of one walk over one page. The fonts, content and objects are references that
// must outlive it. `pending` may be null: images are then recorded with their boxes and sizes but
// not queued for decoding. The work counters run on through nested forms, so an instance is meant
// for a single Run.
class ContentPass {
public:
    ContentPass(PendingImages* pending, FontCache& fonts, PageContent& content, PageObjects& objects)
        : m_pending(pending), m_fonts(fonts), m_content(content), m_objects(objects)
    {
    }

    void Run(QPDFObjectHandle contents, QPDFObjectHandle resources, const Matrix& ctm)
    {
        m_resources = resources;
        m_state.ctm = ctm;
        Parse(contents);
    }

private:
    // Bounds the operand pool, since damaged content may hold a long run of values with no
    // operator after them.
    static constexpr size_t kMaxOperands = 64;

    // A stream that cannot be decoded adds nothing.
    static void AppendData(QPDFObjectHandle stream, std::string& data) { AppendContentData(stream, data); }

    // Runs the operators of a page's contents or of a form, which DrawForm passes in by calling
    // this again. Each call has its own text and lexer, while the graphics state, operand pool and
    // work counters are shared.
    void Parse(QPDFObjectHandle contents)
    {
        // The streams of an array are joined before they are read, because an operator's operands
        // may stand in one stream and the operator in the next.
        std::string data;
        if (contents.isArray()) {
            const int n = contents.getArrayNItems();
            for (int i = 0; i < n; ++i) {
                AppendData(contents.getArrayItem(i), data);
            }
        } else {
            AppendData(contents, data);
        }
        ContentLexer lexer(data.data(), data.data() + data.size());
        std::string_view op;
        const auto& table = Operators();
        while (NextOperator(lexer, op)) {
            // The counter is shared with nested forms and stays below zero once spent. When it
            // runs out inside a form, the content that drew the form stops at its own next
            // operator too. `bounded` records that the page was not read to its end.
            if (--m_operatorsLeft < 0) {
                m_objects.bounded = true;
                return;
            }
            if (op == "BI") {
                ReadInlineImage(lexer);
            } else {
                auto found = table.find(op);
                if (found != table.end()) {
                    Apply(found->second);
                }
            }
        }
    }

    // BI, the image's entries as operands up to ID, its data, EI.
    void ReadInlineImage(ContentLexer& lexer)
    {
        std::string_view op;
        if (!NextOperator(lexer, op) || op != "ID") {
            return; // a broken image: what follows is read as content again
        }
        // The entries read up to `ID` are still in the operand pool, where InlineImage takes them
        // from; no NextOperator call may come in between.
        InlineImage(lexer.SkipInlineData());
    }

    // The operands up to the next operator into the pool; false at the end.
    bool NextOperator(ContentLexer& lexer, std::string_view& op)
    {
        m_count = 0;
        while (true) {
            // The lexer writes into the slot after the last operand, so one must exist before each
            // token. Slots are reused from operator to operator, and those at m_count and beyond
            // hold leftovers that must not be read.
            if (m_count == m_ops.size()) {
                m_ops.emplace_back();
            }
            const ContentLexer::Token token = lexer.Next(m_ops[m_count], op);
            if (token == ContentLexer::Token::End) {
                return false;
            }
            if (token == ContentLexer::Token::Operator) {
                return true;
            }
            // At the limit the count stays put, so the first 64 operands are kept and later ones
            // overwrite the spare slot behind them.
            m_count = std::min(m_count + 1, kMaxOperands);
        }
    }

    // A missing operand or one of another kind reads as 0. Has checks the count alone and not the
    // kinds, so `/A 5 Td` passes Has(2) and moves by 0 and 5.
    double Num(size_t i) const { return i < m_count && m_ops[i].kind == Operand::Kind::Number ? m_ops[i].number : 0; }
    bool Has(size_t n) const { return m_count >= n; }
    bool NameAt(size_t i) const { return i < m_count && m_ops[i].kind == Operand::Kind::Name; }

    PointF ToPage(double x, double y) const { return m_state.ctm.Apply(x, y); }

    // Carries out one operator on the shared state with the operands in the pool. Most operators
    // with too few operands are dropped, which leaves the state as it was.
    void Apply(Op op)
    {
        GraphicsState& gs = m_state;
        switch (op) {
        case Op::Save:
            if (m_stack.size() < 4096) {
                m_stack.push_back(gs);
            }
            break;
        case Op::Restore:
            if (!m_stack.empty()) {
                gs = m_stack.back();
                m_stack.pop_back();
            }
            break;
        case Op::Concat:
            if (Has(6)) {
                // The new matrix acts first and the old one after it. With a page scale of 2, `1 0
                // 0 1 10 0 cm` takes the origin to 10 and then to 20; the other order would give
                // 10.
                gs.ctm = Matrix{Num(0), Num(1), Num(2), Num(3), Num(4), Num(5)}.Then(gs.ctm);
            }
            break;
        case Op::LineWidth:
            if (Has(1)) {
                gs.lineWidth = Num(0);
            }
            break;
        case Op::StrokeGray:
        case Op::FillGray:
        case Op::StrokeRgb:
        case Op::FillRgb:
        case Op::StrokeCmyk:
        case Op::FillCmyk:
            SetDeviceColour(op);
            break;
        case Op::StrokeSpace:
        case Op::FillSpace:
            if (NameAt(0)) {
                ColourSpace& space = op == Op::StrokeSpace ? gs.strokeSpace : gs.fillSpace;
                // The lexer gives names without their slash, while qpdf's names and dictionary
                // keys carry it.
                space = SpaceOf(QPDFObjectHandle::newName("/" + m_ops[0].text), m_resources);
                // A new space starts at its initial colour: black, or the
                // first entry of an indexed space.
                const double zero[4] = {0, 0, 0, 1};
                (op == Op::StrokeSpace ? gs.stroke : gs.fill) =
                    space.kind == SpaceKind::Indexed ? ColourIn(space, zero, 1) : 0;
            }
            break;
        case Op::StrokeColour:
        case Op::FillColour: {
            double v[4] = {0, 0, 0, 0};
            int n = 0;
            // Names are skipped, so the pattern name after `scn` does not count as a component. At
            // most four numbers are taken, the most ColourIn can use.
            for (size_t i = 0; i < m_count && n < 4; ++i) {
                if (m_ops[i].kind == Operand::Kind::Number) {
                    v[n++] = m_ops[i].number;
                }
            }
            const ColourSpace& space = op == Op::StrokeColour ? gs.strokeSpace : gs.fillSpace;
            (op == Op::StrokeColour ? gs.stroke : gs.fill) = ColourIn(space, v, n);
            break;
        }
        case Op::MoveTo:
            // Room also books the points it grants, so it stands last in the condition and an
            // operator refused for another reason costs nothing. A move without a line after it
            // leaves a single point, which Paint passes over.
            if (Has(2) && Room(1)) {
                m_path.emplace_back();
                m_path.back().points.push_back(ToPage(Num(0), Num(1)));
            }
            break;
        case Op::LineTo:
            if (Has(2) && !m_path.empty() && Room(1)) {
                m_path.back().points.push_back(ToPage(Num(0), Num(1)));
            }
            break;
        case Op::CurveTo:
            if (Has(6)) {
                Curve(ToPage(Num(0), Num(1)), ToPage(Num(2), Num(3)), ToPage(Num(4), Num(5)));
            }
            break;
        case Op::CurveV:
            if (Has(4) && !m_path.empty() && !m_path.back().points.empty()) {
                // `v` has no first control point of its own: the current point serves as one,
                // hence the test that there is one.
                Curve(m_path.back().points.back(), ToPage(Num(0), Num(1)), ToPage(Num(2), Num(3)));
            }
            break;
        case Op::CurveY:
            if (Has(4)) {
                const PointF end = ToPage(Num(2), Num(3));
                // `y` lets the end point serve as the second control point as well.
                Curve(ToPage(Num(0), Num(1)), end, end);
            }
            break;
        case Op::ClosePath:
            if (!m_path.empty()) {
                m_path.back().closed = true;
            }
            break;
        case Op::Rectangle:
            if (Has(4) && Room(4)) {
                const double x = Num(0), y = Num(1), w = Num(2), h = Num(3);
                Subpath rect;
                // The four corners are mapped one by one, so a rotated or skewed matrix gives the
                // true outline and not its bounding box.
                rect.points = {ToPage(x, y), ToPage(x + w, y), ToPage(x + w, y + h), ToPage(x, y + h)};
                rect.closed = true;
                rect.rectangle = true;
                m_path.push_back(std::move(rect));
            }
            break;
        case Op::Clip:
            // Only noted here: the path still belongs to the painting operator or `n` that
            // follows, and ClipToPath applies it there.
            m_clipNext = true;
            break;
        case Op::Stroke:
            Paint(true, false, false);
            break;
        case Op::CloseStroke:
            Paint(true, false, true);
            break;
        case Op::Fill:
        case Op::FillEvenOdd:
            // Filling closes open subpaths by definition. The even-odd rule is not told apart, as
            // the subpaths are recorded one by one.
            Paint(false, true, true);
            break;
        case Op::FillStroke:
        case Op::FillStrokeEvenOdd:
            Paint(true, true, false);
            break;
        case Op::CloseFillStroke:
        case Op::CloseFillStrokeEvenOdd:
            Paint(true, true, true);
            break;
        case Op::EndPath:
            // `W n` is the usual way to set a clip without painting, so the clip must be taken
            // before the path is cleared.
            ClipToPath();
            m_path.clear();
            m_pathPoints = 0;
            break;
        case Op::BeginText:
            m_position.Begin();
            break;
        case Op::EndText:
            break;
        case Op::Font:
            if (Has(2)) {
                // A font that is not found gives default metrics and not null, so text goes on
                // being measured, by the fallback width, and no width of the previous font is
                // used.
                gs.font = MetricsOf(NameAt(0) ? Resource("/Font", "/" + m_ops[0].text) : QPDFObjectHandle::newNull(),
                                    m_fonts);
                gs.fontSize = Num(1);
            }
            break;
        case Op::Move:
            if (Has(2)) {
                MoveLine(Num(0), Num(1));
            }
            break;
        case Op::MoveLeading:
            if (Has(2)) {
                // `TD` sets the leading as well as moving: `0 -14 TD` gives a leading of 14, so
                // that a following `T*` moves down by 14 again.
                gs.leading = -Num(1);
                MoveLine(Num(0), Num(1));
            }
            break;
        case Op::SetMatrix:
            if (Has(6)) {
                m_position.Set(Matrix{Num(0), Num(1), Num(2), Num(3), Num(4), Num(5)});
            }
            break;
        case Op::NextLine:
            MoveLine(0, -gs.leading);
            break;
        case Op::Leading:
            gs.leading = Num(0);
            break;
        case Op::CharSpacing:
            gs.charSpacing = Num(0);
            break;
        case Op::WordSpacing:
            gs.wordSpacing = Num(0);
            break;
        case Op::Scale:
            // The operand is a percentage: `80 Tz` gives 0.8.
            gs.horizontalScale = Num(0) / 100;
            break;
        case Op::Rise:
            gs.rise = Num(0);
            break;
        case Op::Render:
            gs.renderMode = static_cast<int32_t>(Num(0));
            break;
        case Op::Show:
            if (Has(1)) {
                Show(m_ops[0]);
            }
            break;
        case Op::ShowArray:
            if (Has(1)) {
                Show(m_ops[0]);
            }
            break;
        case Op::NextLineShow:
            // The move to the next line happens even when the string is missing, so the lines
            // after it keep their places.
            MoveLine(0, -gs.leading);
            if (Has(1)) {
                Show(m_ops[0]);
            }
            break;
        case Op::NextLineShowSpaced:
            if (Has(3)) {
                // The operands are word spacing, character spacing and string, in that order. Both
                // spacings stay in force after this string, and they must be set before Show
                // measures it.
                gs.wordSpacing = Num(0);
                gs.charSpacing = Num(1);
                MoveLine(0, -gs.leading);
                Show(m_ops[2]);
            }
            break;
        case Op::Draw:
            if (NameAt(0)) {
                Draw("/" + m_ops[0].text);
            }
            break;
        }
    }

    // Sets colour and colour space together, as `g`, `rg`, `k` and their stroking forms do. The
    // space is replaced whole, so that a later `sc` is read in the device space and no palette is
    // left from an earlier one.
    void SetDeviceColour(Op op)
    {
        const bool stroke = op == Op::StrokeGray || op == Op::StrokeRgb || op == Op::StrokeCmyk;
        const SpaceKind kind = (op == Op::StrokeGray || op == Op::FillGray) ? SpaceKind::Gray
                               : (op == Op::StrokeRgb || op == Op::FillRgb) ? SpaceKind::Rgb
                                                                            : SpaceKind::Cmyk;
        const int n = kind == SpaceKind::Gray ? 1 : kind == SpaceKind::Rgb ? 3 : 4;
        if (!Has(static_cast<size_t>(n))) {
            return;
        }
        double v[4] = {0, 0, 0, 0};
        for (int i = 0; i < n; ++i) {
            v[i] = Num(static_cast<size_t>(i));
        }
        ColourSpace& space = stroke ? m_state.strokeSpace : m_state.fillSpace;
        space = ColourSpace{};
        space.kind = kind;
        (stroke ? m_state.stroke : m_state.fill) = ColourOf(kind, v, n);
    }

    // Whether the path being built may take `points` more.
    bool Room(size_t points)
    {
        if (m_pathPoints + points > kMaxPathPoints) {
            return false;
        }
        m_pathPoints += points;
        return true;
    }

    // Adds a cubic Bézier curve as eight points, at t = 1/8 to 1. The start is there already and
    // the last point is exactly `end`. Halfway, the weights are 0.125, 0.375, 0.375 and 0.125.
    // Working on mapped points is sound because an affine map carries the curve along with its
    // control points. Without a current point nothing is added.
    void Curve(PointF c1, PointF c2, PointF end)
    {
        if (m_path.empty() || m_path.back().points.empty() || !Room(kCurveSteps)) {
            return;
        }
        Subpath& sub = m_path.back();
        const PointF start = sub.points.back();
        for (int i = 1; i <= kCurveSteps; ++i) {
            const double t = static_cast<double>(i) / kCurveSteps;
            const double u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            sub.points.push_back(
                {a * start.x + b * c1.x + c * c2.x + d * end.x, a * start.y + b * c1.y + c * c2.y + d * end.y});
        }
        sub.curved = true;
    }

    // Finds rectangles drawn with lines instead of `re`. Four corners are needed; a fifth that
    // returns to the first within 0.01 is ignored. The sides must alternate between upright and
    // level, and the two halves of the test cover a path that starts with either.
    static bool AxisAlignedBox(const std::vector<PointF>& p)
    {
        size_t n = p.size();
        if (n == 5 && std::fabs(p[4].x - p[0].x) < 0.01 && std::fabs(p[4].y - p[0].y) < 0.01) {
            n = 4;
        }
        if (n != 4) {
            return false;
        }
        const double eps = 0.01;
        auto same = [eps](double a, double b) { return std::fabs(a - b) < eps; };
        return (same(p[0].x, p[1].x) && same(p[1].y, p[2].y) && same(p[2].x, p[3].x) && same(p[3].y, p[0].y)) ||
               (same(p[0].y, p[1].y) && same(p[1].x, p[2].x) && same(p[2].y, p[3].y) && same(p[3].x, p[0].x));
    }

    // A clip set by W or W* takes effect at the path's painting operator.
    // Its bounding box stands for it: text in a round or slanted clip is
    // kept where the box holds it.
    void ClipToPath()
    {
        if (!m_clipNext) {
            return;
        }
        m_clipNext = false;
        bool any = false;
        Rect box;
        for (const Subpath& sub : m_path) {
            for (const PointF& p : sub.points) {
                if (!any) {
                    // The first point seeds the box, so the origin is not drawn into the bounds of
                    // a path that lies elsewhere.
                    box = {p.x, p.y, p.x, p.y};
                    any = true;
                }
                box.left = std::min(box.left, p.x);
                box.top = std::min(box.top, p.y);
                box.right = std::max(box.right, p.x);
                box.bottom = std::max(box.bottom, p.y);
            }
        }
        // W with no path to clip to is taken to change nothing.
        if (any) {
            NarrowClip(box);
        }
    }

    // Intersects the clip with a box in page space; a clip can shrink but not grow until `Q` or
    // the end of a form restores the old one. Boxes that do not meet collapse to no width or
    // height: a clip from 0 to 100 and a box from 150 to 200 give left 150 and right 150, not a
    // reversed box.
    void NarrowClip(const Rect& box)
    {
        GraphicsState& gs = m_state;
        if (!gs.clipped) {
            gs.clip = box;
            gs.clipped = true;
            return;
        }
        gs.clip.left = std::max(gs.clip.left, box.left);
        gs.clip.top = std::max(gs.clip.top, box.top);
        gs.clip.right = std::max(gs.clip.left, std::min(gs.clip.right, box.right));
        gs.clip.bottom = std::max(gs.clip.top, std::min(gs.clip.bottom, box.bottom));
    }

    // Records each subpath of two or more points as a path of its own with the current colours,
    // then empties the path. The page's limit on paths ends the recording but not the clearing.
    void Paint(bool stroke, bool fill, bool close)
    {
        // Must come before the loop, which moves the points out of the subpaths and would leave
        // nothing to clip to.
        ClipToPath();
        const double width = m_state.lineWidth * m_state.ctm.Scale();
        for (Subpath& sub : m_path) {
            if (m_content.paths.size() >= static_cast<size_t>(kMaxPathsPerPage)) {
                break;
            }
            if (sub.points.size() < 2) {
                continue;
            }
            SourcePath path;
            // A fill closes its outline even when the content does not, so three sides of a box
            // filled with `f` count as closed and can be recognised as a rectangle.
            path.closed = sub.closed || close || fill;
            // A shape from `re` stays a rectangle even under a rotating matrix; its points hold
            // the real corners while `box` holds their bounds. Shapes drawn with lines must pass
            // the test for upright sides.
            if (sub.rectangle || (path.closed && !sub.curved && AxisAlignedBox(sub.points))) {
                path.kind = PathKind::Rectangle;
            } else if (sub.curved) {
                path.kind = PathKind::Curve;
            } else if (sub.points.size() == 2) {
                path.kind = PathKind::Line;
            } else {
                path.kind = PathKind::Polygon;
            }
            Rect box{sub.points[0].x, sub.points[0].y, sub.points[0].x, sub.points[0].y};
            for (const PointF& p : sub.points) {
                box.left = std::min(box.left, p.x);
                box.top = std::min(box.top, p.y);
                box.right = std::max(box.right, p.x);
                box.bottom = std::max(box.bottom, p.y);
            }
            path.box = box;
            path.points = std::move(sub.points);
            path.stroked = stroke;
            path.filled = fill;
            path.strokeColour = stroke ? m_state.stroke : kNoColour;
            path.fillColour = fill ? m_state.fill : kNoColour;
            path.lineWidth = stroke ? width : 0;
            m_content.paths.push_back(std::move(path));
        }
        m_path.clear();
        m_pathPoints = 0;
    }

    void MoveLine(double tx, double ty) { m_position.MoveLine(tx, ty); }

    // Moves the text position past the string; answers the distance moved.
    double AdvanceOver(const std::string& bytes)
    {
        const GraphicsState& gs = m_state;
        static const FontMetrics kUnknown;
        // Text shown before any `Tf` is measured with default metrics, so the position still goes
        // on.
        const FontMetrics& metrics = gs.font ? *gs.font : kUnknown;
        // Horizontal scale stretches the spacing along with the glyphs: a glyph of width 500 at
        // size 10 with character spacing 1 and a scale of 0.5 moves (5 + 1) * 0.5 = 3.
        const double advance =
            metrics.ShownWidth(bytes, gs.fontSize, gs.charSpacing, gs.wordSpacing) * gs.horizontalScale;
        m_position.Advance(advance);
        return advance;
    }

    // Records one text-showing operator as a line from where it began to where it reached, with
    // its colour, size, font and clip. A plain string and the array of `TJ` are both handled,
    // which is why those operators share this method.
    void Show(const Operand& text)
    {
        const GraphicsState& gs = m_state;
        if (text.kind != Operand::Kind::String && text.kind != Operand::Kind::Array) {
            return;
        }
        // Taken before the walk, which moves the text position; the end is measured from this same
        // matrix.
        const Matrix start = m_position.Text().Then(gs.ctm);
        // The show ends where it reached farthest: a kern after the last
        // glyph may move the position back over it (text set flush right).
        double along = 0;
        double farthest = 0;
        const auto reached = [&](double moved) {
            along += moved;
            if (std::fabs(along) > std::fabs(farthest)) {
                farthest = along;
            }
        };
        m_position.Walk(
            text, gs.fontSize, gs.horizontalScale, [&](const std::string& bytes) { reached(AdvanceOver(bytes)); },
            [&](double number) { reached(-number / 1000 * gs.fontSize * gs.horizontalScale); });
        if (m_objects.shows.size() >= static_cast<size_t>(kMaxWordsPerPage)) {
            return;
        }
        TextShow show;
        show.start = start.Apply(0, gs.rise);
        show.end = start.Apply(farthest, gs.rise);
        // The matrix takes part in the size: a font set at size 1 under a text matrix that scales
        // by 12 is 12 high on the page. The up direction is measured, so horizontal scaling does
        // not alter the result.
        show.size = std::fabs(gs.fontSize) * std::hypot(start.c, start.d);
        show.colour = gs.fill;
        show.renderMode = gs.renderMode;
        show.font = FontIndex(gs.font.get());
        // The angle between the text's across and up directions: upright
        // glyphs meet at 90 degrees, a slant of 8 degrees or more is italic.
        const double across = std::hypot(start.a, start.b);
        const double up = std::hypot(start.c, start.d);
        // A matrix with no extent in one direction has no angle, and the test also avoids a
        // division by zero.
        if (across > 0 && up > 0)
            show.slanted = std::fabs(start.a * start.c + start.b * start.d) / (across * up) >= 0.14;
        show.clip = gs.clip;
        show.clipped = gs.clipped;
        show.guessedWidths = !gs.font || !gs.font->KnowsWidths();
        m_objects.shows.push_back(show);
    }

    // The place of a font's facts in the page's list, added at its first use, or -1 when no font
    // is set. This class only appends to the list, so indices in recorded shows stay valid.
    int32_t FontIndex(const FontMetrics* font)
    {
        if (font == nullptr) {
            return -1;
        }
        auto found = m_fontIndex.find(font);
        if (found != m_fontIndex.end()) {
            return found->second;
        }
        const auto index = static_cast<int32_t>(m_objects.fonts.size());
        m_objects.fonts.push_back(font->facts);
        m_fontIndex.emplace(font, index);
        return index;
    }

    // The unit square's box in page space, or that of `user` (in user space).
    Rect PlacedBox(const Rect& user = {0, 0, 1, 1}) const
    {
        // All four corners are needed, as two opposite ones do not bound a rotated square. Turned
        // by 45 degrees, (0,0) and (1,1) land on the same x, while the square is 1.414 wide.
        const PointF corners[4] = {ToPage(user.left, user.top), ToPage(user.right, user.top),
                                   ToPage(user.left, user.bottom), ToPage(user.right, user.bottom)};
        Rect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const PointF& p : corners) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
        return box;
    }

    // The named entry of a category of the current resources, null if none.
    QPDFObjectHandle Resource(const char* category, const std::string& name)
    {
        QPDFObjectHandle entries =
            m_resources.isDictionary() ? m_resources.getKey(category) : QPDFObjectHandle::newNull();
        return entries.isDictionary() ? entries.getKey(name) : QPDFObjectHandle::newNull();
    }

    // By value: the form it draws reuses the operand pool the name is in.
    void Draw(const std::string name)
    {
        QPDFObjectHandle xobject = Resource("/XObject", name);
        if (!xobject.isStream()) {
            return;
        }
        QPDFObjectHandle dict = xobject.getDict();
        QPDFObjectHandle subtype = dict.getKey("/Subtype");
        if (subtype.isNameAndEquals("/Image")) {
            PlaceImage(xobject, dict);
        } else if (subtype.isNameAndEquals("/Form")) {
            DrawForm(xobject, dict);
        }
    }

    void PlaceImage(QPDFObjectHandle xobject, QPDFObjectHandle dict)
    {
        // The page's limit on paths serves for images too. Past it, an image is neither recorded
        // nor queued.
        if (m_content.images.size() >= static_cast<size_t>(kMaxPathsPerPage)) {
            return;
        }
        // Decoding it, or drawing it for OCR, would cost what it declares.
        if (pdfvault::IsUnsoundImage(xobject)) {
            ++m_objects.unsoundImages;
            return;
        }
        SourceImage image;
        image.box = PlacedBox();
        const QPDFObjGen id = xobject.getObjGen();
        image.objectNumber = id.getObj();
        image.generation = id.getGen();
        image.pixelWidth = static_cast<int32_t>(NumberOf(dict.getKey("/Width"), 0));
        image.pixelHeight = static_cast<int32_t>(NumberOf(dict.getKey("/Height"), 0));
        QPDFObjectHandle mask = dict.getKey("/ImageMask");
        image.isMask = mask.isBool() && mask.getBoolValue();
        if (m_pending != nullptr) {
            PendingImage pending;
            // Refers to the entry pushed at the end of this method, so nothing may be added to the
            // images in between.
            pending.index = m_content.images.size();
            // An image drawn again is not queued for decoding twice. If one object is placed as
            // images 0, 4 and 7, the entries for 4 and 7 just name 0 as the one to copy.
            auto seen = m_decoded.find(id);
            if (seen != m_decoded.end()) {
                pending.copyOf = seen->second;
            } else {
                pending.xobject = xobject;
                // The resources in force now are kept with the image, since a form may have
                // replaced the page's and they are restored once it ends.
                pending.resources = m_resources;
                m_decoded.emplace(id, pending.index);
            }
            m_pending->images.push_back(std::move(pending));
        }
        m_content.images.push_back(std::move(image));
    }

    // Draws a form as part of the page: it starts from the current graphics state, and whatever it
    // changes there is undone afterwards, as if between `q` and `Q`. What it paints stays in the
    // page's content.
    void DrawForm(QPDFObjectHandle xobject, QPDFObjectHandle dict)
    {
        const QPDFObjGen id = xobject.getObjGen();
        if (++m_formDraws > m_budget.formDraws) {
            m_objects.bounded = true;
            return;
        }
        // m_forms holds the forms being drawn at this moment, so its size is the nesting depth.
        if (m_forms.size() >= static_cast<size_t>(m_budget.formDepth)) {
            ++m_objects.nestingCut;
            return;
        }
        if (m_forms.count(id) != 0) {
            return; // a form that draws itself
        }
        m_forms.insert(id);
        const GraphicsState saved = m_state;
        // The form gets an empty stack, so a surplus `Q` inside it cannot pop the states its
        // caller saved.
        std::vector<GraphicsState> savedStack = std::move(m_stack);
        const QPDFObjectHandle savedResources = m_resources;
        const TextPosition savedPosition = m_position;
        std::vector<Subpath> savedPath = std::move(m_path);
        const size_t savedPoints = m_pathPoints;
        const bool savedClipNext = m_clipNext;
        m_stack.clear();
        // A moved-from vector is valid but its contents are unspecified, so it is cleared before
        // use.
        m_path.clear();
        m_pathPoints = 0;
        // The form's own matrix acts before the matrix in force where it is drawn. It has to be
        // set before the bounding box is placed, because PlacedBox maps through it.
        m_state.ctm = MatrixOf(dict.getKey("/Matrix")).Then(m_state.ctm);
        m_clipNext = false;
        // A form shows only what falls inside its bounding box; a box of no
        // area is taken for a careless one, not for a form that shows nothing.
        QPDFObjectHandle bbox = dict.getKey("/BBox");
        if (bbox.isArray() && bbox.getArrayNItems() == 4) {
            const double x0 = NumberOf(bbox.getArrayItem(0)), y0 = NumberOf(bbox.getArrayItem(1));
            const double x1 = NumberOf(bbox.getArrayItem(2)), y1 = NumberOf(bbox.getArrayItem(3));
            const Rect box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
            if (!box.Empty()) {
                NarrowClip(PlacedBox(box));
            }
        }
        QPDFObjectHandle resources = dict.getKey("/Resources");
        // A form without resources of its own goes on using those of the content that draws it.
        if (resources.isDictionary()) {
            m_resources = resources;
        }
        try {
            Parse(xobject);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            // A broken form draws what it parsed; the page goes on.
        }
        // Reached also after a swallowed error, so a broken form leaves its caller's state intact.
        // An out-of-memory error skips this and ends the whole pass.
        m_state = saved;
        m_stack = std::move(savedStack);
        m_resources = savedResources;
        m_position = savedPosition;
        m_path = std::move(savedPath);
        m_pathPoints = savedPoints;
        m_clipNext = savedClipNext;
        // Once drawn, the form may be drawn again; only a draw from within itself is refused.
        m_forms.erase(id);
    }

    // An inline image's entry as the XObject's entry would be written:
    // abbreviated keys and names spelt out.
    static std::string FullName(const std::string& name)
    {
        // Keys and values share one table, and a name it does not hold passes through with just
        // the slash added: both `W` and `Width` give `/Width`.
        static const std::map<std::string, std::string> names = {
            {"W", "Width"},
            {"H", "Height"},
            {"BPC", "BitsPerComponent"},
            {"CS", "ColorSpace"},
            {"F", "Filter"},
            {"DP", "DecodeParms"},
            {"IM", "ImageMask"},
            {"D", "Decode"},
            {"I", "Indexed"},
            {"G", "DeviceGray"},
            {"RGB", "DeviceRGB"},
            {"CMYK", "DeviceCMYK"},
            {"AHx", "ASCIIHexDecode"},
            {"A85", "ASCII85Decode"},
            {"LZW", "LZWDecode"},
            {"Fl", "FlateDecode"},
            {"RL", "RunLengthDecode"},
            {"CCF", "CCITTFaxDecode"},
            {"DCT", "DCTDecode"},
        };
        auto found = names.find(name);
        return "/" + (found == names.end() ? name : found->second);
    }

    // Rebuilds an operand as a qpdf object, arrays item by item, so the entries of an inline image
    // can be read like those of an image XObject.
    static QPDFObjectHandle ObjectOf(const Operand& value)
    {
        switch (value.kind) {
        case Operand::Kind::Number:
            // Written with up to six decimals and trailing zeros trimmed, so a whole number such
            // as 8 does not become 8.000000.
            return QPDFObjectHandle::newReal(value.number, 6, true);
        case Operand::Kind::Name:
            return QPDFObjectHandle::newName(FullName(value.text));
        case Operand::Kind::String:
            return QPDFObjectHandle::newString(value.text);
        case Operand::Kind::Array: {
            QPDFObjectHandle array = QPDFObjectHandle::newArray();
            // Bounded by itemCount and not by the size of `items`, as operands are reused from one
            // operator to the next.
            for (size_t i = 0; i < value.itemCount; ++i) {
                array.appendItem(ObjectOf(value.items[i]));
            }
            return array;
        }
        default:
            return QPDFObjectHandle::newBool(value.number == 1);
        }
    }

    // Records the image whose entries are still in the operand pool, with `data` as its raw bytes.
    // Its box is the unit square under the current matrix, as for an image XObject.
    void InlineImage(std::string_view data)
    {
        if (m_content.images.size() >= static_cast<size_t>(kMaxPathsPerPage)) {
            return;
        }
        SourceImage image;
        image.box = PlacedBox();
        QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
        // The entries come as key and value pairs. A last key without a value is left out, and so
        // is a pair whose first part is no name.
        for (size_t i = 0; i + 1 < m_count; i += 2) {
            if (m_ops[i].kind == Operand::Kind::Name) {
                const QPDFObjectHandle value = ObjectOf(m_ops[i + 1]);
                dict.replaceKey(FullName(m_ops[i].text), value);
            }
        }
        // poppler skips an inline image's data by the size it declares,
        // so the page's words are not read either.
        if (pdfvault::IsUnsoundImage(dict, static_cast<double>(data.size()))) {
            ++m_objects.unsoundImages;
            m_objects.bounded = true;
            return;
        }
        image.pixelWidth = static_cast<int32_t>(NumberOf(dict.getKey("/Width"), 0));
        image.pixelHeight = static_cast<int32_t>(NumberOf(dict.getKey("/Height"), 0));
        QPDFObjectHandle mask = dict.getKey("/ImageMask");
        image.isMask = mask.isBool() && mask.getBoolValue();
        // An image without data keeps its place and size on the page but is not queued, as there
        // is nothing to decode.
        if (m_pending != nullptr && !data.empty()) {
            // qpdf streams belong to a document, so the inline images get an empty one of their
            // own, made at the first need. It is held by `pending`, beside the streams that depend
            // on it, because they are used after this pass is gone.
            if (!m_pending->scratch) {
                m_pending->scratch = std::make_unique<QPDF>();
                m_pending->scratch->emptyPDF();
            }
            QPDFObjectHandle stream = QPDFObjectHandle::newStream(m_pending->scratch.get(), std::string(data));
            QPDFObjectHandle streamDict = stream.getDict();
            for (const std::string& key : dict.getKeys()) {
                streamDict.replaceKey(key, dict.getKey(key));
            }
            PendingImage pending;
            pending.index = m_content.images.size();
            pending.xobject = stream;
            pending.resources = m_resources;
            m_pending->images.push_back(std::move(pending));
        }
        m_content.images.push_back(std::move(image));
    }

    // Null when the image bytes are not wanted.
    PendingImages* m_pending;
    FontCache& m_fonts;
    PageContent& m_content;
    PageObjects& m_objects;
    QPDFObjectHandle m_resources;
    GraphicsState m_state;
    std::vector<GraphicsState> m_stack;
    std::vector<Subpath> m_path;
    // The points of the subpaths in m_path together, as booked by Room. It has to be reset
    // wherever the path is cleared.
    size_t m_pathPoints = 0;
    bool m_clipNext = false; // W or W* seen, the path not yet painted
    // The work bounds every walk of page content shares: forms that draw
    // each other many times over grow as a power of their depth.
    const pdfvault::ContentBudget& m_budget = pdfvault::PageContentBudget();
    // Initialised from m_budget, which must stay declared above it, since members are initialised
    // in the order of their declaration.
    int64_t m_operatorsLeft = m_budget.operators;
    int64_t m_formDraws = 0;
    std::vector<Operand> m_ops; // a pool: the first m_count are the operator's operands
    size_t m_count = 0;
    TextPosition m_position;
    std::set<QPDFObjGen> m_forms;
    // For each image object, the index of its first placement in the page's images, which later
    // placements copy.
    std::map<QPDFObjGen, size_t> m_decoded;
    std::map<const FontMetrics*, int32_t> m_fontIndex;
};

} // namespace

// Walks the page's content once and appends what it finds to `content` and `objects`; neither is
// cleared here, and what they already hold counts towards the limits. Resources may be inherited
// from a parent in the page tree, whereas /Contents belongs to the page itself. Starting from
// `frame.toPage` puts the recorded positions in page space.
void ReadPageContent(QPDFObjectHandle page, const PageFrame& frame, PendingImages* pending, FontCache& fonts,
                     PageContent& content, PageObjects& objects)
{
    ContentPass pass(pending, fonts, content, objects);
    pass.Run(page.getKey("/Contents"), Inherited(page, "/Resources"), frame.toPage);
}

} // namespace reflowcore::source
