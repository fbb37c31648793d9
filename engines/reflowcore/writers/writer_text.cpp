// The plain-text writer: the document's text in reading order, one
// paragraph per line (wrapped at word boundaries when a line length is
// set), table rows as tab-separated cells, in the encoding and with the
// line ends the options ask for.
#include "engines/reflowcore/writers/writer_json_values.h"
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writer_text_options.h"
#include "engines/reflowcore/writers/writers.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace reflowcore {
namespace {

// Replacements of characters that rarely belong in plain text (ligatures,
// typographic spaces and hyphens, invisible marks, private glyphs) unless
// the options keep them. Empty: drop the character.
bool RareReplacement(wchar_t c, std::wstring_view& replacement)
{
    switch (c) {
    case 0xFB00:
        replacement = L"ff";
        return true;
    case 0xFB01:
        replacement = L"fi";
        return true;
    case 0xFB02:
        replacement = L"fl";
        return true;
    case 0xFB03:
        replacement = L"ffi";
        return true;
    case 0xFB04:
        replacement = L"ffl";
        return true;
    case 0xFB05:
    case 0xFB06:
        replacement = L"st";
        return true;
    case 0x00A0:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        replacement = L" ";
        return true;
    case 0x2010:
    case 0x2011:
    case 0x2212:
        replacement = L"-";
        return true;
    case 0x00AD:
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF:
    case 0xFFFD:
        replacement = L"";
        return true;
    default:
        break;
    }
    if (c >= 0x2000 && c <= 0x200A) {
        replacement = L" ";
        return true;
    }
    if ((c >= 0xE000 && c <= 0xF8FF) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF ||
        (c < 0x20 && c != L'\t')) {
        replacement = L"";
        return true;
    }
    return false;
}

class TextBuilder {
public:
    TextBuilder(const Document& document, const TextOptions& options)
        : m_document(document), m_options(options), m_tableWritten(document.tables.size()),
          m_boxWritten(document.textBoxes.size())
    {
        size_t estimate = 0;
        for (const Paragraph& paragraph : document.paragraphs)
            for (const Run& run : paragraph.runs)
                estimate += run.text.size() + 1;
        m_bytes.reserve(estimate + estimate / 8 + 64);
        m_bytes += ByteOrderMark(options.encoding);
        AppendEncoded(m_lineEnd, options.lineEnd, options.encoding);
    }

    std::string Build()
    {
        for (const Section& section : m_document.sections) {
            if (m_options.headersAndFooters)
                HeaderFooter(section.header);
            Blocks(section.body, 0);
            if (m_options.headersAndFooters)
                HeaderFooter(section.footer);
        }
        if (m_options.footnotes) {
            for (const Footnote& footnote : m_document.footnotes) {
                m_line = footnote.mark;
                m_line += L' ';
                FootnoteBlocks(footnote.content);
            }
        }
        return std::move(m_bytes);
    }

private:
    void HeaderFooter(int32_t index)
    {
        if (index >= 0 && size_t(index) < m_document.headersFooters.size())
            Blocks(m_document.headersFooters[size_t(index)].content, 0);
    }

    // The footnote's mark starts its first line.
    void FootnoteBlocks(const std::vector<BlockRef>& content)
    {
        for (const BlockRef& block : content) {
            if (block.kind == BlockKind::Paragraph && Valid(block.index, m_document.paragraphs.size())) {
                ParagraphText(m_document.paragraphs[size_t(block.index)], m_line);
                EndLine();
            } else {
                if (!m_line.empty())
                    EndLine();
                Block(block, 0);
            }
        }
        if (!m_line.empty())
            EndLine();
    }

    static bool Valid(int32_t index, size_t size) { return index >= 0 && size_t(index) < size; }

    void Blocks(const std::vector<BlockRef>& blocks, int32_t depth)
    {
        for (const BlockRef& block : blocks)
            Block(block, depth);
    }

    void Block(const BlockRef& block, int32_t depth)
    {
        if (depth > kMaxNesting)
            return;
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (Valid(block.index, m_document.paragraphs.size())) {
                ParagraphText(m_document.paragraphs[size_t(block.index)], m_line);
                EndLine();
            }
            break;
        case BlockKind::Table:
            if (Valid(block.index, m_document.tables.size()) && FirstTime(m_tableWritten, block.index))
                TableText(m_document.tables[size_t(block.index)], depth);
            break;
        case BlockKind::TextBox:
            if (Valid(block.index, m_document.textBoxes.size()) && FirstTime(m_boxWritten, block.index))
                Blocks(m_document.textBoxes[size_t(block.index)].content, depth + 1);
            break;
        case BlockKind::Image:
        case BlockKind::Shape:
            break;
        }
    }

