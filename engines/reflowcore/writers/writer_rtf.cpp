// WriteRtf: the model as one RTF document, written in one pass. The body
// is written first, since it decides which fonts and colours the tables at
// the top of the file list; the file is then put together around it.
//
// Every paragraph restates its formatting after \pard\plain and every run
// after the paragraph's defaults, as readers differ in what they take from
// a style sheet. Floating pictures are written inline where they stand,
// and text boxes as the paragraphs they hold; shapes are left out.
#include "engines/reflowcore/writers/writer_rtf.h"
#include "engines/reflowcore/writers/writer_fonts.h"

#include "engines/reflowcore/writers/writer_doc_common.h"
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <stdexcept>

namespace reflowcore {

void AppendRtfText(std::string& out, std::wstring_view text)
{
    out.reserve(out.size() + text.size());
    auto unicode = [&out](uint32_t unit, uint32_t original) {
        const int32_t value = unit > 0x7FFF ? int32_t(unit) - 0x10000 : int32_t(unit);
        out += "\\u";
        out += std::to_string(value);
        // Latin-1 letters have the same code in the file's code page.
        if (original >= 0xA0 && original <= 0xFF) {
            static const char hex[] = "0123456789abcdef";
            out += "\\'";
            out += hex[original >> 4];
            out += hex[original & 0xF];
        } else {
            out += '?';
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t c = uint32_t(text[i]);
        switch (c) {
        case '\\':
            out += "\\\\";
            continue;
        case '{':
            out += "\\{";
            continue;
        case '}':
            out += "\\}";
            continue;
        case '\t':
            out += "\\tab ";
            continue;
        case '\r':
            // A CR LF pair is one break: "a\r\nb" becomes "a\line b". The index steps over the LF
            // so that its own case does not add a second \line.
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            out += "\\line ";
            continue;
        case '\n':
        case '\v':
        case 0x2028:
            out += "\\line ";
            continue;
        case '\f':
            out += "\\page ";
            continue;
        case 0x00A0:
            out += "\\~";
            continue;
        case 0x00AD:
            out += "\\-";
            continue;
        case 0x2011:
            out += "\\_";
            continue;
        default:
            break;
        }
        if (c >= 0x20 && c < 0x7F)
            out += char(c);
        else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            continue;
        else if (c > 0xFFFF) {
            unicode(0xD800 + ((c - 0x10000) >> 10), c);
            unicode(0xDC00 + ((c - 0x10000) & 0x3FF), c);
        } else {
            unicode(c, c);
        }
    }
}

namespace {

using docx::Twips;

using word::At;

// Appends a control with its number and no delimiter after it. The next thing written must
// therefore be a backslash, a brace or a space; a digit would change the number. Callers add the
// space themselves once text follows.
void Word(std::string& out, const char* control, int64_t value)
{
    out += control;
    out += std::to_string(value);
}

// A name in a table of the header (fonts, styles), where ';' ends it.
void AppendName(std::string& out, std::wstring_view name)
{
    // A ';' inside the name would end the entry early and turn the remainder into stray table
    // content, so it becomes a ','.
    std::wstring kept(name);
    std::replace(kept.begin(), kept.end(), L';', L',');
    AppendRtfText(out, kept);
}

// The page size and margins, for the document or for one section.
void PageControls(std::string& out, const Section& section, bool ofSection)
{
    // The first row holds the document-wide controls, the second their section counterparts. Both
    // rows keep the order width, height, left, right, top, bottom, which the margins array below
    // relies on.
    static const char* const kNames[2][6] = {
        {"\\paperw", "\\paperh", "\\margl", "\\margr", "\\margt", "\\margb"},
        {"\\pgwsxn", "\\pghsxn", "\\marglsxn", "\\margrsxn", "\\margtsxn", "\\margbsxn"},
    };
    const char* const* names = kNames[ofSection ? 1 : 0];
    Word(out, names[0], word::PageTwips(section.pageWidth));
    Word(out, names[1], word::PageTwips(section.pageHeight));
    const double margins[4] = {section.leftMargin, section.rightMargin, section.topMargin, section.bottomMargin};
    for (int m = 0; m < 4; ++m)
        Word(out, names[2 + m], word::MarginTwips(margins[m]));
}

// Word rejects rows of more cells than this.
constexpr size_t kMaxCellsPerRow = 63;

// How the last paragraph of some blocks ends: as any other, or as the end
// of a table cell (of the depth the blocks are at).
enum class Ending { Paragraph, Cell };

size_t Utf16Length(std::wstring_view text)
{
    size_t length = 0;
    for (wchar_t c : text)
        length += uint32_t(c) > 0xFFFF ? 2 : 1;
    return length;
}

// Serves one call of Write: the output, the tables and the flags for what has been written are
// filled as it goes and not reset. It keeps a reference to the document, which has to outlive it.
// Fonts and colours get their numbers when first asked for, so the tables in the header can be
// written only after everything that refers to them.
class RtfWriter {
public:
    RtfWriter(const Document& document, const OptionStore& options)
        : m_document(document), m_context(document, options), m_footnoteWritten(document.footnotes.size(), 0)
    {
    }

    std::string Write();

private:
    int32_t Font(const std::wstring& name);
    int32_t Colour(uint32_t colour);
    void CharacterProperties(std::string& out, const TextStyle& style);
    void ParagraphProperties(std::string& out, const ParagraphFormat& format);
    std::string StyleSheet();
    std::string ListTables();
    std::string Info() const;
    void SectionProperties(const Section& section);
    void HeaderFooter(const char* destination, int32_t index);

    void Blocks(const std::vector<BlockRef>& blocks, int depth, Ending ending);
    void BlocksInline(const std::vector<BlockRef>& blocks, int depth);
    void StartParagraph(int depth);
    void FlushEnding();
    void Paragraph(int32_t index, int depth, const Footnote* note);
    void Runs(const reflowcore::Paragraph& paragraph);
    void Run(const reflowcore::Run& run);
    void RunText(const reflowcore::Run& run, std::wstring_view text);
    bool OpenHyperlink(int32_t hyperlink);
    void Footnote(const reflowcore::Run& run);
    void BookmarkStart(int32_t bookmark);
    void BookmarkEnd(int32_t bookmark);
    void Picture(int32_t image);
    void Table(int32_t index, int depth);

    const Document& m_document;
    docx::Context m_context;
    // One flag per footnote of the document, set before its content is written, so that a note
    // reached again from inside itself stops at its mark.
    std::vector<uint8_t> m_footnoteWritten;
    std::string m_out;
    // Font names in the order of their \fN numbers, with the map from a name back to its number.
    // The two grow together in Font.
    std::vector<std::wstring> m_fonts;
    std::map<std::wstring, int32_t> m_fontIndex;
    // Colours in the order of the colour table, with the map to their numbers. The numbers start
    // at 1, so the colour at position 0 here is number 2 minus 1 in the file.
    std::vector<uint32_t> m_colours;
    std::map<uint32_t, int32_t> m_colourIndex;
    // The paragraph written last, whose end mark waits for what follows.
    bool m_pending = false;
    // Depth counter lent to word::Nesting in BlocksInline, which runs for table cells, text boxes,
    // footnotes and headers alike, so one count spans them all.
    int m_nesting = 0;
};

// Returns the \fN number of a name and adds the name on first use. Numbers start at 0 and the
// header says \deff0, so the first name asked for becomes the document's default font. An empty
// name counts as Times New Roman and shares its entry.
int32_t RtfWriter::Font(const std::wstring& name)
{
    const std::wstring& key = name.empty() ? std::wstring(L"Times New Roman") : name;
    auto [at, added] = m_fontIndex.emplace(key, int32_t(m_fonts.size()));
    if (added)
        m_fonts.push_back(key);
    return at->second;
}

// Returns the colour table number, adding the colour on first use. The table opens with an empty
// entry 0, the automatic colour, hence the + 1: the first colour gets 1, the next new one 2, and a
// repeat gets its earlier number. The bits above the lower 24 are masked off so that they cannot
// make duplicates.
int32_t RtfWriter::Colour(uint32_t colour)
{
    colour &= 0xFFFFFF;
    auto [at, added] = m_colourIndex.emplace(colour, int32_t(m_colours.size() + 1));
    if (added)
        m_colours.push_back(colour);
    return at->second;
}

// Writes what differs from the state after \plain, apart from the font, which is always named.
// Nothing here switches a property off, so callers must start from \plain or a fresh group;
// otherwise bold or a colour from earlier text would carry on. The output goes to a parameter
// because the style sheet and the body both use it.
void RtfWriter::CharacterProperties(std::string& out, const TextStyle& style)
{
    Word(out, "\\f", Font(OfficeFontName(style)));
    // \fs counts half points: 10.5 points is \fs21. A size that is zero, negative or not finite is
    // left out, which leaves the reader's default size.
    if (style.size > 0 && std::isfinite(style.size))
        Word(out, "\\fs", std::clamp<int64_t>(std::llround(style.size * 2), 2, 3276));
    if (style.Bold())
        out += "\\b";
    if (style.italic)
        out += "\\i";
    switch (style.underline) {
    case Underline::Single:
        out += "\\ul";
        break;
    case Underline::Double:
        out += "\\uldb";
        break;
    case Underline::Dotted:
        out += "\\uld";
        break;
    case Underline::Dashed:
        out += "\\uldash";
        break;
    case Underline::Wave:
        out += "\\ulwave";
        break;
    case Underline::None:
        break;
    }
    // Written after the underline kind and only with one, since a colour alone has nothing to
    // apply to.
    if (style.underline != Underline::None && style.underlineColour != kNoColour)
        Word(out, "\\ulc", Colour(style.underlineColour));
    if (style.strikeThrough)
        out += "\\strike";
    if (style.smallCaps)
        out += "\\scaps";
    // Black is not written, so black text keeps the automatic colour that \plain has set and takes
    // up no entry in the colour table.
    if (style.colour != kNoColour && (style.colour & 0xFFFFFF) != 0)
        Word(out, "\\cf", Colour(style.colour));
    if (style.highlight != kNoColour)
        Word(out, "\\highlight", Colour(style.highlight));
    if (style.textRise != 0 && std::isfinite(style.textRise)) {
        // A fifth of the size or more is a superscript or subscript, as the
        // Word writer reads it; smaller shifts keep their position.
        const bool script = std::abs(style.textRise) >= style.size * 0.2;
        const int64_t halfPoints = std::clamp<int64_t>(std::llround(std::abs(style.textRise) * 2), 0, 3276);
        if (script)
            out += style.textRise > 0 ? "\\super" : "\\sub";
        else if (halfPoints > 0)
            Word(out, style.textRise > 0 ? "\\up" : "\\dn", halfPoints);
    }
    if (style.charSpacing != 0 && std::isfinite(style.charSpacing))
        Word(out, "\\expndtw", std::clamp<int64_t>(Twips(style.charSpacing), -31680, 31680));
    if (style.textScale != 100 && style.textScale > 0)
        Word(out, "\\charscalex", std::clamp(style.textScale, 1, 600));
    if (style.rightToLeft)
        out += "\\rtlch";
}

// Writes paragraph formatting on top of \pard, so zero indents and spacings can be left out. It is
// shared by the style sheet and the body. Measures are in twips, a twentieth of a point, clamped
// to 31680, which is 22 inches.
void RtfWriter::ParagraphProperties(std::string& out, const ParagraphFormat& format)
{
    switch (format.alignment) {
    case Alignment::Center:
        out += "\\qc";
        break;
    case Alignment::Right:
        out += "\\qr";
        break;
    case Alignment::Justify:
        out += "\\qj";
        break;
    case Alignment::Left:
        out += "\\ql";
        break;
    }
    // Unlike the spacings, indents may be negative: a hanging first line is a negative \fi, and a
    // paragraph may reach into the margin.
    const auto indent = [](double points) { return std::clamp<int64_t>(Twips(points), -31680, 31680); };
    if (format.leftIndent != 0)
        Word(out, "\\li", indent(format.leftIndent));
    if (format.rightIndent != 0)
        Word(out, "\\ri", indent(format.rightIndent));
    if (format.firstLineIndent != 0)
        Word(out, "\\fi", indent(format.firstLineIndent));
    if (format.spaceBefore > 0)
        Word(out, "\\sb", std::clamp<int64_t>(Twips(format.spaceBefore), 0, 31680));
    if (format.spaceAfter > 0)
        Word(out, "\\sa", std::clamp<int64_t>(Twips(format.spaceAfter), 0, 31680));
    if (format.lineSpacingType == LineSpacingType::Multiple) {
        // With \slmult1 the number is in 240ths of a single line, so 1.5 lines is \sl360. Single
        // spacing is what \pard leaves, and a factor of zero or less is treated the same way. The
        // comma joins both writes under the one condition.
        if (format.lineSpacing != 1 && format.lineSpacing > 0)
            Word(out, "\\sl", std::clamp<int64_t>(std::llround(format.lineSpacing * 240), 24, 31680)),
                out += "\\slmult1";
    } else {
        // Here the sign carries the rule: exactly 14 points is \sl-280, while 280 lets the line
        // grow. The lower bound of 20 keeps the value off 0, which would mean automatic spacing.
        const int64_t points = std::clamp<int64_t>(Twips(format.lineSpacing), 20, 31680);
        Word(out, "\\sl", format.lineSpacingType == LineSpacingType::Exactly ? -points : points);
        out += "\\slmult0";
    }
    // The model counts levels from 1 and RTF from 0, so level 1 is \outlinelevel0. Values outside
    // 1 to 9 mean body text and write nothing.
    if (format.outlineLevel >= 1 && format.outlineLevel <= 9)
        Word(out, "\\outlinelevel", format.outlineLevel - 1);
    if (format.keepWithNext)
        out += "\\keepn";
    if (format.pageBreakBefore)
        out += "\\pagebb";
    if (format.rightToLeft)
        out += "\\rtlpar";
    // Alignment and leader controls apply to the \tx that comes after them, so the position has to
    // be written last for each stop. A left tab without a leader is \tx alone.
    for (const TabStop& tab : format.tabs) {
        switch (tab.alignment) {
        case TabAlignment::Center:
            out += "\\tqc";
            break;
        case TabAlignment::Right:
            out += "\\tqr";
            break;
        case TabAlignment::Decimal:
            out += "\\tqdec";
            break;
        case TabAlignment::Left:
            break;
        }
        switch (tab.leader) {
        case TabLeader::Dots:
            out += "\\tldot";
            break;
        case TabLeader::Hyphens:
            out += "\\tlhyph";
            break;
        case TabLeader::Underline:
            out += "\\tlul";
            break;
        case TabLeader::None:
            break;
        }
        Word(out, "\\tx", std::clamp<int64_t>(Twips(tab.position), 0, 31680));
    }
}

// Styles are numbered by their place in the document's list, the same number that Paragraph and
// RunText write after \s and \cs. Styles of other kinds are skipped but keep their number, so the
// numbers may have gaps. It calls Font and Colour and must therefore run before the header tables
// are put together.
std::string RtfWriter::StyleSheet()
{
    std::string out = "{\\stylesheet";
    for (size_t s = 0; s < m_document.styles.size(); ++s) {
        const Style& style = m_document.styles[s];
        const bool character = style.kind == StyleKind::Character;
        if (style.kind != StyleKind::Paragraph && !character)
            continue;
        out += '{';
        // Character styles are marked as an optional destination with \* and as \additive, so they
        // add to the paragraph's formatting. They carry no paragraph properties.
        if (character)
            Word(out, "\\*\\cs", int64_t(s)), out += "\\additive";
        else
            Word(out, "\\s", int64_t(s)), ParagraphProperties(out, style.paragraph);
        CharacterProperties(out, style.text);
        const Style* base = At(m_document.styles, style.basedOn);
        // A style based on itself, on one of another kind or on an index outside the list is
        // written without a base. A base of a kind left out above would point at an entry that is
        // not there.
        if (base != nullptr && size_t(style.basedOn) != s && base->kind == style.kind)
            Word(out, "\\sbasedon", style.basedOn);
        if (!character)
            out += "\\snext0";
        out += ' ';
        AppendName(out, style.name.empty() ? std::wstring(L"Style ") + std::to_wstring(s) : style.name);
        out += ";}\n";
    }
    out += "}\n";
    return out;
}

// Each list has nine levels, as readers expect; levels the model lacks
// repeat its last one a step further in.
std::string RtfWriter::ListTables()
{
    if (m_document.lists.empty())
        return {};
    std::string out = "{\\*\\listtable";
    for (size_t l = 0; l < m_document.lists.size(); ++l) {
        const List& list = m_document.lists[l];
        Word(out, "{\\list\\listtemplateid", int64_t(l + 1));
        // For a list with three levels, the fourth repeats the third with 18 points more indent
        // (18 * (3 + 1 - 3)) and the fifth with 36.
        for (int32_t level = 0; level < 9; ++level) {
            const ListLevel& model = word::LevelOf(list, level);
            const double extra =
                size_t(level) < list.levels.size() ? 0 : 18.0 * double(size_t(level) + 1 - list.levels.size());
            // The format is given twice because newer readers take \levelnfcn and older ones
            // \levelnfc.
            const int32_t format = word::LevelNumberFormat(model.format);
            Word(out, "{\\listlevel\\levelnfc", format);
            Word(out, "\\levelnfcn", format);
            out += "\\leveljc0\\leveljcn0\\levelfollow0";
            Word(out, "\\levelstartat", std::clamp(model.start, 0, 32767));
            // \leveltext is a counted string: its first byte is the length, and a byte holding the
            // level's index stands for the number. With prefix "(" and suffix ")" on level 0 the
            // text is (\'00), the length 3 and the position 2, giving \leveltext\'03(\'00); and
            // \levelnumbers\'02;. The counts are in UTF-16 units, not in bytes of the escaped
            // text.
            std::string text;
            size_t length = 0;
            size_t position = 0;
            if (model.format == ListFormat::Bullet) {
                const std::wstring bullet = model.bullet.empty() ? std::wstring(L"\x2022") : model.bullet;
                AppendRtfText(text, bullet);
                length = Utf16Length(bullet);
            } else {
                AppendRtfText(text, model.prefix);
                char placeholder[8];
                std::snprintf(placeholder, sizeof placeholder, "\\'%02x", unsigned(level));
                text += placeholder;
                AppendRtfText(text, model.suffix);
                position = Utf16Length(model.prefix) + 1;
                length = position + Utf16Length(model.suffix);
            }
            char counted[8];
            // The count is a single byte with two hex digits, so it stops at 255; a third digit
            // would be read as label text.
            std::snprintf(counted, sizeof counted, "\\'%02x", unsigned(std::min<size_t>(length, 255)));
            out += "{\\leveltext";
            out += counted;
            out += text;
            out += ";}{\\levelnumbers";
            // A bullet has no number placeholder. Its position stays 0 and \levelnumbers is left
            // empty.
            if (position > 0) {
                std::snprintf(counted, sizeof counted, "\\'%02x", unsigned(std::min<size_t>(position, 255)));
                out += counted;
            }
            out += ";}";
            Word(out, "\\f", Font(OfficeFontName(model.labelStyle)));
            const int64_t left = std::clamp<int64_t>(Twips(model.indent + extra), 0, 31680);
            const int64_t hanging = std::clamp<int64_t>(Twips(model.hanging), 0, 31680);
            // The label starts at left minus hanging and the text at left. With an indent of 36
            // points and a hanging of 18, that is \fi-360 and \li720.
            Word(out, "\\fi", -hanging);
            Word(out, "\\li", left);
            Word(out, "\\lin", left);
            out += "}";
        }
        Word(out, "{\\listname ;}\\listid", int64_t(l + 1));
        out += "}\n";
    }
    out += "}\n{\\*\\listoverridetable";
    // Paragraphs refer to an override, not to the list itself. There is one for each list with the
    // same number, index + 1, and it changes nothing, so \ls in Paragraph can use paragraph.list +
    // 1 directly.
    for (size_t l = 0; l < m_document.lists.size(); ++l) {
        Word(out, "{\\listoverride\\listid", int64_t(l + 1));
        Word(out, "\\listoverridecount0\\ls", int64_t(l + 1));
        out += '}';
    }
    out += "}\n";
    return out;
}

std::string RtfWriter::Info() const
{
    const std::pair<const char*, const std::wstring*> fields[] = {
        {"title", &m_document.title},
        {"subject", &m_document.subject},
        {"author", &m_document.author},
        {"keywords", &m_document.keywords},
    };
    std::string out = "{\\info";
    // The first item of each pair is the RTF destination name as well, so it has to be spelled as
    // RTF knows it. Empty fields leave no group behind.
    for (const auto& [name, value] : fields) {
        if (value->empty())
            continue;
        out += "{\\";
        out += name;
        out += ' ';
        AppendRtfText(out, *value);
        out += '}';
    }
    out += "}\n";
    return out;
}

// Starts with \sectd, because a section otherwise takes over the properties of the one before. The
// header and footer groups follow the properties and must come before the section's body.
void RtfWriter::SectionProperties(const Section& section)
{
    const auto margin = word::MarginTwips;
    m_out += "\\sectd\\sbkpage";
    PageControls(m_out, section, true);
    // The header sits halfway into the margin but at most 36 points from the edge: a top margin of
    // 72 gives 36, one of 50 gives 25. The footer follows the same rule at the bottom.
    Word(m_out, "\\headery", margin(std::min(36.0, section.topMargin / 2)));
    Word(m_out, "\\footery", margin(std::min(36.0, section.bottomMargin / 2)));
    if (section.landscape || section.pageWidth > section.pageHeight)
        m_out += "\\lndscpsxn";
    const int32_t columns = std::clamp(section.columns, 1, 45);
    if (columns > 1) {
        Word(m_out, "\\cols", columns);
        Word(m_out, "\\colsx", std::max<int64_t>(0, Twips(section.columnSpacing)));
        // Separate widths are used only if there is one for each column; otherwise \cols and
        // \colsx leave the reader to make equal columns. \colno counts from 1, and the last column
        // has no space to its right.
        if (section.columnWidths.size() == size_t(columns)) {
            for (int32_t c = 0; c < columns; ++c) {
                Word(m_out, "\\colno", c + 1);
                Word(m_out, "\\colw", std::clamp<int64_t>(Twips(section.columnWidths[size_t(c)]), 20, 31680));
                if (c + 1 < columns)
                    Word(m_out, "\\colsr", std::max<int64_t>(0, Twips(section.columnSpacing)));
            }
        }
    }
    // Readers show headerf and footerf only in a section with \titlepg, so it is set as soon as
    // either part is meant for the first page alone.
    bool titlePage = false;
    for (int32_t index : {section.header, section.footer})
        if (const reflowcore::HeaderFooter* part = At(m_document.headersFooters, index))
            titlePage = titlePage || part->firstPageOnly;
    if (titlePage)
        m_out += "\\titlepg";
    m_out += '\n';
    const reflowcore::HeaderFooter* header = At(m_document.headersFooters, section.header);
    const reflowcore::HeaderFooter* footer = At(m_document.headersFooters, section.footer);
    if (header != nullptr)
        HeaderFooter(header->firstPageOnly ? "headerf" : "header", section.header);
    if (footer != nullptr)
        HeaderFooter(footer->firstPageOnly ? "footerf" : "footer", section.footer);
}

// The index is used unchecked; SectionProperties has already looked it up. Blocks resets
// m_pending, which does no harm here since this runs before the section's own body.
void RtfWriter::HeaderFooter(const char* destination, int32_t index)
{
    m_out += "{\\";
    m_out += destination;
    m_out += ' ';
    Blocks(m_document.headersFooters[size_t(index)].content, 0, Ending::Paragraph);
    m_out += "}\n";
}

// \pard and \plain clear what the paragraph before has set. Inside a table \intbl and \itap must
// be restated, because \pard clears them too and the text would drop out of its cell. Depth 0 is
// text outside tables, 1 the outermost table.
void RtfWriter::StartParagraph(int depth)
{
    m_out += "\\pard\\plain";
    if (depth > 0) {
        m_out += "\\intbl";
        Word(m_out, "\\itap", depth);
    }
}

// Ends the previous paragraph once it is known that something follows it. The end mark waits
// because the last paragraph of a cell ends in \cell: a \par before that would show as an empty
// line at the bottom of the cell.
void RtfWriter::FlushEnding()
{
    if (m_pending)
        m_out += "\\par\n";
    m_pending = false;
}

// Writes a self-contained list of blocks and ends it. A cell with the paragraphs A and B comes out
// as A \par B \cell, the body as A \par B \par. It clears m_pending on entry and exit, so it must
// not be called while an outer paragraph still waits for its end; BlocksInline is for that case.
void RtfWriter::Blocks(const std::vector<BlockRef>& blocks, int depth, Ending ending)
{
    m_pending = false;
    BlocksInline(blocks, depth);
    if (ending == Ending::Cell) {
        // An empty cell, or one that ends in a nested table, has no open paragraph for the cell
        // mark to end, so one is started for it at the cell's own depth.
        if (!m_pending)
            StartParagraph(depth);
        m_out += depth > 1 ? "\\nestcell\n" : "\\cell\n";
    } else if (ending == Ending::Paragraph && m_pending) {
        m_out += "\\par\n";
    }
    m_pending = false;
}

// Writes blocks into the current flow and keeps m_pending as the caller left it, so the content of
// a text box continues between its neighbours. The last paragraph is left open for the caller to
// end.
void RtfWriter::BlocksInline(const std::vector<BlockRef>& blocks, int depth)
{
    const word::Nesting nesting(m_nesting);
    // Containers can refer back to themselves. A text box has no written flag as tables do, so
    // this depth limit is what stops one that contains itself.
    if (nesting.Deep())
        return;
    for (const BlockRef block : blocks) {
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (At(m_document.paragraphs, block.index) != nullptr) {
                FlushEnding();
                Paragraph(block.index, depth, nullptr);
                m_pending = true;
            }
            break;
        case BlockKind::Table:
            // A table is skipped when its index is out of range, it is nested too deep, already
            // written or without rows. The check comes before FlushEnding, so a skipped table
            // leaves no trace in the flow.
            if (At(m_document.tables, block.index) != nullptr && depth < kMaxNesting &&
                !m_context.tableWritten[size_t(block.index)] && !m_document.tables[size_t(block.index)].rows.empty()) {
                // Marked before its cells are written, so a cell that refers back to this table
                // does not enter it again.
                m_context.tableWritten[size_t(block.index)] = 1;
                FlushEnding();
                Table(block.index, depth + 1);
                // The row end has closed the last paragraph already; a waiting \par here would add
                // an empty one after the table.
                m_pending = false;
            }
            break;
        case BlockKind::Image:
            if (At(m_document.images, block.index) != nullptr) {
                FlushEnding();
                StartParagraph(depth);
                m_out += ' ';
                Picture(block.index);
                m_pending = true;
            }
            break;
        case BlockKind::TextBox:
            // Its text goes on in the flow.
            if (const TextBox* box = At(m_document.textBoxes, block.index))
                BlocksInline(box->content, depth);
            break;
        case BlockKind::Shape:
            break;
        }
    }
}

// Writes one paragraph without its end mark; the caller sets m_pending or closes the group. The
// index must be valid. The note is given for the first paragraph of a footnote, which then begins
// with the note's mark.
void RtfWriter::Paragraph(int32_t index, int depth, const reflowcore::Footnote* note)
{
    const reflowcore::Paragraph& paragraph = m_document.paragraphs[size_t(index)];
    StartParagraph(depth);
    const Style* style = m_context.StyleAt(paragraph.style);
    if (style != nullptr && style->kind == StyleKind::Paragraph)
        Word(m_out, "\\s", paragraph.style);
    ParagraphFormat format = paragraph.format;
    const List* list = At(m_document.lists, paragraph.list);
    if (list != nullptr) {
        Word(m_out, "\\ls", paragraph.list + 1);
        Word(m_out, "\\ilvl", std::clamp(paragraph.listLevel, 0, 8));
        // Indents the paragraph shares with its style come from the list.
        const ParagraphFormat& base = m_context.BaseFormat(paragraph.style);
        // Indents that differ from the style's were set on the paragraph itself and stay.
        // Otherwise those of the list level are written out: an indent of 36 with a hanging of 18
        // gives \li720 and \fi-360.
        if (!list->levels.empty() && format.leftIndent == base.leftIndent &&
            format.firstLineIndent == base.firstLineIndent) {
            const ListLevel& level = word::LevelOf(*list, paragraph.listLevel);
            format.leftIndent = level.indent;
            format.firstLineIndent = -level.hanging;
        }
    }
    ParagraphProperties(m_out, format);
    const TextStyle& base = m_context.BaseText(paragraph.style);
    m_out += ' ';
    if (list != nullptr && !paragraph.listLabel.empty()) {
        // The label as printed, for readers that do not number lists.
        m_out += "{\\listtext\\pard\\plain";
        // Readers that number lists skip the \listtext group and build the label from the list
        // tables, so the label does not appear twice.
        CharacterProperties(m_out, list->levels.empty() ? base : word::LevelOf(*list, paragraph.listLevel).labelStyle);
        m_out += ' ';
        AppendRtfText(m_out, paragraph.listLabel);
        m_out += "\\tab}";
    } else if (!paragraph.listLabel.empty()) {
        // A label that no list numbers (an item inside a table cell) is
        // text of the paragraph, as printed.
        reflowcore::Run label;
        label.text = paragraph.listLabel + L' ';
        // The label takes the look of the text it stands before; without runs it keeps the default
        // style.
        if (!paragraph.runs.empty())
            label.style = paragraph.runs.front().style;
        RunText(label, label.text);
    }
    // Bookmarks that cover the paragraph enclose its runs. The state kept for each bookmark lets
    // just the first start and the first end after it through, so calling these again for the same
    // bookmark is harmless.
    const std::vector<int32_t>& covering = m_context.paragraphBookmarks[size_t(index)];
    for (int32_t bookmark : covering)
        BookmarkStart(bookmark);
    if (note != nullptr) {
        m_out += '{';
        CharacterProperties(m_out, base);
        m_out += "\\super ";
        // A mark of digits alone, or none, becomes \chftn and the reader numbers the note.
        // Something like "*" or "3a" is written as text. Footnote makes the same choice for the
        // mark in the body, and the two must agree.
        if (note->mark.empty() ||
            std::all_of(note->mark.begin(), note->mark.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            m_out += "\\chftn";
        else
            AppendRtfText(m_out, note->mark);
        m_out += "} ";
    }
    Runs(paragraph);
    for (int32_t bookmark : covering)
        BookmarkEnd(bookmark);
}

// Neighbouring runs with the same hyperlink share one field. With links -1, 4, 4, 7 a field opens
// before the second run, closes and reopens before the fourth, and closes at the end. openLink is
// remembered even if no field was opened, so an unusable link is not tried again for the next run.
void RtfWriter::Runs(const reflowcore::Paragraph& paragraph)
{
    int32_t openLink = -1;
    bool linkOpen = false;
    for (const reflowcore::Run& run : paragraph.runs) {
        if (run.hyperlink != openLink) {
            if (linkOpen)
                m_out += "}}}";
            openLink = run.hyperlink;
            linkOpen = OpenHyperlink(run.hyperlink);
        }
        for (int32_t bookmark : run.bookmarkStarts)
            BookmarkStart(bookmark);
        Run(run);
        for (int32_t bookmark : run.bookmarkEnds)
            BookmarkEnd(bookmark);
    }
    if (linkOpen)
        m_out += "}}}";
}

// On true, three groups are left open (the field, its result and an inner one), which the caller
// must close with "}}}". A link without an instruction returns false and writes nothing, so its
// text stays as plain text.
bool RtfWriter::OpenHyperlink(int32_t index)
{
    const std::wstring instruction = word::HyperlinkInstruction(m_document, index);
    if (instruction.empty())
        return false;
    m_out += "{\\field{\\*\\fldinst{";
    AppendRtfText(m_out, instruction);
    m_out += "}}{\\fldrslt{";
    return true;
}

// A bookmark's state goes from 0 (not begun) to 1 (open) to 2 (closed) and not back, so its name
// is written for one start and one end at most. Indexes outside the list are ignored.
void RtfWriter::BookmarkStart(int32_t bookmark)
{
    const Bookmark* mark = At(m_document.bookmarks, bookmark);
    if (mark == nullptr || m_context.bookmarkState[size_t(bookmark)] != 0)
        return;
    m_context.bookmarkState[size_t(bookmark)] = 1;
    m_out += "{\\*\\bkmkstart ";
    AppendRtfText(m_out, word::BookmarkName(mark->name));
    m_out += '}';
}

void RtfWriter::BookmarkEnd(int32_t bookmark)
{
    if (At(m_document.bookmarks, bookmark) == nullptr || m_context.bookmarkState[size_t(bookmark)] != 1)
        return;
    m_context.bookmarkState[size_t(bookmark)] = 2;
    m_out += "{\\*\\bkmkend ";
    // The name must pass through the same BookmarkName as at the start, since readers pair the two
    // marks by name.
    AppendRtfText(m_out, word::BookmarkName(m_document.bookmarks[size_t(bookmark)].name));
    m_out += '}';
}

// The first match decides: an image, then a footnote, then a field, then text. A run with a valid
// image or footnote index therefore does not write its own text.
void RtfWriter::Run(const reflowcore::Run& run)
{
    if (At(m_document.images, run.inlineImage) != nullptr) {
        Picture(run.inlineImage);
        return;
    }
    if (At(m_document.footnotes, run.footnote) != nullptr) {
        Footnote(run);
        return;
    }
    if (run.field != FieldKind::None) {
        // Field kinds other than PageCount are written as PAGE. RunText supplies the braced
        // result, so just the result and field groups remain to be closed. The "1" is what a
        // reader shows until it updates the field.
        m_out += run.field == FieldKind::PageCount ? "{\\field{\\*\\fldinst{ NUMPAGES }}{\\fldrslt"
                                                   : "{\\field{\\*\\fldinst{ PAGE }}{\\fldrslt";
        RunText(run, run.text.empty() ? std::wstring_view(L"1") : std::wstring_view(run.text));
        m_out += "}}";
        return;
    }
    // A run without text still matters if it carries a line break.
    if (run.text.empty() && !run.lineBreakAfter)
        return;
    RunText(run, run.text);
}

// The group keeps the run's properties from reaching the next run, which is what allows
// CharacterProperties to write no "off" controls. The text is passed separately because a field
// may show "1" in place of its empty text.
void RtfWriter::RunText(const reflowcore::Run& run, std::wstring_view text)
{
    m_out += '{';
    const Style* style = m_context.StyleAt(run.characterStyle);
    if (style != nullptr && style->kind == StyleKind::Character)
        Word(m_out, "\\cs", run.characterStyle);
    CharacterProperties(m_out, run.style);
    m_out += ' ';
    AppendRtfText(m_out, text);
    if (run.lineBreakAfter)
        m_out += "\\line ";
    m_out += '}';
}

// Writes the mark in the body and, inside the same group, the note itself. It is called in the
// middle of a paragraph, so it must leave the state of the surrounding flow as it was.
void RtfWriter::Footnote(const reflowcore::Run& run)
{
    const reflowcore::Footnote& note = m_document.footnotes[size_t(run.footnote)];
    const bool custom = !note.mark.empty() && !std::all_of(note.mark.begin(), note.mark.end(),
                                                           [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    m_out += '{';
    CharacterProperties(m_out, run.style);
    m_out += "\\super ";
    if (custom)
        AppendRtfText(m_out, note.mark);
    else
        m_out += "\\chftn";
    // A note is written once, at its first mark: a note that refers to
    // itself, or a second mark, gets the mark alone.
    if (m_footnoteWritten[size_t(run.footnote)]) {
        m_out += '}';
        return;
    }
    m_footnoteWritten[size_t(run.footnote)] = 1;
    m_out += "{\\footnote";
    // m_pending speaks about the surrounding flow, while the blocks of the note use it for their
    // own paragraphs. Without restoring it, the outer text could gain or lose a \par.
    const bool savedPending = m_pending;
    std::vector<BlockRef> rest = note.content;
    // The mark belongs at the start of the note's first paragraph. If the note begins with
    // something else, such as a table, or is empty, the mark gets a paragraph of its own. The
    // content is copied so that the first block can be taken off without touching the document.
    const bool leading = !rest.empty() && rest.front().kind == BlockKind::Paragraph &&
                         At(m_document.paragraphs, rest.front().index) != nullptr;
    if (leading) {
        Paragraph(rest.front().index, 0, &note);
        rest.erase(rest.begin());
    } else {
        StartParagraph(0);
        m_out += "{\\super ";
        if (custom)
            AppendRtfText(m_out, note.mark);
        else
            m_out += "\\chftn";
        m_out += '}';
    }
    // The first paragraph is still open, so the next block has to end it first. BlocksInline is
    // used since Blocks would clear this flag. The last paragraph gets no \par; the closing brace
    // ends the note.
    m_pending = true;
    BlocksInline(rest, 0);
    m_pending = savedPending;
    m_out += "}}";
}

void RtfWriter::Picture(int32_t index)
{
    const Image& image = m_document.images[size_t(index)];
    const bool png = image.format == "png";
    const bool jpeg = image.format == "jpeg" || image.format == "jpg";
    // PNG and JPEG data can be embedded as it stands; images of other formats, or without data,
    // write nothing.
    if ((!png && !jpeg) || image.data.empty())
        return;
    const auto [emuWidth, emuHeight] = docx::ShownSize(image);
    constexpr int64_t kEmuPerTwip = 635;
    // There are 914400 EMU and 1440 twips to an inch, hence 635 EMU per twip. A picture one inch
    // wide gets \picwgoal1440. The minimum of 1 keeps a tiny picture from getting a size of zero.
    const int64_t goalWidth = std::max<int64_t>(1, emuWidth / kEmuPerTwip);
    const int64_t goalHeight = std::max<int64_t>(1, emuHeight / kEmuPerTwip);
    m_out += png ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
    // If the pixel size is not known it is worked out at 96 pixels per inch, 15 twips each: 1440
    // twips give 96 pixels.
    Word(m_out, "\\picw", image.pixelWidth > 0 ? image.pixelWidth : std::max<int64_t>(1, goalWidth / 15));
    Word(m_out, "\\pich", image.pixelHeight > 0 ? image.pixelHeight : std::max<int64_t>(1, goalHeight / 15));
    Word(m_out, "\\picwgoal", goalWidth);
    Word(m_out, "\\pichgoal", goalHeight);
    m_out += '\n';
    static const char hex[] = "0123456789abcdef";
    // Two digits per byte and a line break after every 64 bytes, reserved up front because
    // pictures can be large. Readers ignore the breaks within the data.
    m_out.reserve(m_out.size() + image.data.size() * 2 + image.data.size() / 64 + 2);
    for (size_t i = 0; i < image.data.size(); ++i) {
        m_out += hex[image.data[i] >> 4];
        m_out += hex[image.data[i] & 0xF];
        if (i % 64 == 63)
            m_out += '\n';
    }
    m_out += '}';
}

// An outer table writes the row definition, then its cells, then \row. A nested one writes its
// cells first and the definition after them, in \nesttableprops. In both, the number of \cellx in
// the definition must equal the number of cell marks, so contents gets one entry for each \cellx.
void RtfWriter::Table(int32_t index, int depth)
{
    const reflowcore::Table& table = m_document.tables[size_t(index)];
    const word::TableGrid grid = word::GridOf(table);
    // A table found from its rules shows them even when no cell says how.
    const Border ruled{0.5, 0, 1};

    // Kept outside the row loop because RowCells carries it from one row to the next; the rows
    // have to be taken in order.
    std::vector<int32_t> spanBelow;
    // contents holds pointers into the table, to none and to joined, so these must stay unchanged
    // until the cells of the row are written. One joined list is enough, as just the cell at the
    // limit uses it.
    std::vector<BlockRef> joined;
    std::vector<const std::vector<BlockRef>*> contents;
    const std::vector<BlockRef> none;
    std::string definition;
    for (const TableRow& row : table.rows) {
        definition = "\\trowd\\trgaph108\\trleft0";
        if (table.alignment == Alignment::Center)
            definition += "\\trqc";
        else if (table.alignment == Alignment::Right)
            definition += "\\trqr";
        if (row.header)
            definition += "\\trhdr";
        if (row.height > 0)
            Word(definition, "\\trrh", std::clamp<int64_t>(Twips(row.height), 0, 31680));
        contents.clear();
        for (const word::GridCell& placed : word::RowCells(row, grid, kMaxCellsPerRow, spanBelow)) {
            if (placed.cell == nullptr) {
                // A row needs a cell.
                Word(definition, "\\cellx", grid.edges.back());
                contents.push_back(&none);
                continue;
            }
            const TableCell& cell = *placed.cell;
            const std::vector<BlockRef>* content = cell.merged ? &none : &cell.content;
            // In a row of 70 cells the one at index 62 takes the content of the cells 62 to 69,
            // leaving out merged ones, so their text is kept although their columns are not.
            if (placed.index + 1 == kMaxCellsPerRow && row.cells.size() > kMaxCellsPerRow) {
                // The cells past the limit go on in the last one.
                joined.clear();
                for (size_t rest = placed.index; rest < row.cells.size(); ++rest)
                    if (!row.cells[rest].merged)
                        joined.insert(joined.end(), row.cells[rest].content.begin(), row.cells[rest].content.end());
                content = &joined;
            }
            contents.push_back(content);
            // A cell covered by a span from above is still defined and written empty, because the
            // columns of the row are counted by their cell marks.
            if (cell.merged)
                definition += "\\clvmrg";
            else if (cell.rowSpan > 1)
                definition += "\\clvmgf";
            if (cell.verticalAlignment == VerticalAlignment::Center)
                definition += "\\clvertalc";
            else if (cell.verticalAlignment == VerticalAlignment::Bottom)
                definition += "\\clvertalb";
            const std::pair<const char*, const Border*> sides[] = {{"\\clbrdrt", &cell.top},
                                                                   {"\\clbrdrl", &cell.left},
                                                                   {"\\clbrdrb", &cell.bottom},
                                                                   {"\\clbrdrr", &cell.right}};
            for (const auto& [control, side] : sides) {
                const Border& border = grid.drawRules ? ruled : *side;
                // Written this way round, the test also skips a weight that is not a number.
                if (border.style == 0 || !(border.weight > 0))
                    continue;
                definition += control;
                definition += border.style == 2   ? "\\brdrdb"
                              : border.style == 3 ? "\\brdrdot"
                              : border.style == 4 ? "\\brdrdash"
                                                  : "\\brdrs";
                Word(definition, "\\brdrw", std::clamp<int64_t>(Twips(border.weight), 1, 75));
                Word(definition, "\\brdrcf", Colour(border.colour));
            }
            if (cell.fill != kNoColour)
                Word(definition, "\\clcbpat", Colour(cell.fill));
            // \cellx gives the cell's right edge and completes its definition, so the borders,
            // fill and alignment above must come before it.
            Word(definition, "\\cellx", grid.edges[placed.last]);
        }
        if (depth == 1)
            m_out += definition;
        for (const std::vector<BlockRef>* content : contents)
            Blocks(*content, depth, Ending::Cell);
        if (depth == 1) {
            m_out += "\\row\n";
        } else {
            m_out += "{\\*\\nesttableprops";
            m_out += definition;
            // Readers that do not know nested tables skip the properties and take the \par from
            // \nonesttables, which keeps the rows on separate lines.
            m_out += "\\nestrow}{\\nonesttables\\par}\n";
        }
    }
}

std::string RtfWriter::Write()
{
    m_out.reserve(4096 + m_document.paragraphs.size() * 200);
    // Asked for before anything else so that the base font gets number 0, the one \deff0 names.
    Font(m_document.styles.empty() ? std::wstring(L"Times New Roman") : OfficeFontName(m_document.styles[0].text));
    Section loose;
    const std::vector<const Section*> sections = word::SectionsOf(m_document, loose);
    for (size_t s = 0; s < sections.size(); ++s) {
        // \sect ends a section, so it stands between sections: three sections have two of them.
        if (s > 0)
            m_out += "\\sect\n";
        SectionProperties(*sections[s]);
        Blocks(sections[s]->body, 0, Ending::Paragraph);
        // A table needs a paragraph after it; without one the section would end directly on a row.
        if (!sections[s]->body.empty() && sections[s]->body.back().kind == BlockKind::Table)
            m_out += "\\pard\\plain\\par\n";
    }
    // Closes bookmarks whose end was not met in the runs, as a start without its end would leave
    // them incomplete.
    for (size_t b = 0; b < m_context.bookmarkState.size(); ++b)
        if (m_context.bookmarkState[b] == 1)
            BookmarkEnd(int32_t(b));

    // Both may add fonts and colours, so they must be built before the font and colour tables
    // below, although they come after them in the file.
    const std::string styles = StyleSheet();
    const std::string lists = ListTables();
    const Section& first = *sections[0];
    std::string file = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    file.reserve(m_out.size() + styles.size() + lists.size() + 4096);
    for (size_t f = 0; f < m_fonts.size(); ++f) {
        Word(file, "{\\f", int64_t(f));
        file += "\\fnil\\fcharset0 ";
        AppendName(file, m_fonts[f]);
        file += ";}";
    }
    // The lone ';' is entry 0, the automatic colour; it is what makes the numbers from Colour
    // start at 1.
    file += "}\n{\\colortbl;";
    for (uint32_t colour : m_colours) {
        Word(file, "\\red", RedOf(colour));
        Word(file, "\\green", GreenOf(colour));
        Word(file, "\\blue", BlueOf(colour));
        file += ';';
    }
    file += "}\n";
    file += styles;
    file += lists;
    file += Info();
    // The document-wide page setup comes from the first section; each section restates its own in
    // SectionProperties.
    PageControls(file, first, false);
    file += "\\deftab720\\viewkind1";
    if (first.landscape || first.pageWidth > first.pageHeight)
        file += "\\landscape";
    file += '\n';
    file += m_out;
    file += "}\n";
    return file;
}

} // namespace

// The whole file is built in memory before it is written, so running out of memory while building
// leaves a file already at the path untouched. An empty path is refused before that work.
// Exceptions other than bad_alloc pass on to the caller.
EngineStatus WriteRtf(const Document& document, const std::wstring& path, const OptionStore& options)
{
    if (path.empty())
        return EngineStatusCode::IOError;
    try {
        RtfWriter writer(document, options);
        return WriteWholeFile(NativePath(path), writer.Write());
    } catch (const std::bad_alloc&) {
        return EngineStatusCode::NotEnoughMemory;
    }
}

} // namespace reflowcore
