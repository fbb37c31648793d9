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

void Word(std::string& out, const char* control, int64_t value)
{
    out += control;
    out += std::to_string(value);
}

// A name in a table of the header (fonts, styles), where ';' ends it.
void AppendName(std::string& out, std::wstring_view name)
{
    std::wstring kept(name);
    std::replace(kept.begin(), kept.end(), L';', L',');
    AppendRtfText(out, kept);
}

// The page size and margins, for the document or for one section.
void PageControls(std::string& out, const Section& section, bool ofSection)
{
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

int32_t LevelNumberFormat(ListFormat format)
{
    switch (format) {
    case ListFormat::Decimal:
        return 0;
    case ListFormat::UpperRoman:
        return 1;
    case ListFormat::LowerRoman:
        return 2;
    case ListFormat::UpperLetter:
        return 3;
    case ListFormat::LowerLetter:
        return 4;
    case ListFormat::Bullet:
        break;
    }
    return 23;
}

size_t Utf16Length(std::wstring_view text)
{
    size_t length = 0;
    for (wchar_t c : text)
        length += uint32_t(c) > 0xFFFF ? 2 : 1;
    return length;
}

class RtfWriter {
public:
    RtfWriter(const Document& document, const OptionStore& options)
        : document_(document), context_(document, options), footnoteWritten_(document.footnotes.size(), 0)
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

    const Document& document_;
    docx::Context context_;
    std::vector<uint8_t> footnoteWritten_;
    std::string out_;
    std::vector<std::wstring> fonts_;
    std::map<std::wstring, int32_t> fontIndex_;
    std::vector<uint32_t> colours_;
    std::map<uint32_t, int32_t> colourIndex_;
    // The paragraph written last, whose end mark waits for what follows.
    bool pending_ = false;
    int nesting_ = 0;
};

int32_t RtfWriter::Font(const std::wstring& name)
{
    const std::wstring& key = name.empty() ? std::wstring(L"Times New Roman") : name;
    auto [at, added] = fontIndex_.emplace(key, int32_t(fonts_.size()));
    if (added)
        fonts_.push_back(key);
    return at->second;
}

int32_t RtfWriter::Colour(uint32_t colour)
{
    colour &= 0xFFFFFF;
    auto [at, added] = colourIndex_.emplace(colour, int32_t(colours_.size() + 1));
    if (added)
        colours_.push_back(colour);
    return at->second;
}

void RtfWriter::CharacterProperties(std::string& out, const TextStyle& style)
{
    Word(out, "\\f", Font(OfficeFontName(style)));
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
    if (style.underline != Underline::None && style.underlineColour != kNoColour)
        Word(out, "\\ulc", Colour(style.underlineColour));
    if (style.strikeThrough)
        out += "\\strike";
    if (style.smallCaps)
        out += "\\scaps";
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
        if (format.lineSpacing != 1 && format.lineSpacing > 0)
            Word(out, "\\sl", std::clamp<int64_t>(std::llround(format.lineSpacing * 240), 24, 31680)),
                out += "\\slmult1";
    } else {
        const int64_t points = std::clamp<int64_t>(Twips(format.lineSpacing), 20, 31680);
        Word(out, "\\sl", format.lineSpacingType == LineSpacingType::Exactly ? -points : points);
        out += "\\slmult0";
    }
    if (format.outlineLevel >= 1 && format.outlineLevel <= 9)
        Word(out, "\\outlinelevel", format.outlineLevel - 1);
    if (format.keepWithNext)
        out += "\\keepn";
    if (format.pageBreakBefore)
        out += "\\pagebb";
    if (format.rightToLeft)
        out += "\\rtlpar";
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

std::string RtfWriter::StyleSheet()
{
    std::string out = "{\\stylesheet";
    for (size_t s = 0; s < document_.styles.size(); ++s) {
        const Style& style = document_.styles[s];
        const bool character = style.kind == StyleKind::Character;
        if (style.kind != StyleKind::Paragraph && !character)
            continue;
        out += '{';
        if (character)
            Word(out, "\\*\\cs", int64_t(s)), out += "\\additive";
        else
            Word(out, "\\s", int64_t(s)), ParagraphProperties(out, style.paragraph);
        CharacterProperties(out, style.text);
        const Style* base = At(document_.styles, style.basedOn);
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
    if (document_.lists.empty())
        return {};
    std::string out = "{\\*\\listtable";
    for (size_t l = 0; l < document_.lists.size(); ++l) {
        const List& list = document_.lists[l];
        Word(out, "{\\list\\listtemplateid", int64_t(l + 1));
        for (int32_t level = 0; level < 9; ++level) {
            const ListLevel& model = word::LevelOf(list, level);
            const double extra =
                size_t(level) < list.levels.size() ? 0 : 18.0 * double(size_t(level) + 1 - list.levels.size());
            const int32_t format = LevelNumberFormat(model.format);
            Word(out, "{\\listlevel\\levelnfc", format);
            Word(out, "\\levelnfcn", format);
            out += "\\leveljc0\\leveljcn0\\levelfollow0";
            Word(out, "\\levelstartat", std::clamp(model.start, 0, 32767));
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
            std::snprintf(counted, sizeof counted, "\\'%02x", unsigned(std::min<size_t>(length, 255)));
            out += "{\\leveltext";
            out += counted;
            out += text;
            out += ";}{\\levelnumbers";
            if (position > 0) {
                std::snprintf(counted, sizeof counted, "\\'%02x", unsigned(std::min<size_t>(position, 255)));
                out += counted;
            }
            out += ";}";
            Word(out, "\\f", Font(OfficeFontName(model.labelStyle)));
            const int64_t left = std::clamp<int64_t>(Twips(model.indent + extra), 0, 31680);
            const int64_t hanging = std::clamp<int64_t>(Twips(model.hanging), 0, 31680);
            Word(out, "\\fi", -hanging);
            Word(out, "\\li", left);
            Word(out, "\\lin", left);
            out += "}";
        }
        Word(out, "{\\listname ;}\\listid", int64_t(l + 1));
        out += "}\n";
    }
    out += "}\n{\\*\\listoverridetable";
    for (size_t l = 0; l < document_.lists.size(); ++l) {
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
        {"title", &document_.title},
        {"subject", &document_.subject},
        {"author", &document_.author},
        {"keywords", &document_.keywords},
    };
    std::string out = "{\\info";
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

void RtfWriter::SectionProperties(const Section& section)
{
    const auto margin = word::MarginTwips;
    out_ += "\\sectd\\sbkpage";
    PageControls(out_, section, true);
    Word(out_, "\\headery", margin(std::min(36.0, section.topMargin / 2)));
    Word(out_, "\\footery", margin(std::min(36.0, section.bottomMargin / 2)));
    if (section.landscape || section.pageWidth > section.pageHeight)
        out_ += "\\lndscpsxn";
    const int32_t columns = std::clamp(section.columns, 1, 45);
    if (columns > 1) {
        Word(out_, "\\cols", columns);
        Word(out_, "\\colsx", std::max<int64_t>(0, Twips(section.columnSpacing)));
        if (section.columnWidths.size() == size_t(columns)) {
            for (int32_t c = 0; c < columns; ++c) {
                Word(out_, "\\colno", c + 1);
                Word(out_, "\\colw", std::clamp<int64_t>(Twips(section.columnWidths[size_t(c)]), 20, 31680));
                if (c + 1 < columns)
                    Word(out_, "\\colsr", std::max<int64_t>(0, Twips(section.columnSpacing)));
            }
        }
    }
    bool titlePage = false;
    for (int32_t index : {section.header, section.footer})
        if (const reflowcore::HeaderFooter* part = At(document_.headersFooters, index))
            titlePage = titlePage || part->firstPageOnly;
    if (titlePage)
        out_ += "\\titlepg";
    out_ += '\n';
    const reflowcore::HeaderFooter* header = At(document_.headersFooters, section.header);
    const reflowcore::HeaderFooter* footer = At(document_.headersFooters, section.footer);
    if (header != nullptr)
        HeaderFooter(header->firstPageOnly ? "headerf" : "header", section.header);
    if (footer != nullptr)
        HeaderFooter(footer->firstPageOnly ? "footerf" : "footer", section.footer);
}

void RtfWriter::HeaderFooter(const char* destination, int32_t index)
{
    out_ += "{\\";
    out_ += destination;
    out_ += ' ';
    Blocks(document_.headersFooters[size_t(index)].content, 0, Ending::Paragraph);
    out_ += "}\n";
}

void RtfWriter::StartParagraph(int depth)
{
    out_ += "\\pard\\plain";
    if (depth > 0) {
        out_ += "\\intbl";
        Word(out_, "\\itap", depth);
    }
}

void RtfWriter::FlushEnding()
{
    if (pending_)
        out_ += "\\par\n";
    pending_ = false;
}

void RtfWriter::Blocks(const std::vector<BlockRef>& blocks, int depth, Ending ending)
{
    pending_ = false;
    BlocksInline(blocks, depth);
    if (ending == Ending::Cell) {
        if (!pending_)
            StartParagraph(depth);
        out_ += depth > 1 ? "\\nestcell\n" : "\\cell\n";
    } else if (ending == Ending::Paragraph && pending_) {
        out_ += "\\par\n";
    }
    pending_ = false;
}

void RtfWriter::BlocksInline(const std::vector<BlockRef>& blocks, int depth)
{
    const word::Nesting nesting(nesting_);
    if (nesting.Deep())
        return;
    for (const BlockRef block : blocks) {
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (At(document_.paragraphs, block.index) != nullptr) {
                FlushEnding();
                Paragraph(block.index, depth, nullptr);
                pending_ = true;
            }
            break;
        case BlockKind::Table:
            if (At(document_.tables, block.index) != nullptr && depth < kMaxNesting &&
                !context_.tableWritten[size_t(block.index)] && !document_.tables[size_t(block.index)].rows.empty()) {
                context_.tableWritten[size_t(block.index)] = 1;
                FlushEnding();
                Table(block.index, depth + 1);
                pending_ = false;
            }
            break;
        case BlockKind::Image:
            if (At(document_.images, block.index) != nullptr) {
                FlushEnding();
                StartParagraph(depth);
                out_ += ' ';
                Picture(block.index);
                pending_ = true;
            }
            break;
        case BlockKind::TextBox:
            // Its text goes on in the flow.
            if (const TextBox* box = At(document_.textBoxes, block.index))
                BlocksInline(box->content, depth);
            break;
        case BlockKind::Shape:
            break;
        }
    }
}

void RtfWriter::Paragraph(int32_t index, int depth, const reflowcore::Footnote* note)
{
    const reflowcore::Paragraph& paragraph = document_.paragraphs[size_t(index)];
    StartParagraph(depth);
    const Style* style = context_.StyleAt(paragraph.style);
    if (style != nullptr && style->kind == StyleKind::Paragraph)
        Word(out_, "\\s", paragraph.style);
    ParagraphFormat format = paragraph.format;
    const List* list = At(document_.lists, paragraph.list);
    if (list != nullptr) {
        Word(out_, "\\ls", paragraph.list + 1);
        Word(out_, "\\ilvl", std::clamp(paragraph.listLevel, 0, 8));
        // Indents the paragraph shares with its style come from the list.
        const ParagraphFormat& base = context_.BaseFormat(paragraph.style);
        if (!list->levels.empty() && format.leftIndent == base.leftIndent &&
            format.firstLineIndent == base.firstLineIndent) {
            const ListLevel& level = word::LevelOf(*list, paragraph.listLevel);
            format.leftIndent = level.indent;
            format.firstLineIndent = -level.hanging;
        }
    }
    ParagraphProperties(out_, format);
    const TextStyle& base = context_.BaseText(paragraph.style);
    out_ += ' ';
    if (list != nullptr && !paragraph.listLabel.empty()) {
        // The label as printed, for readers that do not number lists.
        out_ += "{\\listtext\\pard\\plain";
        CharacterProperties(out_, list->levels.empty() ? base : word::LevelOf(*list, paragraph.listLevel).labelStyle);
        out_ += ' ';
        AppendRtfText(out_, paragraph.listLabel);
        out_ += "\\tab}";
    }
    const std::vector<int32_t>& covering = context_.paragraphBookmarks[size_t(index)];
    for (int32_t bookmark : covering)
        BookmarkStart(bookmark);
    if (note != nullptr) {
        out_ += '{';
        CharacterProperties(out_, base);
        out_ += "\\super ";
        if (note->mark.empty() ||
            std::all_of(note->mark.begin(), note->mark.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            out_ += "\\chftn";
        else
            AppendRtfText(out_, note->mark);
        out_ += "} ";
    }
    Runs(paragraph);
    for (int32_t bookmark : covering)
        BookmarkEnd(bookmark);
}

void RtfWriter::Runs(const reflowcore::Paragraph& paragraph)
{
    int32_t openLink = -1;
    bool linkOpen = false;
    for (const reflowcore::Run& run : paragraph.runs) {
        if (run.hyperlink != openLink) {
            if (linkOpen)
                out_ += "}}}";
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
        out_ += "}}}";
}

bool RtfWriter::OpenHyperlink(int32_t index)
{
    const std::wstring instruction = word::HyperlinkInstruction(document_, index);
    if (instruction.empty())
        return false;
    out_ += "{\\field{\\*\\fldinst{";
    AppendRtfText(out_, instruction);
    out_ += "}}{\\fldrslt{";
    return true;
}

void RtfWriter::BookmarkStart(int32_t bookmark)
{
    const Bookmark* mark = At(document_.bookmarks, bookmark);
    if (mark == nullptr || context_.bookmarkState[size_t(bookmark)] != 0)
        return;
    context_.bookmarkState[size_t(bookmark)] = 1;
    out_ += "{\\*\\bkmkstart ";
    AppendRtfText(out_, word::BookmarkName(mark->name));
    out_ += '}';
}

void RtfWriter::BookmarkEnd(int32_t bookmark)
{
    if (At(document_.bookmarks, bookmark) == nullptr || context_.bookmarkState[size_t(bookmark)] != 1)
        return;
    context_.bookmarkState[size_t(bookmark)] = 2;
    out_ += "{\\*\\bkmkend ";
    AppendRtfText(out_, word::BookmarkName(document_.bookmarks[size_t(bookmark)].name));
    out_ += '}';
}

void RtfWriter::Run(const reflowcore::Run& run)
{
    if (At(document_.images, run.inlineImage) != nullptr) {
        Picture(run.inlineImage);
        return;
    }
    if (At(document_.footnotes, run.footnote) != nullptr) {
        Footnote(run);
        return;
    }
    if (run.field != FieldKind::None) {
        out_ += run.field == FieldKind::PageCount ? "{\\field{\\*\\fldinst{ NUMPAGES }}{\\fldrslt"
                                                  : "{\\field{\\*\\fldinst{ PAGE }}{\\fldrslt";
        RunText(run, run.text.empty() ? std::wstring_view(L"1") : std::wstring_view(run.text));
        out_ += "}}";
        return;
    }
    if (run.text.empty() && !run.lineBreakAfter)
        return;
    RunText(run, run.text);
}

void RtfWriter::RunText(const reflowcore::Run& run, std::wstring_view text)
{
    out_ += '{';
    const Style* style = context_.StyleAt(run.characterStyle);
    if (style != nullptr && style->kind == StyleKind::Character)
        Word(out_, "\\cs", run.characterStyle);
    CharacterProperties(out_, run.style);
    out_ += ' ';
    AppendRtfText(out_, text);
    if (run.lineBreakAfter)
        out_ += "\\line ";
    out_ += '}';
}

void RtfWriter::Footnote(const reflowcore::Run& run)
{
    const reflowcore::Footnote& note = document_.footnotes[size_t(run.footnote)];
    const bool custom = !note.mark.empty() && !std::all_of(note.mark.begin(), note.mark.end(),
                                                           [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    out_ += '{';
    CharacterProperties(out_, run.style);
    out_ += "\\super ";
    if (custom)
        AppendRtfText(out_, note.mark);
    else
        out_ += "\\chftn";
    // A note is written once, at its first mark: a note that refers to
    // itself, or a second mark, gets the mark alone.
    if (footnoteWritten_[size_t(run.footnote)]) {
        out_ += '}';
        return;
    }
    footnoteWritten_[size_t(run.footnote)] = 1;
    out_ += "{\\footnote";
    const bool savedPending = pending_;
    std::vector<BlockRef> rest = note.content;
    const bool leading = !rest.empty() && rest.front().kind == BlockKind::Paragraph &&
                         At(document_.paragraphs, rest.front().index) != nullptr;
    if (leading) {
        Paragraph(rest.front().index, 0, &note);
        rest.erase(rest.begin());
    } else {
        StartParagraph(0);
        out_ += "{\\super ";
        if (custom)
            AppendRtfText(out_, note.mark);
        else
            out_ += "\\chftn";
        out_ += '}';
    }
    pending_ = true;
    BlocksInline(rest, 0);
    pending_ = savedPending;
    out_ += "}}";
}

void RtfWriter::Picture(int32_t index)
{
    const Image& image = document_.images[size_t(index)];
    const bool png = image.format == "png";
    const bool jpeg = image.format == "jpeg" || image.format == "jpg";
    if ((!png && !jpeg) || image.data.empty())
        return;
    const auto [emuWidth, emuHeight] = docx::ShownSize(image);
    constexpr int64_t kEmuPerTwip = 635;
    const int64_t goalWidth = std::max<int64_t>(1, emuWidth / kEmuPerTwip);
    const int64_t goalHeight = std::max<int64_t>(1, emuHeight / kEmuPerTwip);
    out_ += png ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
    Word(out_, "\\picw", image.pixelWidth > 0 ? image.pixelWidth : std::max<int64_t>(1, goalWidth / 15));
    Word(out_, "\\pich", image.pixelHeight > 0 ? image.pixelHeight : std::max<int64_t>(1, goalHeight / 15));
    Word(out_, "\\picwgoal", goalWidth);
    Word(out_, "\\pichgoal", goalHeight);
    out_ += '\n';
    static const char hex[] = "0123456789abcdef";
    out_.reserve(out_.size() + image.data.size() * 2 + image.data.size() / 64 + 2);
    for (size_t i = 0; i < image.data.size(); ++i) {
        out_ += hex[image.data[i] >> 4];
        out_ += hex[image.data[i] & 0xF];
        if (i % 64 == 63)
            out_ += '\n';
    }
    out_ += '}';
}

void RtfWriter::Table(int32_t index, int depth)
{
    const reflowcore::Table& table = document_.tables[size_t(index)];
    const word::TableGrid grid = word::GridOf(table);
    // A table found from its rules shows them even when no cell says how.
    const Border ruled{0.5, 0, 1};

    std::vector<int32_t> spanBelow;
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
            if (placed.index + 1 == kMaxCellsPerRow && row.cells.size() > kMaxCellsPerRow) {
                // The cells past the limit go on in the last one.
                joined.clear();
                for (size_t rest = placed.index; rest < row.cells.size(); ++rest)
                    if (!row.cells[rest].merged)
                        joined.insert(joined.end(), row.cells[rest].content.begin(), row.cells[rest].content.end());
                content = &joined;
            }
            contents.push_back(content);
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
            Word(definition, "\\cellx", grid.edges[placed.last]);
        }
        if (depth == 1)
            out_ += definition;
        for (const std::vector<BlockRef>* content : contents)
            Blocks(*content, depth, Ending::Cell);
        if (depth == 1) {
            out_ += "\\row\n";
        } else {
            out_ += "{\\*\\nesttableprops";
            out_ += definition;
            out_ += "\\nestrow}{\\nonesttables\\par}\n";
        }
    }
}

std::string RtfWriter::Write()
{
    out_.reserve(4096 + document_.paragraphs.size() * 200);
    Font(document_.styles.empty() ? std::wstring(L"Times New Roman") : OfficeFontName(document_.styles[0].text));
    Section loose;
    const std::vector<const Section*> sections = word::SectionsOf(document_, loose);
    for (size_t s = 0; s < sections.size(); ++s) {
        if (s > 0)
            out_ += "\\sect\n";
        SectionProperties(*sections[s]);
        Blocks(sections[s]->body, 0, Ending::Paragraph);
        if (!sections[s]->body.empty() && sections[s]->body.back().kind == BlockKind::Table)
            out_ += "\\pard\\plain\\par\n";
    }
    for (size_t b = 0; b < context_.bookmarkState.size(); ++b)
        if (context_.bookmarkState[b] == 1)
            BookmarkEnd(int32_t(b));

    const std::string styles = StyleSheet();
    const std::string lists = ListTables();
    const Section& first = *sections[0];
    std::string file = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    file.reserve(out_.size() + styles.size() + lists.size() + 4096);
    for (size_t f = 0; f < fonts_.size(); ++f) {
        Word(file, "{\\f", int64_t(f));
        file += "\\fnil\\fcharset0 ";
        AppendName(file, fonts_[f]);
        file += ";}";
    }
    file += "}\n{\\colortbl;";
    for (uint32_t colour : colours_) {
        Word(file, "\\red", RedOf(colour));
        Word(file, "\\green", GreenOf(colour));
        Word(file, "\\blue", BlueOf(colour));
        file += ';';
    }
    file += "}\n";
    file += styles;
    file += lists;
    file += Info();
    PageControls(file, first, false);
    file += "\\deftab720\\viewkind1";
    if (first.landscape || first.pageWidth > first.pageHeight)
        file += "\\landscape";
    file += '\n';
    file += out_;
    file += "}\n";
    return file;
}

} // namespace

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