    // A paragraph's text with its list label; kept line breaks end lines.
    void ParagraphText(const Paragraph& paragraph, std::wstring& out)
    {
        if (!paragraph.listLabel.empty()) {
            out.append(size_t(std::max(0, std::min(paragraph.listLevel, 9))) * 2, L' ');
            out += paragraph.listLabel;
            out += L' ';
        }
        for (const Run& run : paragraph.runs) {
            // A note's reference mark goes with the note.
            if (run.footnote >= 0 && !m_options.footnotes)
                continue;
            Append(out, run.text);
            if (!run.lineBreakAfter || &run == &paragraph.runs.back())
                continue;
            if (&out == &m_line)
                EndLine();
            else
                out += L' ';
        }
    }

    // A cell's paragraphs on one line, so that a row stays one line.
    void CellText(const std::vector<BlockRef>& content, std::wstring& out, int32_t depth)
    {
        if (depth > kMaxNesting)
            return;
        for (const BlockRef& block : content) {
            const size_t before = out.size();
            if (block.kind == BlockKind::Paragraph && Valid(block.index, m_document.paragraphs.size())) {
                ParagraphText(m_document.paragraphs[size_t(block.index)], out);
            } else if (block.kind == BlockKind::Table && Valid(block.index, m_document.tables.size()) &&
                       FirstTime(m_tableWritten, block.index)) {
                for (const TableRow& row : m_document.tables[size_t(block.index)].rows)
                    for (const TableCell& cell : row.cells)
                        CellText(cell.content, out, depth + 1);
            } else if (block.kind == BlockKind::TextBox && Valid(block.index, m_document.textBoxes.size()) &&
                       FirstTime(m_boxWritten, block.index)) {
                CellText(m_document.textBoxes[size_t(block.index)].content, out, depth + 1);
            }
            if (out.size() > before && out.back() != L' ')
                out += L' ';
        }
        while (!out.empty() && out.back() == L' ')
            out.pop_back();
        for (wchar_t& c : out)
            if (c == L'\t')
                c = L' ';
    }

    void TableText(const Table& table, int32_t depth)
    {
        std::wstring cellText;
        for (const TableRow& row : table.rows) {
            bool first = true;
            for (const TableCell& cell : row.cells) {
                if (!first)
                    m_line += L'\t';
                first = false;
                cellText.clear();
                if (!cell.merged)
                    CellText(cell.content, cellText, depth + 1);
                m_line += cellText;
            }
            EndLine(false);
        }
    }

    void Append(std::wstring& out, std::wstring_view text) const
    {
        if (m_options.rareUnicode) {
            out += text;
            return;
        }
        // Most text is plain: copy it in spans, looking closer only at
        // controls and characters past Latin-1's printable range start.
        size_t plain = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const wchar_t c = text[i];
            if ((c >= 0x20 && c < 0x7F) || (c > 0xAD && c < 0x2000))
                continue;
            std::wstring_view replacement;
            if (!RareReplacement(c, replacement))
                continue;
            out.append(text.substr(plain, i - plain));
            out += replacement;
            plain = i + 1;
        }
        out.append(text.substr(plain));
    }

    // Moves the current line into the text, wrapped at word boundaries
    // when a line length is set (a word longer than a line stands alone).
    void EndLine(bool wrap = true)
    {
        const size_t limit = m_options.lineLength > 0 ? size_t(m_options.lineLength) : 0;
        std::wstring_view rest(m_line);
        while (wrap && limit > 0 && rest.size() > limit) {
            size_t cut = rest.rfind(L' ', limit);
            if (cut == std::wstring_view::npos || cut == 0) {
                cut = rest.find(L' ', limit);
                if (cut == std::wstring_view::npos)
                    break;
            }
            AppendEncoded(m_bytes, rest.substr(0, cut), m_options.encoding);
            m_bytes += m_lineEnd;
            rest.remove_prefix(cut);
            while (!rest.empty() && rest.front() == L' ')
                rest.remove_prefix(1);
        }
        AppendEncoded(m_bytes, rest, m_options.encoding);
        m_bytes += m_lineEnd;
        m_line.clear();
    }

    const Document& m_document;
    const TextOptions& m_options;
    std::string m_bytes; // the file, encoded line by line
    std::string m_lineEnd;
    std::wstring m_line;
    std::vector<bool> m_tableWritten;
    std::vector<bool> m_boxWritten;
};

} // namespace

EngineStatus WriteText(const Document& document, const std::wstring& path, const OptionStore& options)
{
    if (path.empty() || PathTooLong(path))
        return EngineStatusCode::IOError;
    const TextOptions textOptions = ReadTextOptions(options);
    return WriteWholeFile(NativePath(path), TextBuilder(document, textOptions).Build());
}

} // namespace reflowcore
