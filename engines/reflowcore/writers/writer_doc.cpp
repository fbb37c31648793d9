// WriteDoc: the model as a Word 97-2003 binary document. The text of the
// main document is one piece of UTF-16 in the "WordDocument" stream, after
// the file information block; character and paragraph properties follow it
// in 512-byte pages, and the tables that locate them (style sheet, fonts,
// piece table, sections, document properties) make the "1Table" stream.
//
// Written: paragraphs with their styles (Normal, headings, the model's own),
// alignment, indents, spacing, tab stops, outline levels; character
// formatting; lists; tables (widths, vertical spans, borders, shading,
// header rows, tables nested in cells); sections with page size, margins,
// orientation and columns; footnotes; headers and footers; PNG and JPEG
// pictures, inline where they stand; links (as HYPERLINK fields), page
// number fields and bookmarks; the title, subject, author and keywords.
// Not written: shapes.
#include "engines/reflowcore/writers/cfb_writer.h"
#include "engines/reflowcore/writers/writer_doc_common.h"
#include "engines/reflowcore/writers/writer_fonts.h"
#include "engines/reflowcore/writers/writers.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>
#include <new>
#include <stdexcept>

namespace reflowcore {
namespace {

using docx::Twips;

using word::At;

void Put8(std::string& out, uint32_t value)
{
    out += char(value & 0xFF);
}
void Put16(std::string& out, uint32_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
void Set16(std::string& out, size_t at, uint32_t value)
{
    out[at] = char(value & 0xFF);
    out[at + 1] = char((value >> 8) & 0xFF);
}
void Set32(std::string& out, size_t at, uint32_t value)
{
    Set16(out, at, value & 0xFFFF);
    Set16(out, at + 2, value >> 16);
}

// Property modifiers: a two-byte code whose top bits give the operand's size.
struct Grpprl {
    std::string bytes;
    void U8(uint16_t sprm, uint32_t value) { Put16(bytes, sprm), Put8(bytes, value); }
    void U16(uint16_t sprm, uint32_t value) { Put16(bytes, sprm), Put16(bytes, value); }
    void U32(uint16_t sprm, uint32_t value) { Put16(bytes, sprm), Put32(bytes, value); }
};

namespace sprm {
constexpr uint16_t kCIstd = 0x4A30, kCFBold = 0x0835, kCFItalic = 0x0836, kCFStrike = 0x0837, kCFSmallCaps = 0x083A,
                   kCKul = 0x2A3E, kCHps = 0x4A43, kCRgFtc0 = 0x4A4F, kCRgFtc1 = 0x4A50, kCRgFtc2 = 0x4A51,
                   kCCv = 0x6870, kCIss = 0x2A48, kCFSpec = 0x0855, kCPicLocation = 0x6A03, kCHighlight = 0x2A0C,
                   kCDxaSpace = 0x8840;
constexpr uint16_t kPJc = 0x2403, kPDxaLeft = 0x840F, kPDxaRight = 0x840E, kPDxaLeft1 = 0x8411, kPDyaBefore = 0xA413,
                   kPDyaAfter = 0xA414, kPDyaLine = 0x6412, kPOutLvl = 0x2640, kPFKeepFollow = 0x2406,
                   kPFPageBreakBefore = 0x2407, kPFInTable = 0x2416, kPFTtp = 0x2417, kPChgTabsPapx = 0xC60D,
                   kPIlfo = 0x460B, kPIlvl = 0x260A, kPItap = 0x6649, kPFInnerTableCell = 0x244B, kPFInnerTtp = 0x244C;
constexpr uint16_t kTJc = 0x5400, kTDxaGapHalf = 0x9602, kTDyaRowHeight = 0x9407, kTTableHeader = 0x3404,
                   kTDefTable = 0xD608, kTDefTableShd = 0xD612;
constexpr uint16_t kSBkc = 0x3009, kSBOrientation = 0x301D, kSCcolumns = 0x500B, kSDxaColumns = 0x900C,
                   kSXaPage = 0xB01F, kSYaPage = 0xB020, kSDxaLeft = 0xB021, kSDxaRight = 0xB022, kSDyaTop = 0x9023,
                   kSDyaBottom = 0x9024, kSDyaHdrTop = 0xB017, kSDyaHdrBottom = 0xB018, kSFTitlePage = 0x300A;
} // namespace sprm

constexpr uint32_t kTextStart = 0x400; // the text follows the file information block
constexpr uint16_t kIstdNone = 0x0FFF;
constexpr uint16_t kIstdFirstUser = 15;
constexpr uint16_t kIstdDefaultFont = 10;
// Word takes rows of at most 63 cells; here fewer, so that a row's
// properties fit the page of paragraph properties that holds them.
constexpr size_t kMaxCellsPerRow = 20;
constexpr size_t kMaxShadedCells = 25;
// Tables in cells of tables, up to this depth; deeper ones are written as
// their paragraphs.
constexpr int kMaxTableDepth = 8;
// What a paragraph's properties may take so that they fit a page alone.
constexpr size_t kMaxRowProperties = 480;
constexpr size_t kPage = 512;
constexpr size_t kMaxLists = 2000;
// Field types, and the flags of a field's end (it has a result).
constexpr uint32_t kFieldPage = 33, kFieldNumPages = 26, kFieldHyperlink = 88, kFieldEnd = 0x80;

// A PLC: the positions, then one record per range.
std::string Plc(const std::vector<uint32_t>& positions, const std::string& records)
{
    std::string out;
    for (uint32_t cp : positions)
        Put32(out, cp);
    return out + records;
}

int64_t ClampTwips(double points, int64_t low, int64_t high)
{
    return std::clamp<int64_t>(Twips(points), low, high);
}

// The palette of highlights: index and colour.
constexpr uint32_t kHighlightPalette[][2] = {
    {1, 0x000000},  {2, 0xFF0000},  {3, 0xFFFF00},  {4, 0x00FF00},  {5, 0xFF00FF},  {6, 0x0000FF},
    {7, 0x00FFFF},  {8, 0xFFFFFF},  {9, 0x800000},  {10, 0x808000}, {11, 0x008000}, {12, 0x800080},
    {13, 0x000080}, {14, 0x008080}, {15, 0x808080}, {16, 0xC0C0C0},
};

uint32_t NearestHighlight(uint32_t colour)
{
    uint32_t best = 7;
    int bestDistance = 1 << 30;
    for (const auto& [index, value] : kHighlightPalette) {
        int distance = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = int((colour >> shift) & 0xFF) - int((value >> shift) & 0xFF);
            distance += d * d;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

uint32_t UnderlineCode(Underline underline)
{
    switch (underline) {
    case Underline::Single:
        return 1;
    case Underline::Double:
        return 3;
    case Underline::Dotted:
        return 4;
    case Underline::Dashed:
        return 7;
    case Underline::Wave:
        return 11;
    case Underline::None:
        break;
    }
    return 0;
}

int HeadingLevel(const Style& style)
{
    std::wstring name;
    for (wchar_t c : style.name)
        name += wchar_t(std::towlower(wint_t(c)));
    if (style.kind != StyleKind::Paragraph || name.size() != 9 || name.compare(0, 8, L"heading ") != 0)
        return 0;
    return name[8] >= L'1' && name[8] <= L'9' ? int(name[8] - L'0') : 0;
}

// One formatted stretch of the text and the paragraphs it makes.
struct CharacterRun {
    uint32_t end = 0; // character position just past it
    std::string grpprl;
};
struct ParagraphMark {
    uint32_t end = 0;
    uint16_t istd = 0;
    std::string grpprl;
};

class DocWriter {
public:
    DocWriter(const Document& document, const OptionStore& options)
        : m_document(document), m_context(document, options), m_footnoteReferenced(document.footnotes.size(), 0),
          m_openBookmark(document.bookmarks.size(), -1)
    {
    }

    EngineStatus Write(const std::wstring& path);

private:
    uint16_t Font(const std::wstring& name);
    void MapStyles();
    uint16_t ParagraphIstd(int32_t style) const;
    void CharacterProperties(Grpprl& out, const TextStyle& style, const TextStyle* base);
    void ParagraphProperties(Grpprl& out, const ParagraphFormat& format, const ParagraphFormat* base);
    std::string StyleSheet();
    std::string FontTable() const;
    size_t ListCount() const { return std::min(m_document.lists.size(), kMaxLists); }
    std::string ListDefinitions();
    static std::string ListOverrides(size_t lists);
    std::string Sepx(const Section& section);

    // `special`: the text is a mark the format gives meaning to.
    void Append(std::wstring_view text, const std::string& grpprl, bool special = false);
    uint32_t FootnoteDocument();
    uint32_t HeaderDocument(const std::vector<const Section*>& sections);
    void AppendMark(char16_t mark, uint16_t istd, std::string grpprl);
    // `depth`: 0 in the flow, 1 in a cell of a table, 2 in a table in a cell...
    void Blocks(const std::vector<BlockRef>& blocks, int depth);
    void Paragraph(int32_t index, int depth);
    static void CellProperties(Grpprl& out, int depth);
    bool Picture(int32_t image);
    void FieldMark(char16_t mark, uint32_t data);
    void BookmarkStart(int32_t bookmark);
    void BookmarkEnd(int32_t bookmark);
    // The bookmarks' names and the tables of their starts and ends.
    std::string BookmarkNames() const;
    std::string BookmarkStarts(uint32_t ccpText) const;
    std::string BookmarkEnds(uint32_t ccpText) const;
    std::string FieldTable(uint32_t start, uint32_t length) const;
    void Table(int32_t index, int depth);
    void Row(const reflowcore::Table& table, const TableRow& row, const word::TableGrid& grid,
             std::vector<int32_t>& spanBelow, int depth);

    const Document& m_document;
    docx::Context m_context;
    std::u16string m_text;
    std::vector<CharacterRun> m_runs;
    std::vector<ParagraphMark> m_paragraphs;
    std::vector<std::wstring> m_fonts;
    std::map<std::wstring, uint16_t> m_fontIndex;
    std::vector<int32_t> m_istdOf;  // per model style; -1 not in the style sheet
    std::vector<int32_t> m_modelOf; // per istd; -1 none
    int m_nesting = 0;
    bool m_inSubdocument = false;
    struct Reference {
        uint32_t cp = 0;
        int32_t note = -1;
    };
    std::vector<Reference> m_footnotes;
    std::vector<uint8_t> m_footnoteReferenced;
    std::vector<uint32_t> m_storyStarts;
    std::string m_data; // the pictures
    struct Mark {
        uint32_t cp = 0;
        uint32_t bytes = 0; // the field character and its flags or type
    };
    std::vector<Mark> m_fieldMarks;
    struct Range {
        int32_t bookmark = -1;
        uint32_t start = 0;
        uint32_t end = 0;
    };
    std::vector<Range> m_bookmarks;      // in the order they start
    std::vector<int32_t> m_openBookmark; // per model bookmark: its range, -1 none
    int m_lastParagraphDepth = -1;       // the depth of the last paragraph, while nothing else followed it
};

uint16_t DocWriter::Font(const std::wstring& name)
{
    std::wstring key = name.empty() ? std::wstring(L"Times New Roman") : name;
    if (key.size() > 64)
        key.resize(64);
    auto [at, added] = m_fontIndex.emplace(key, uint16_t(m_fonts.size()));
    if (added)
        m_fonts.push_back(key);
    return at->second;
}

void DocWriter::MapStyles()
{
    m_istdOf.assign(m_document.styles.size(), -1);
    m_modelOf.assign(kIstdFirstUser, -1);
    if (!m_document.styles.empty()) {
        m_istdOf[0] = 0;
        m_modelOf[0] = 0;
    }
    for (size_t s = 1; s < m_document.styles.size(); ++s) {
        const int level = HeadingLevel(m_document.styles[s]);
        if (level > 0 && m_modelOf[size_t(level)] < 0) {
            m_istdOf[s] = level;
            m_modelOf[size_t(level)] = int32_t(s);
        }
    }
    for (size_t s = 1; s < m_document.styles.size() && m_modelOf.size() < 4000; ++s) {
        const StyleKind kind = m_document.styles[s].kind;
        if (m_istdOf[s] >= 0 || (kind != StyleKind::Paragraph && kind != StyleKind::Character))
            continue;
        m_istdOf[s] = int32_t(m_modelOf.size());
        m_modelOf.push_back(int32_t(s));
    }
}

uint16_t DocWriter::ParagraphIstd(int32_t style) const
{
    const Style* found = m_context.StyleAt(style);
    if (found == nullptr || found->kind != StyleKind::Paragraph || m_istdOf[size_t(style)] < 0)
        return 0;
    return uint16_t(m_istdOf[size_t(style)]);
}

void DocWriter::CharacterProperties(Grpprl& out, const TextStyle& style, const TextStyle* base)
{
    auto differs = [&](auto member) { return base == nullptr || style.*member != base->*member; };
    if (differs(&TextStyle::font)) {
        const uint16_t font = Font(OfficeFontName(style));
        out.U16(sprm::kCRgFtc0, font);
        out.U16(sprm::kCRgFtc1, font);
        out.U16(sprm::kCRgFtc2, font);
    }
    if (differs(&TextStyle::size) && style.size > 0 && std::isfinite(style.size))
        out.U16(sprm::kCHps, uint32_t(std::clamp<int64_t>(std::llround(style.size * 2), 2, 3276)));
    if (base == nullptr || style.Bold() != base->Bold())
        out.U8(sprm::kCFBold, style.Bold() ? 1 : 0);
    if (differs(&TextStyle::italic))
        out.U8(sprm::kCFItalic, style.italic ? 1 : 0);
    if (differs(&TextStyle::underline))
        out.U8(sprm::kCKul, UnderlineCode(style.underline));
    if (differs(&TextStyle::strikeThrough))
        out.U8(sprm::kCFStrike, style.strikeThrough ? 1 : 0);
    if (differs(&TextStyle::smallCaps))
        out.U8(sprm::kCFSmallCaps, style.smallCaps ? 1 : 0);
    if (differs(&TextStyle::colour))
        out.U32(sprm::kCCv, style.colour == kNoColour ? 0xFF000000u : (style.colour & 0xFFFFFF));
    if (differs(&TextStyle::highlight))
        out.U8(sprm::kCHighlight, style.highlight == kNoColour ? 0 : NearestHighlight(style.highlight & 0xFFFFFF));
    const auto script = [](const TextStyle& s) {
        if (s.textRise == 0 || !std::isfinite(s.textRise) || std::abs(s.textRise) < s.size * 0.2)
            return 0u;
        return s.textRise > 0 ? 1u : 2u;
    };
    if (base == nullptr ? script(style) != 0 : script(style) != script(*base))
        out.U8(sprm::kCIss, script(style));
    if (differs(&TextStyle::charSpacing) && std::isfinite(style.charSpacing))
        out.U16(sprm::kCDxaSpace, uint32_t(int16_t(ClampTwips(style.charSpacing, -31680, 31680))));
}

void DocWriter::ParagraphProperties(Grpprl& out, const ParagraphFormat& format, const ParagraphFormat* base)
{
    auto differs = [&](auto member) { return base == nullptr || format.*member != base->*member; };
    if (differs(&ParagraphFormat::alignment))
        out.U8(sprm::kPJc, uint32_t(format.alignment));
    if (differs(&ParagraphFormat::leftIndent))
        out.U16(sprm::kPDxaLeft, uint32_t(int16_t(ClampTwips(format.leftIndent, -31680, 31680))));
    if (differs(&ParagraphFormat::rightIndent))
        out.U16(sprm::kPDxaRight, uint32_t(int16_t(ClampTwips(format.rightIndent, -31680, 31680))));
    if (differs(&ParagraphFormat::firstLineIndent))
        out.U16(sprm::kPDxaLeft1, uint32_t(int16_t(ClampTwips(format.firstLineIndent, -31680, 31680))));
    if (differs(&ParagraphFormat::spaceBefore))
        out.U16(sprm::kPDyaBefore, uint32_t(ClampTwips(format.spaceBefore, 0, 31680)));
    if (differs(&ParagraphFormat::spaceAfter))
        out.U16(sprm::kPDyaAfter, uint32_t(ClampTwips(format.spaceAfter, 0, 31680)));
    if (differs(&ParagraphFormat::lineSpacing) || differs(&ParagraphFormat::lineSpacingType)) {
        int32_t line = 240;
        uint32_t multiple = 1;
        if (format.lineSpacingType == LineSpacingType::Multiple) {
            if (format.lineSpacing > 0 && std::isfinite(format.lineSpacing))
                line = int32_t(std::clamp<int64_t>(std::llround(format.lineSpacing * 240), 24, 31680));
        } else {
            line = int32_t(ClampTwips(format.lineSpacing, 20, 31680));
            if (format.lineSpacingType == LineSpacingType::Exactly)
                line = -line;
            multiple = 0;
        }
        out.U32(sprm::kPDyaLine, uint32_t(uint16_t(int16_t(line))) | (multiple << 16));
    }
    if (differs(&ParagraphFormat::outlineLevel))
        out.U8(sprm::kPOutLvl,
               format.outlineLevel >= 1 && format.outlineLevel <= 9 ? uint32_t(format.outlineLevel - 1) : 9);
    if (differs(&ParagraphFormat::keepWithNext))
        out.U8(sprm::kPFKeepFollow, format.keepWithNext ? 1 : 0);
    if (differs(&ParagraphFormat::pageBreakBefore))
        out.U8(sprm::kPFPageBreakBefore, format.pageBreakBefore ? 1 : 0);
    if (differs(&ParagraphFormat::tabs) && !format.tabs.empty()) {
        const size_t count = std::min<size_t>(format.tabs.size(), 64);
        Put16(out.bytes, sprm::kPChgTabsPapx);
        Put8(out.bytes, uint32_t(2 + count * 3));
        Put8(out.bytes, 0); // none deleted
        Put8(out.bytes, uint32_t(count));
        for (size_t t = 0; t < count; ++t)
            Put16(out.bytes, uint32_t(int16_t(ClampTwips(format.tabs[t].position, 0, 31680))));
        for (size_t t = 0; t < count; ++t)
            Put8(out.bytes, uint32_t(format.tabs[t].alignment) | (uint32_t(format.tabs[t].leader) << 3));
    }
}

// Fixed places: 0 Normal, 1 to 9 the headings, 10 the default paragraph
// font; the model's other styles from 15 on.
std::string DocWriter::StyleSheet()
{
    static const TextStyle kWordText = [] {
        TextStyle text;
        text.size = 10;
        return text;
    }();
    static const ParagraphFormat kWordParagraph{};
    std::string out;
    Put16(out, 18);
    Put16(out, uint32_t(m_modelOf.size()));
    Put16(out, 10);   // the fixed part of each style's record
    Put16(out, 1);    // names written
    Put16(out, 0x5B); // built-in style identifiers known
    Put16(out, kIstdFirstUser);
    Put16(out, 0);
    Put16(out, 0), Put16(out, 0), Put16(out, 0);
    for (size_t istd = 0; istd < m_modelOf.size(); ++istd) {
        const Style* model = At(m_document.styles, m_modelOf[istd]);
        Style heading;
        if (model == nullptr && istd >= 1 && istd <= 9) {
            heading.name = L"Heading " + std::to_wstring(istd);
            heading.text = m_document.styles.empty() ? TextStyle{} : m_document.styles[0].text;
            heading.text.weight = 700;
            heading.text.size = std::max(heading.text.size, 16.0 - double(istd));
            heading.paragraph.outlineLevel = int32_t(istd);
            heading.paragraph.keepWithNext = true;
            heading.paragraph.spaceBefore = 12;
            heading.paragraph.spaceAfter = 3;
            model = &heading;
        }
        if (model == nullptr && istd == 0) {
            heading.name = L"Normal";
            model = &heading;
        }
        const bool defaultFont = istd == kIstdDefaultFont;
        if (model == nullptr && !defaultFont) {
            Put16(out, 0);
            continue;
        }
        const bool character = defaultFont || model->kind == StyleKind::Character;
        const std::wstring name = defaultFont ? std::wstring(L"Default Paragraph Font") : model->name;
        uint32_t sti = 0x0FFE;
        if (istd <= 9)
            sti = uint32_t(istd);
        else if (defaultFont)
            sti = 65;
        uint32_t base = istd == 0 ? kIstdNone : character ? kIstdDefaultFont : 0;
        if (!defaultFont && model->basedOn >= 0 && size_t(model->basedOn) < m_istdOf.size() &&
            m_istdOf[size_t(model->basedOn)] >= 0 && size_t(m_istdOf[size_t(model->basedOn)]) != istd &&
            m_document.styles[size_t(model->basedOn)].kind == model->kind)
            base = uint32_t(m_istdOf[size_t(model->basedOn)]);
        if (defaultFont)
            base = kIstdNone;
        std::string std;
        Put16(std, sti);
        Put16(std, (character ? 2u : 1u) | (base << 4));
        Put16(std, (character ? 1u : 2u) | ((character ? uint32_t(istd) : 0u) << 4));
        Put16(std, 0); // the record's size, set below
        Put16(std, 0);
        const std::wstring shortName = name.substr(0, 250);
        std::u16string utf16;
        for (wchar_t c : shortName)
            if (uint32_t(c) >= 0x20 && uint32_t(c) <= 0xFFFF && (uint32_t(c) < 0xD800 || uint32_t(c) > 0xDFFF))
                utf16 += char16_t(c);
        Put16(std, uint32_t(utf16.size()));
        for (char16_t c : utf16)
            Put16(std, c);
        Put16(std, 0);
        auto upx = [&std](const std::string& bytes) {
            Put16(std, uint32_t(bytes.size()));
            std += bytes;
            if (bytes.size() % 2 != 0)
                std += '\0';
        };
        if (!character) {
            Grpprl paragraph;
            ParagraphProperties(paragraph, model->paragraph, &kWordParagraph);
            std::string papx;
            Put16(papx, uint32_t(istd));
            upx(papx + paragraph.bytes);
        }
        Grpprl text;
        if (!defaultFont) {
            CharacterProperties(text, model->text, &kWordText);
            // Bold and italic are said either way, as the base may differ.
            if (!model->text.Bold())
                text.U8(sprm::kCFBold, 0);
            if (!model->text.italic)
                text.U8(sprm::kCFItalic, 0);
        }
        upx(text.bytes);
        Set16(std, 6, uint32_t(std.size()));
        Put16(out, uint32_t(std.size()));
        out += std;
    }
    return out;
}

std::string DocWriter::FontTable() const
{
    std::string out;
    Put16(out, uint32_t(m_fonts.size()));
    Put16(out, 0);
    for (const std::wstring& font : m_fonts) {
        std::u16string name;
        for (wchar_t c : font)
            if (uint32_t(c) >= 0x20 && uint32_t(c) <= 0xFFFF && (uint32_t(c) < 0xD800 || uint32_t(c) > 0xDFFF))
                name += char16_t(c);
        Put8(out, uint32_t(39 + 2 * (name.size() + 1)));
        Put8(out, 0x16); // variable pitch, TrueType, roman family
        Put16(out, 400);
        Put8(out, 0); // ANSI
        Put8(out, 0); // no alternative name
        out.append(10 + 24, '\0');
        for (char16_t c : name)
            Put16(out, c);
        Put16(out, 0);
    }
    return out;
}

// The lists: one definition of nine levels per list of the model (levels
// it lacks repeat its last one a step further in), then the levels one
// after another; each list is used through an override of its own.
std::string DocWriter::ListDefinitions()
{
    std::string out;
    Put16(out, uint32_t(ListCount()));
    for (size_t l = 0; l < ListCount(); ++l) {
        Put32(out, uint32_t(l + 1)); // list identifier
        Put32(out, 0);
        for (int level = 0; level < 9; ++level)
            Put16(out, kIstdNone);
        Put8(out, 0);
        Put8(out, 0);
    }
    for (size_t l = 0; l < ListCount(); ++l) {
        const List& list = m_document.lists[l];
        for (size_t level = 0; level < 9; ++level) {
            const ListLevel& model = word::LevelOf(list, int32_t(level));
            const double extra = level < list.levels.size() ? 0 : 18.0 * double(level + 1 - list.levels.size());
            std::u16string number;
            uint32_t placeholder = 0;
            auto text = [&number](const std::wstring& part) {
                for (wchar_t c : part)
                    if (uint32_t(c) >= 0x20 && uint32_t(c) <= 0xFFFF && (uint32_t(c) < 0xD800 || uint32_t(c) > 0xDFFF))
                        number += char16_t(c);
            };
            const uint32_t format = uint32_t(word::LevelNumberFormat(model.format));
            if (model.format == ListFormat::Bullet) {
                text(model.bullet.empty() ? std::wstring(L"\x2022") : model.bullet);
            } else {
                text(model.prefix.substr(0, 20));
                number += char16_t(level);
                placeholder = uint32_t(number.size());
                text(model.suffix.substr(0, 20));
            }
            Grpprl paragraph;
            paragraph.U16(sprm::kPDxaLeft, uint32_t(int16_t(ClampTwips(model.indent + extra, 0, 31680))));
            paragraph.U16(sprm::kPDxaLeft1, uint32_t(int16_t(-ClampTwips(model.hanging, 0, 31680))));
            Grpprl label;
            const uint16_t font = Font(OfficeFontName(model.labelStyle));
            label.U16(sprm::kCRgFtc0, font);
            label.U16(sprm::kCRgFtc1, font);
            label.U16(sprm::kCRgFtc2, font);
            Put32(out, uint32_t(std::clamp(model.start, 0, 32767)));
            Put8(out, format);
            Put8(out, 0);
            for (int n = 0; n < 9; ++n)
                Put8(out, n == 0 ? placeholder : 0);
            Put8(out, 0); // a tab after the label
            Put32(out, 0);
            Put32(out, 0);
            Put8(out, uint32_t(label.bytes.size()));
            Put8(out, uint32_t(paragraph.bytes.size()));
            Put8(out, 0);
            Put8(out, 0);
            out += paragraph.bytes;
            out += label.bytes;
            Put16(out, uint32_t(number.size()));
            for (char16_t c : number)
                Put16(out, c);
        }
    }
    return out;
}

std::string DocWriter::ListOverrides(size_t lists)
{
    std::string out;
    Put32(out, uint32_t(lists));
    for (size_t l = 0; l < lists; ++l) {
        Put32(out, uint32_t(l + 1));
        out.append(12, '\0');
    }
    for (size_t l = 0; l < lists; ++l)
        Put32(out, 0);
    return out;
}

std::string DocWriter::Sepx(const Section& section)
{
    Grpprl out;
    const auto page = [](double points) { return uint32_t(word::PageTwips(points)); };
    const auto margin = [](double points) { return uint32_t(word::MarginTwips(points)); };
    out.U8(sprm::kSBkc, 2);
    for (int32_t index : {section.header, section.footer})
        if (const HeaderFooter* part = At(m_document.headersFooters, index); part != nullptr && part->firstPageOnly) {
            out.U8(sprm::kSFTitlePage, 1);
            break;
        }
    out.U16(sprm::kSXaPage, page(section.pageWidth));
    out.U16(sprm::kSYaPage, page(section.pageHeight));
    out.U16(sprm::kSDxaLeft, margin(section.leftMargin));
    out.U16(sprm::kSDxaRight, margin(section.rightMargin));
    out.U16(sprm::kSDyaTop, margin(section.topMargin));
    out.U16(sprm::kSDyaBottom, margin(section.bottomMargin));
    out.U16(sprm::kSDyaHdrTop, margin(std::min(36.0, section.topMargin / 2)));
    out.U16(sprm::kSDyaHdrBottom, margin(std::min(36.0, section.bottomMargin / 2)));
    if (section.landscape || section.pageWidth > section.pageHeight)
        out.U8(sprm::kSBOrientation, 2);
    const int32_t columns = std::clamp(section.columns, 1, 45);
    if (columns > 1) {
        out.U16(sprm::kSCcolumns, uint32_t(columns - 1));
        out.U16(sprm::kSDxaColumns, uint32_t(ClampTwips(section.columnSpacing, 0, 31680)));
    }
    std::string sepx;
    Put16(sepx, uint32_t(out.bytes.size()));
    return sepx + out.bytes;
}

void DocWriter::Append(std::wstring_view text, const std::string& grpprl, bool special)
{
    const size_t before = m_text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        if (special) {
            m_text += char16_t(text[i]);
            continue;
        }
        const uint32_t c = uint32_t(text[i]);
        if (c == '\t') {
            m_text += u'\t';
        } else if (c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x2028) {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            m_text += char16_t(0x0B);
        } else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            continue;
        } else if (c > 0xFFFF) {
            m_text += char16_t(0xD800 + ((c - 0x10000) >> 10));
            m_text += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            m_text += char16_t(c);
        }
    }
    if (m_text.size() == before)
        return;
    if (!m_runs.empty() && m_runs.back().grpprl == grpprl)
        m_runs.back().end = uint32_t(m_text.size());
    else
        m_runs.push_back(CharacterRun{uint32_t(m_text.size()), grpprl});
}

void DocWriter::AppendMark(char16_t mark, uint16_t istd, std::string grpprl)
{
    m_text += mark;
    if (!m_runs.empty() && m_runs.back().grpprl.empty())
        m_runs.back().end = uint32_t(m_text.size());
    else
        m_runs.push_back(CharacterRun{uint32_t(m_text.size()), std::string()});
    m_paragraphs.push_back(ParagraphMark{uint32_t(m_text.size()), istd, std::move(grpprl)});
}

void DocWriter::Blocks(const std::vector<BlockRef>& blocks, int depth)
{
    const word::Nesting nesting(m_nesting);
    if (nesting.Deep())
        return;
    for (const BlockRef block : blocks) {
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (At(m_document.paragraphs, block.index) != nullptr)
                Paragraph(block.index, depth);
            break;
        case BlockKind::Table:
            if (At(m_document.tables, block.index) != nullptr && !m_context.tableWritten[size_t(block.index)]) {
                m_context.tableWritten[size_t(block.index)] = 1;
                Table(block.index, depth);
            }
            break;
        case BlockKind::TextBox:
            if (const TextBox* box = At(m_document.textBoxes, block.index))
                Blocks(box->content, depth);
            break;
        case BlockKind::Image:
            if (At(m_document.images, block.index) != nullptr && Picture(block.index)) {
                Grpprl papx;
                CellProperties(papx, depth);
                AppendMark(u'\r', 0, std::move(papx.bytes));
                m_lastParagraphDepth = depth;
            }
            break;
        case BlockKind::Shape:
            break;
        }
    }
}

void DocWriter::Paragraph(int32_t index, int depth)
{
    const reflowcore::Paragraph& paragraph = m_document.paragraphs[size_t(index)];
    const uint16_t istd = ParagraphIstd(paragraph.style);
    const TextStyle& baseText = m_context.BaseText(paragraph.style);
    ParagraphFormat format = paragraph.format;
    const List* list = size_t(paragraph.list) < ListCount() ? At(m_document.lists, paragraph.list) : nullptr;
    if (list != nullptr && !list->levels.empty()) {
        // Indents the paragraph shares with its style come from the list.
        const ParagraphFormat& base = m_context.BaseFormat(paragraph.style);
        if (format.leftIndent == base.leftIndent && format.firstLineIndent == base.firstLineIndent) {
            const ListLevel& level = word::LevelOf(*list, paragraph.listLevel);
            format.leftIndent = level.indent;
            format.firstLineIndent = -level.hanging;
        }
    }
    const std::vector<int32_t>& covering = m_context.paragraphBookmarks[size_t(index)];
    for (int32_t bookmark : covering)
        BookmarkStart(bookmark);
    if (list == nullptr && !paragraph.listLabel.empty()) {
        // A label that no list numbers (an item inside a table cell) is
        // text of the paragraph, as printed.
        Grpprl chpx;
        CharacterProperties(chpx, paragraph.runs.empty() ? baseText : paragraph.runs.front().style, &baseText);
        Append(paragraph.listLabel + L' ', chpx.bytes);
    }
    int32_t openLink = -1;
    bool linkOpen = false;
    for (const reflowcore::Run& run : paragraph.runs) {
        for (int32_t bookmark : run.bookmarkStarts)
            BookmarkStart(bookmark);
        if (run.hyperlink != openLink) {
            if (linkOpen)
                FieldMark(0x15, kFieldEnd);
            openLink = run.hyperlink;
            const std::wstring instruction = word::HyperlinkInstruction(m_document, run.hyperlink);
            linkOpen = !instruction.empty();
            if (linkOpen) {
                FieldMark(0x13, kFieldHyperlink);
                Append(L" " + instruction + L" ", std::string());
                FieldMark(0x14, 0);
            }
        }
        Grpprl chpx;
        const Style* characterStyle = m_context.StyleAt(run.characterStyle);
        if (characterStyle != nullptr && characterStyle->kind == StyleKind::Character &&
            m_istdOf[size_t(run.characterStyle)] >= 0)
            chpx.U16(sprm::kCIstd, uint32_t(m_istdOf[size_t(run.characterStyle)]));
        CharacterProperties(chpx, run.style, &baseText);
        if (At(m_document.footnotes, run.footnote) != nullptr) {
            const Footnote& note = m_document.footnotes[size_t(run.footnote)];
            if (std::abs(run.style.textRise) < run.style.size * 0.2)
                chpx.U8(sprm::kCIss, 1);
            if (!m_inSubdocument && !m_footnoteReferenced[size_t(run.footnote)]) {
                // The note's number, which the note's own text repeats.
                m_footnoteReferenced[size_t(run.footnote)] = 1;
                m_footnotes.push_back({uint32_t(m_text.size()), run.footnote});
                chpx.U8(sprm::kCFSpec, 1);
                Append(std::wstring(1, wchar_t(0x02)), chpx.bytes, true);
            } else {
                Append(note.mark.empty() ? run.text : note.mark, chpx.bytes);
            }
        } else if (At(m_document.images, run.inlineImage) != nullptr) {
            Picture(run.inlineImage);
        } else if (run.field != FieldKind::None) {
            const bool count = run.field == FieldKind::PageCount;
            FieldMark(0x13, count ? kFieldNumPages : kFieldPage);
            Append(count ? L" NUMPAGES " : L" PAGE ", std::string());
            FieldMark(0x14, 0);
            Append(run.text.empty() ? std::wstring_view(L"1") : std::wstring_view(run.text), chpx.bytes);
            FieldMark(0x15, kFieldEnd);
        } else {
            Append(run.text, chpx.bytes);
        }
        if (run.lineBreakAfter)
            Append(L"\n", chpx.bytes);
        for (int32_t bookmark : run.bookmarkEnds)
            BookmarkEnd(bookmark);
    }
    if (linkOpen)
        FieldMark(0x15, kFieldEnd);
    for (int32_t bookmark : covering)
        BookmarkEnd(bookmark);
    Grpprl papx;
    ParagraphProperties(papx, format, &m_context.BaseFormat(paragraph.style));
    CellProperties(papx, depth);
    if (list != nullptr && !list->levels.empty()) {
        // The level before the list: readers apply the list at the level set.
        papx.U8(sprm::kPIlvl, uint32_t(std::clamp(paragraph.listLevel, 0, 8)));
        papx.U16(sprm::kPIlfo, uint32_t(paragraph.list + 1));
    }
    AppendMark(u'\r', istd, std::move(papx.bytes));
    m_lastParagraphDepth = depth;
}

void DocWriter::CellProperties(Grpprl& out, int depth)
{
    if (depth > 0)
        out.U8(sprm::kPFInTable, 1);
    if (depth > 0)
        out.U32(sprm::kPItap, uint32_t(depth));
}

// A picture where it stands: its mark points to the picture's record in
// the "Data" stream, the picture's header and then the drawing that shows
// it, one picture frame whose image is the PNG or JPEG kept beside it.
bool DocWriter::Picture(int32_t index)
{
    const Image& image = m_document.images[size_t(index)];
    const bool png = image.format == "png";
    if ((!png && image.format != "jpeg" && image.format != "jpg") || image.data.empty() ||
        image.data.size() > 0x7FFFFFFF - m_data.size())
        return false;
    const auto [emuWidth, emuHeight] = docx::ShownSize(image);
    auto header = [](std::string& out, uint32_t version, uint32_t instance, uint32_t type, size_t length) {
        Put16(out, version | (instance << 4));
        Put16(out, type);
        Put32(out, uint32_t(length));
    };
    // The image record, with an identifier of its own (the bytes only need
    // to differ between pictures).
    std::string uid(16, '\0');
    for (size_t i = 0; i < image.data.size(); ++i)
        uid[i % 16] = char(uint8_t(uid[i % 16]) * 31 + image.data[i]);
    Set32(uid, 12, uint32_t(index));
    std::string blip;
    header(blip, 0, png ? 0x6E0 : 0x46A, png ? 0xF01E : 0xF01D, 17 + image.data.size());
    blip += uid;
    Put8(blip, 0xFF);
    blip.append(image.data.begin(), image.data.end());
    std::string store;
    header(store, 2, png ? 6 : 5, 0xF007, 36 + blip.size());
    Put8(store, png ? 6 : 5);
    Put8(store, png ? 6 : 5);
    store += uid;
    Put16(store, 0xFF);
    Put32(store, uint32_t(blip.size()));
    Put32(store, 1);
    Put32(store, 0);
    Put32(store, 0);
    store += blip;
    std::string shape;
    header(shape, 2, 75, 0xF00A, 8); // a picture frame
    Put32(shape, 1025 + uint32_t(index));
    Put32(shape, 0x0A00);
    header(shape, 3, 1, 0xF00B, 6);
    Put16(shape, 0x4104); // the image, by its place among the stored ones
    Put32(shape, 1);
    std::string art;
    header(art, 0xF, 0, 0xF004, shape.size());
    art += shape;
    art += store;

    const uint32_t at = uint32_t(m_data.size());
    Put32(m_data, uint32_t(68 + art.size()));
    Put16(m_data, 0x44);
    Put16(m_data, 0x64); // a drawing follows
    m_data.append(6 + 14, '\0');
    Put16(m_data, uint32_t(std::clamp<int64_t>(emuWidth / 635, 1, 31680)));
    Put16(m_data, uint32_t(std::clamp<int64_t>(emuHeight / 635, 1, 31680)));
    Put16(m_data, 1000);
    Put16(m_data, 1000);
    m_data.append(38 - 8 + 2, '\0');
    m_data += art;

    Grpprl mark;
    mark.U32(sprm::kCPicLocation, at);
    mark.U8(sprm::kCFSpec, 1);
    Append(std::wstring(1, wchar_t(0x01)), mark.bytes, true);
    return true;
}

void DocWriter::FieldMark(char16_t mark, uint32_t data)
{
    m_fieldMarks.push_back(Mark{uint32_t(m_text.size()), uint32_t(mark) | (data << 8)});
    Grpprl special;
    special.U8(sprm::kCFSpec, 1);
    Append(std::wstring(1, wchar_t(mark)), special.bytes, true);
}

// Bookmarks of the main document, each started and ended once.
void DocWriter::BookmarkStart(int32_t bookmark)
{
    if (m_inSubdocument || At(m_document.bookmarks, bookmark) == nullptr ||
        m_context.bookmarkState[size_t(bookmark)] != 0)
        return;
    m_context.bookmarkState[size_t(bookmark)] = 1;
    m_openBookmark[size_t(bookmark)] = int32_t(m_bookmarks.size());
    const uint32_t at = uint32_t(m_text.size());
    m_bookmarks.push_back(Range{bookmark, at, at});
}

void DocWriter::BookmarkEnd(int32_t bookmark)
{
    if (m_inSubdocument || At(m_document.bookmarks, bookmark) == nullptr ||
        m_context.bookmarkState[size_t(bookmark)] != 1)
        return;
    m_context.bookmarkState[size_t(bookmark)] = 2;
    m_bookmarks[size_t(m_openBookmark[size_t(bookmark)])].end = uint32_t(m_text.size());
}

std::string DocWriter::BookmarkNames() const
{
    std::string out;
    Put16(out, 0xFFFF); // names in UTF-16
    Put16(out, uint32_t(m_bookmarks.size()));
    Put16(out, 0);
    for (const Range& range : m_bookmarks) {
        const std::wstring name = word::BookmarkName(m_document.bookmarks[size_t(range.bookmark)].name);
        Put16(out, uint32_t(name.size()));
        for (wchar_t c : name)
            Put16(out, uint32_t(c));
    }
    return out;
}

// The ends are listed in order of position; each start names its end.
std::vector<size_t> EndOrder(const std::vector<uint32_t>& ends)
{
    std::vector<size_t> order(ends.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&ends](size_t a, size_t b) { return ends[a] < ends[b]; });
    return order;
}

std::string DocWriter::BookmarkStarts(uint32_t ccpText) const
{
    std::vector<uint32_t> starts;
    std::vector<uint32_t> ends;
    for (const Range& range : m_bookmarks) {
        starts.push_back(range.start);
        ends.push_back(range.end);
    }
    const std::vector<size_t> order = EndOrder(ends);
    std::vector<uint32_t> place(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        place[order[i]] = uint32_t(i);
    std::string records;
    for (uint32_t p : place) {
        Put16(records, p);
        Put16(records, 0);
    }
    starts.push_back(ccpText);
    return Plc(starts, records);
}

std::string DocWriter::BookmarkEnds(uint32_t ccpText) const
{
    std::vector<uint32_t> ends;
    for (const Range& range : m_bookmarks)
        ends.push_back(range.end);
    std::vector<uint32_t> sorted;
    for (size_t i : EndOrder(ends))
        sorted.push_back(ends[i]);
    sorted.push_back(ccpText);
    return Plc(sorted, std::string());
}

// The fields of one document part: where each of their marks stands in
// the part, then the part's end, then two bytes per mark.
std::string DocWriter::FieldTable(uint32_t start, uint32_t length) const
{
    std::vector<uint32_t> positions;
    std::string records;
    for (const Mark& mark : m_fieldMarks) {
        if (mark.cp < start || mark.cp >= start + length)
            continue;
        positions.push_back(mark.cp - start);
        Put16(records, mark.bytes);
    }
    if (positions.empty())
        return {};
    positions.push_back(length);
    return Plc(positions, records);
}

void DocWriter::Table(int32_t index, int depth)
{
    const reflowcore::Table& table = m_document.tables[size_t(index)];
    if (depth >= kMaxTableDepth) {
        // Deeper still: the table's paragraphs go on in the cell.
        for (const TableRow& row : table.rows)
            for (const TableCell& cell : row.cells)
                if (!cell.merged)
                    Blocks(cell.content, depth);
        return;
    }
    const word::TableGrid grid = word::GridOf(table);
    std::vector<int32_t> spanBelow;
    for (const TableRow& row : table.rows)
        Row(table, row, grid, spanBelow, depth + 1);
    m_lastParagraphDepth = -1;
}

// A row at `depth` (1 for a table in the flow): each cell's last paragraph
// ends the cell (with a cell mark at depth 1, as an inner cell deeper in),
// and a last mark ends the row and carries its properties.
void DocWriter::Row(const reflowcore::Table& table, const TableRow& row, const word::TableGrid& grid,
                    std::vector<int32_t>& spanBelow, int depth)
{
    const std::vector<word::GridCell> cells = word::RowCells(row, grid, kMaxCellsPerRow, spanBelow);
    const std::vector<int64_t>& edges = grid.edges;
    for (const word::GridCell& placed : cells) {
        m_lastParagraphDepth = -1;
        if (placed.cell != nullptr && !placed.cell->merged) {
            Blocks(placed.cell->content, depth);
            // The cells past the limit go on in the last one.
            if (placed.index + 1 == kMaxCellsPerRow)
                for (size_t rest = placed.index + 1; rest < row.cells.size(); ++rest)
                    if (!row.cells[rest].merged)
                        Blocks(row.cells[rest].content, depth);
        }
        if (m_lastParagraphDepth != depth) {
            Grpprl cell;
            CellProperties(cell, depth);
            AppendMark(u'\r', 0, std::move(cell.bytes));
        }
        if (depth == 1)
            m_text.back() = 0x07;
        else
            Put16(m_paragraphs.back().grpprl, sprm::kPFInnerTableCell), Put8(m_paragraphs.back().grpprl, 1);
    }

    Grpprl ttp;
    CellProperties(ttp, depth);
    if (depth == 1) {
        ttp.U8(sprm::kPFTtp, 1);
    } else {
        ttp.U8(sprm::kPFInnerTableCell, 1);
        ttp.U8(sprm::kPFInnerTtp, 1);
    }
    ttp.U16(sprm::kTDxaGapHalf, 108);
    if (table.alignment == Alignment::Center || table.alignment == Alignment::Right)
        ttp.U16(sprm::kTJc, table.alignment == Alignment::Center ? 1 : 2);
    if (row.height > 0)
        ttp.U16(sprm::kTDyaRowHeight, uint32_t(ClampTwips(row.height, 0, 31680)));
    if (row.header)
        ttp.U8(sprm::kTTableHeader, 1);
    const size_t n = cells.size();
    Put16(ttp.bytes, sprm::kTDefTable);
    Put16(ttp.bytes, uint32_t(1 + 2 * (n + 1) + 20 * n + 1));
    Put8(ttp.bytes, uint32_t(n));
    Put16(ttp.bytes, uint32_t(uint16_t(int16_t(edges[cells[0].first]))));
    for (const word::GridCell& cell : cells)
        Put16(ttp.bytes, uint32_t(uint16_t(int16_t(edges[cell.last]))));
    static const Border kRule{0.5, 0, 1};
    for (const word::GridCell& cell : cells) {
        uint32_t flags = 0x0600; // width in twips
        if (cell.cell != nullptr) {
            if (cell.cell->merged)
                flags |= 0x20;
            else if (cell.cell->rowSpan > 1)
                flags |= 0x60;
            if (cell.cell->verticalAlignment == VerticalAlignment::Center)
                flags |= 0x80;
            else if (cell.cell->verticalAlignment == VerticalAlignment::Bottom)
                flags |= 0x100;
        }
        Put16(ttp.bytes, flags);
        Put16(ttp.bytes, uint32_t(edges[cell.last] - edges[cell.first]));
        const Border* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        if (cell.cell != nullptr)
            sides[0] = &cell.cell->top, sides[1] = &cell.cell->left, sides[2] = &cell.cell->bottom,
            sides[3] = &cell.cell->right;
        for (const Border* side : sides) {
            const Border* border = grid.drawRules ? &kRule : side;
            if (border == nullptr || border->style == 0 || !(border->weight > 0)) {
                Put32(ttp.bytes, 0);
                continue;
            }
            Put8(ttp.bytes, uint32_t(std::clamp<int64_t>(std::llround(border->weight * 8), 2, 255)));
            Put8(ttp.bytes, border->style == 2 ? 3 : border->style == 3 ? 6 : border->style == 4 ? 7 : 1);
            Put8(ttp.bytes, border->colour == kNoColour ? 0 : NearestHighlight(border->colour & 0xFFFFFF));
            Put8(ttp.bytes, 0);
        }
    }
    bool anyFill = false;
    for (const word::GridCell& cell : cells)
        anyFill = anyFill || (cell.cell != nullptr && cell.cell->fill != kNoColour);
    // The fills of as many cells as the row's page of properties still holds.
    const size_t room = ttp.bytes.size() + 3 < kMaxRowProperties ? (kMaxRowProperties - ttp.bytes.size() - 3) / 10 : 0;
    if (anyFill && room > 0) {
        const size_t shaded = std::min({n, kMaxShadedCells, room});
        Put16(ttp.bytes, sprm::kTDefTableShd);
        Put8(ttp.bytes, uint32_t(shaded * 10));
        for (size_t k = 0; k < shaded; ++k) {
            const uint32_t fill = cells[k].cell != nullptr ? cells[k].cell->fill : kNoColour;
            Put32(ttp.bytes, 0xFF000000u);
            Put32(ttp.bytes, fill == kNoColour ? 0xFF000000u : (fill & 0xFFFFFF));
            Put16(ttp.bytes, 0);
        }
    }
    AppendMark(depth == 1 ? char16_t(0x07) : u'\r', 0, std::move(ttp.bytes));
}

// The notes' text after the main document, in the order of their marks,
// each opening with its number; a last paragraph mark closes the lot.
// Returns its length.
uint32_t DocWriter::FootnoteDocument()
{
    if (m_footnotes.empty())
        return 0;
    const uint32_t start = uint32_t(m_text.size());
    m_inSubdocument = true;
    for (Reference& reference : m_footnotes) {
        const uint32_t at = uint32_t(m_text.size());
        Grpprl number;
        number.U8(sprm::kCIss, 1);
        number.U8(sprm::kCFSpec, 1);
        Append(std::wstring(1, wchar_t(0x02)), number.bytes, true);
        Append(L" ", std::string());
        const size_t marks = m_paragraphs.size();
        Blocks(m_document.footnotes[size_t(reference.note)].content, 0);
        if (m_paragraphs.size() == marks || m_text.back() != u'\r')
            AppendMark(u'\r', 0, std::string());
        reference.note = int32_t(at - start); // from here on: where its text starts
    }
    AppendMark(u'\r', 0, std::string());
    m_inSubdocument = false;
    return uint32_t(m_text.size()) - start;
}

// Headers and footers after the notes: six stories of separators (left
// empty), then six per section (even and odd header, even and odd footer,
// first-page header and footer), each closed by a paragraph mark of its
// own. Returns its length and fills the stories' starts.
uint32_t DocWriter::HeaderDocument(const std::vector<const Section*>& sections)
{
    m_storyStarts.clear();
    bool any = false;
    for (const Section* section : sections)
        any = any || At(m_document.headersFooters, section->header) != nullptr ||
              At(m_document.headersFooters, section->footer) != nullptr;
    if (!any)
        return 0;
    const uint32_t start = uint32_t(m_text.size());
    m_inSubdocument = true;
    m_storyStarts.assign(6, 0);
    for (const Section* section : sections) {
        const HeaderFooter* header = At(m_document.headersFooters, section->header);
        const HeaderFooter* footer = At(m_document.headersFooters, section->footer);
        const HeaderFooter* stories[6] = {
            nullptr,
            header != nullptr && !header->firstPageOnly ? header : nullptr,
            nullptr,
            footer != nullptr && !footer->firstPageOnly ? footer : nullptr,
            header != nullptr && header->firstPageOnly ? header : nullptr,
            footer != nullptr && footer->firstPageOnly ? footer : nullptr,
        };
        for (const HeaderFooter* story : stories) {
            m_storyStarts.push_back(uint32_t(m_text.size()) - start);
            if (story == nullptr)
                continue;
            Blocks(story->content, 0);
            AppendMark(u'\r', 0, std::string());
        }
    }
    AppendMark(u'\r', 0, std::string());
    m_inSubdocument = false;
    return uint32_t(m_text.size()) - start;
}

// Pages of formatting in the main stream: a page holds the positions of
// the stretches it covers, then one entry per stretch (its first byte the
// offset of the properties, in words), and the properties packed from the
// page's end; its last byte counts the stretches. Returns the bin table:
// the positions each page starts at, the end, and the pages' numbers.
struct PageEntry {
    uint32_t end = 0;   // character position just past the stretch
    std::string stored; // the properties as the page holds them; empty for none
};

std::string FormattingPages(std::string& stream, const std::vector<PageEntry>& entries, size_t perEntry)
{
    std::vector<uint32_t> firsts;
    std::vector<uint32_t> pages;
    uint32_t start = 0;
    size_t e = 0;
    while (e < entries.size()) {
        size_t n = 0;
        size_t packed = 0;
        while (e + n < entries.size()) {
            const size_t size = (entries[e + n].stored.size() + 1) & ~size_t(1);
            if (4 * (n + 2) + perEntry * (n + 1) + packed + size + 2 > kPage)
                break;
            packed += size;
            ++n;
        }
        if (n == 0)
            throw std::length_error("properties too large for a page");
        std::string page(kPage, '\0');
        size_t top = kPage - 1;
        const uint32_t first = start;
        Set32(page, 0, kTextStart + 2 * first);
        for (size_t i = 0; i < n; ++i) {
            const PageEntry& entry = entries[e + i];
            Set32(page, 4 * (i + 1), kTextStart + 2 * entry.end);
            if (!entry.stored.empty()) {
                top = (top - entry.stored.size()) & ~size_t(1);
                std::copy(entry.stored.begin(), entry.stored.end(), page.begin() + std::ptrdiff_t(top));
                page[4 * (n + 1) + perEntry * i] = char(top / 2);
            }
            start = entry.end;
        }
        page[kPage - 1] = char(n);
        firsts.push_back(kTextStart + 2 * first);
        pages.push_back(uint32_t(stream.size() / kPage));
        stream += page;
        e += n;
    }
    std::string bins;
    for (uint32_t fc : firsts)
        Put32(bins, fc);
    Put32(bins, kTextStart + 2 * start);
    for (uint32_t pn : pages)
        Put32(bins, pn);
    return bins;
}

// The document properties: widow control, footnotes numbered from 1, a
// half-inch default tab; the rest as a new document has it.
std::string DocumentProperties()
{
    std::string dop(500, '\0');
    Set16(dop, 0, 0x0002);
    Set16(dop, 2, 1u << 2);
    Set16(dop, 10, 720);
    return dop;
}

// The title, subject, author and keywords as the summary property set
// readers look for beside the document: one section of UTF-16 strings.
std::string SummaryInformation(const Document& document)
{
    const std::pair<uint32_t, const std::wstring*> fields[] = {
        {2, &document.title}, {3, &document.subject}, {4, &document.author}, {5, &document.keywords}};
    std::vector<std::pair<uint32_t, std::string>> properties;
    std::string codePage;
    Put16(codePage, 0x0002); // a 16-bit integer
    Put16(codePage, 0);
    Put16(codePage, 1252);
    Put16(codePage, 0);
    properties.emplace_back(1, codePage);
    for (const auto& [id, text] : fields) {
        if (text->empty())
            continue;
        std::u16string units;
        for (wchar_t c : text->substr(0, 4096))
            if (uint32_t(c) >= 0x20 && uint32_t(c) <= 0xFFFF && (uint32_t(c) < 0xD800 || uint32_t(c) > 0xDFFF))
                units += char16_t(c);
        std::string value;
        Put16(value, 0x001F); // a UTF-16 string
        Put16(value, 0);
        Put32(value, uint32_t(units.size() + 1));
        for (char16_t c : units)
            Put16(value, c);
        Put16(value, 0);
        value.resize((value.size() + 3) & ~size_t(3), '\0');
        properties.emplace_back(id, std::move(value));
    }
    std::string section;
    Put32(section, 0); // its size, set below
    Put32(section, uint32_t(properties.size()));
    size_t offset = 8 + 8 * properties.size();
    for (const auto& [id, value] : properties) {
        Put32(section, id);
        Put32(section, uint32_t(offset));
        offset += value.size();
    }
    for (const auto& property : properties)
        section += property.second;
    Set32(section, 0, uint32_t(section.size()));
    static const uint8_t kSummaryFormat[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                               0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
    std::string out;
    Put16(out, 0xFFFE);
    Put16(out, 0);
    Put32(out, 0x00020006);
    out.append(16, '\0');
    Put32(out, 1);
    out.append(reinterpret_cast<const char*>(kSummaryFormat), 16);
    Put32(out, 48);
    return out + section;
}

EngineStatus DocWriter::Write(const std::wstring& path)
{
    Font(m_document.styles.empty() ? std::wstring(L"Times New Roman") : OfficeFontName(m_document.styles[0].text));
    MapStyles();
    Section loose;
    const std::vector<const Section*> sections = word::SectionsOf(m_document, loose);
    std::vector<uint32_t> sectionStarts;
    for (size_t s = 0; s < sections.size(); ++s) {
        sectionStarts.push_back(uint32_t(m_text.size()));
        Blocks(sections[s]->body, 0);
        // Each section ends in a paragraph: its mark ends the section
        // (the last one the document) and a table needs one after it.
        const bool endsInParagraph = !m_text.empty() && m_text.back() == u'\r';
        if (!endsInParagraph || uint32_t(m_text.size()) == sectionStarts.back())
            AppendMark(u'\r', 0, std::string());
        if (s + 1 < sections.size())
            m_text.back() = 0x0C;
    }
    for (size_t b = 0; b < m_context.bookmarkState.size(); ++b)
        BookmarkEnd(int32_t(b));
    const uint32_t ccpText = uint32_t(m_text.size());
    sectionStarts.push_back(ccpText);
    const std::vector<Reference> references = m_footnotes;
    const uint32_t ccpFtn = FootnoteDocument();
    const uint32_t ccpHdd = HeaderDocument(sections);
    const uint32_t ccpAll = uint32_t(m_text.size());

    std::string main(kTextStart, '\0');
    main.reserve(kTextStart + m_text.size() * 2 + (m_runs.size() + m_paragraphs.size()) * 40 + 4096);
    for (char16_t c : m_text)
        Put16(main, c);
    main.resize((main.size() + kPage - 1) / kPage * kPage, '\0');

    std::vector<PageEntry> entries;
    entries.reserve(m_runs.size());
    for (const CharacterRun& run : m_runs) {
        PageEntry entry{run.end, {}};
        if (!run.grpprl.empty()) {
            Put8(entry.stored, uint32_t(std::min<size_t>(run.grpprl.size(), 255)));
            entry.stored += run.grpprl.substr(0, 255);
        }
        entries.push_back(std::move(entry));
    }
    const std::string chpxBins = FormattingPages(main, entries, 1);
    entries.clear();
    for (const ParagraphMark& mark : m_paragraphs) {
        std::string body;
        Put16(body, mark.istd);
        body += mark.grpprl;
        PageEntry entry{mark.end, {}};
        if (body.size() % 2 == 1) {
            Put8(entry.stored, uint32_t((body.size() + 1) / 2));
        } else {
            Put8(entry.stored, 0);
            Put8(entry.stored, uint32_t(body.size() / 2));
        }
        entry.stored += body;
        entries.push_back(std::move(entry));
    }
    const std::string papxBins = FormattingPages(main, entries, 13);
    std::string seds;
    for (const Section* section : sections) {
        Put16(seds, 0);
        Put32(seds, uint32_t(main.size()));
        Put16(seds, 0);
        Put32(seds, 0xFFFFFFFFu);
        main += Sepx(*section);
        if (main.size() % 2 != 0)
            main += '\0';
    }

    // The table stream, each structure's place and size noted for the FIB.
    std::string table;
    std::map<int, std::pair<uint32_t, uint32_t>> located; // FIB pair index -> (fc, lcb)
    auto add = [&](std::initializer_list<int> pairs, const std::string& bytes) {
        for (int pair : pairs)
            located[pair] = {uint32_t(table.size()), uint32_t(bytes.size())};
        table += bytes;
    };
    add({0, 1}, StyleSheet());
    if (ccpFtn > 0) {
        std::vector<uint32_t> marks;
        std::vector<uint32_t> starts;
        std::string numbered;
        for (size_t n = 0; n < references.size(); ++n) {
            marks.push_back(references[n].cp);
            starts.push_back(uint32_t(m_footnotes[n].note));
            Put16(numbered, 1);
        }
        marks.push_back(ccpText);
        starts.push_back(ccpFtn - 1);
        starts.push_back(ccpFtn);
        add({2}, Plc(marks, numbered));
        add({3}, Plc(starts, std::string()));
    }
    if (ccpHdd > 0) {
        std::vector<uint32_t> starts = m_storyStarts;
        starts.push_back(ccpHdd - 1);
        starts.push_back(ccpHdd);
        add({11}, Plc(starts, std::string()));
    }
    add({6}, Plc(sectionStarts, seds));
    add({12}, chpxBins);
    add({13}, papxBins);
    if (ListCount() > 0) {
        // The levels follow the definitions, outside their size.
        const std::string definitions = ListDefinitions();
        located[73] = {uint32_t(table.size()), uint32_t(2 + 28 * ListCount())};
        table += definitions;
        add({74}, ListOverrides(ListCount()));
    }
    const std::pair<int, std::string> fieldTables[] = {
        {16, FieldTable(0, ccpText)}, {17, FieldTable(ccpText + ccpFtn, ccpHdd)}, {18, FieldTable(ccpText, ccpFtn)}};
    for (const auto& [pair, bytes] : fieldTables)
        if (!bytes.empty())
            add({pair}, bytes);
    if (!m_bookmarks.empty()) {
        add({21}, BookmarkNames());
        add({22}, BookmarkStarts(ccpText));
        add({23}, BookmarkEnds(ccpText));
    }
    add({15}, FontTable());
    add({31}, DocumentProperties());
    std::string clx;
    Put8(clx, 0x02);
    Put32(clx, 16);
    Put32(clx, 0);
    Put32(clx, ccpAll);
    Put16(clx, 0);
    Put32(clx, kTextStart); // UTF-16, not compressed
    Put16(clx, 0);
    add({33}, clx);

    // The file information block.
    std::string fib;
    Put16(fib, 0xA5EC);
    Put16(fib, 0x00C1);
    Put16(fib, 0);
    Put16(fib, 0x0409);
    Put16(fib, 0);
    Put16(fib, m_data.empty() ? 0x1200 : 0x1208); // the 1Table stream; extended characters; pictures
    Put16(fib, 0x00BF);
    Put32(fib, 0);
    Put8(fib, 0);
    Put8(fib, 0);
    Put16(fib, 0);
    Put16(fib, 0);
    Put32(fib, 0);
    Put32(fib, 0);
    Put16(fib, 14);
    fib.append(28, '\0');
    Put16(fib, 22);
    const size_t longs = fib.size();
    fib.append(88, '\0');
    Set32(fib, longs, uint32_t(main.size()));
    Set32(fib, longs + 12, ccpText);
    Set32(fib, longs + 16, ccpFtn);
    Set32(fib, longs + 20, ccpHdd);
    Put16(fib, 93);
    const size_t pairs = fib.size();
    fib.append(93 * 8, '\0');
    for (const auto& [pair, place] : located) {
        Set32(fib, pairs + size_t(pair) * 8, place.first);
        Set32(fib, pairs + size_t(pair) * 8 + 4, place.second);
    }
    Put16(fib, 0);
    std::copy(fib.begin(), fib.end(), main.begin());

    CompoundFileWriter file;
    file.AddStream(L"WordDocument", std::move(main));
    file.AddStream(L"1Table", std::move(table));
    if (!m_data.empty())
        file.AddStream(L"Data", std::move(m_data));
    if (!m_document.title.empty() || !m_document.subject.empty() || !m_document.author.empty() ||
        !m_document.keywords.empty())
        file.AddStream(std::wstring(1, L'') + L"SummaryInformation", SummaryInformation(m_document));
    return file.WriteTo(path);
}

} // namespace

EngineStatus WriteDoc(const Document& document, const std::wstring& path, const OptionStore& options)
{
    if (path.empty())
        return EngineStatusCode::IOError;
    try {
        DocWriter writer(document, options);
        return writer.Write(path);
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    } catch (const std::exception&) {
        return EngineStatusCode::Fail;
    }
}

} // namespace reflowcore
