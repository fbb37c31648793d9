// The HTML writer: one HTML5 page per document, a small style sheet made
// of the model's styles, the flow as headings, paragraphs, lists and
// tables, images in the page's companion folder "<name>_files/" (or inside
// the page), footnotes at the end with links both ways. Nothing of the
// PDF's own actions is carried over; text and attributes are escaped and
// the page holds no script.
#include "engines/reflowcore/writers/writer_html_css.h"
#include "engines/reflowcore/writers/writer_images.h"
#include "engines/reflowcore/writers/writer_json_values.h"
#include "engines/reflowcore/writers/writer_paths.h"
#include "engines/reflowcore/writers/writer_xml.h"
#include "engines/reflowcore/writers/writers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace reflowcore {
namespace {

struct HtmlOptions {
    bool exact = false;
    bool headersAndFooters = true;
    bool footnotes = true;
    int32_t widthLimit = 0;
};

// A run of one section's body blocks that goes on one page of the output.
struct Slice {
    size_t section = 0;
    size_t begin = 0;
    size_t end = 0;
};
using Part = std::vector<Slice>;

bool Valid(int32_t index, size_t size)
{
    return index >= 0 && size_t(index) < size;
}

// Points to CSS pixels, as a browser lays out 96 of them per inch.
int32_t Pixels(double points)
{
    return int32_t(std::lround(std::clamp(points, 0.0, 1e6) * 96.0 / 72.0));
}

int32_t PageOf(const Document& document, const BlockRef& block)
{
    switch (block.kind) {
    case BlockKind::Paragraph:
        return Valid(block.index, document.paragraphs.size()) ? document.paragraphs[size_t(block.index)].page : -1;
    case BlockKind::Table:
        return Valid(block.index, document.tables.size()) ? document.tables[size_t(block.index)].page : -1;
    case BlockKind::Image:
        return Valid(block.index, document.images.size()) ? document.images[size_t(block.index)].page : -1;
    case BlockKind::Shape:
        return Valid(block.index, document.shapes.size()) ? document.shapes[size_t(block.index)].page : -1;
    case BlockKind::TextBox:
        return Valid(block.index, document.textBoxes.size()) ? document.textBoxes[size_t(block.index)].page : -1;
    }
    return -1;
}

class HtmlBuilder {
public:
    HtmlBuilder(const Document& document, const HtmlOptions& options, CompanionImages& images)
        : document_(document), options_(options), images_(images), footnoteReferenced_(document.footnotes.size()),
          footnoteEverReferenced_(document.footnotes.size()), tableWritten_(document.tables.size()),
          boxWritten_(document.textBoxes.size()), bookmarkWritten_(document.bookmarks.size())
    {
        size_t estimate = 4096;
        for (const Paragraph& paragraph : document.paragraphs)
            for (const Run& run : paragraph.runs)
                estimate += run.text.size() * 2 + 16;
        out_.reserve(estimate);
    }

    // The whole document as one page.
    std::string Build(const std::wstring& fallbackTitle)
    {
        Part whole;
        for (size_t s = 0; s < document_.sections.size(); ++s)
            whole.push_back({s, 0, document_.sections[s].body.size()});
        return BuildPart(fallbackTitle, {whole}, 0, {});
    }

    // Page `part` of a document split into `parts`: the main page holds the
    // first, the folder named after it ("<name>/page<n>.htm") the others,
    // each with a bar of links to all. `stemHref` is the main page's name,
    // percent-encoded. Footnotes close the page that refers to them.
    std::string BuildPart(const std::wstring& fallbackTitle, const std::vector<Part>& parts, size_t part,
                          const std::string& stemHref)
    {
        out_.clear();
        part_ = part;
        partCount_ = parts.size();
        stemHref_ = stemHref;
        if (part == 0)
            MapParts(parts);
        std::fill(footnoteReferenced_.begin(), footnoteReferenced_.end(), false);
        Head(fallbackTitle);
        out_ += "<body>\n";
        Navigation();
        if (options_.exact) {
            ExactPages();
        } else {
            for (const Slice& slice : parts[part])
                SectionHtml(document_.sections[slice.section], slice.begin, slice.end);
        }
        if (options_.footnotes)
            Footnotes(part + 1 == parts.size());
        Navigation();
        out_ += "</body>\n</html>\n";
        return std::move(out_);
    }

private:
    void Head(const std::wstring& fallbackTitle)
    {
        out_ += "<!DOCTYPE html>\n<html lang=\"";
        for (const wchar_t c : document_.language)
            if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-')
                out_ += char(c);
        out_ += "\">\n<head>\n<meta charset=\"utf-8\">\n";
        out_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
        AppendXmlEscaped(out_, document_.title.empty() ? fallbackTitle : document_.title);
        out_ += "</title>\n";
        Meta("author", document_.author);
        Meta("description", document_.subject);
        Meta("keywords", document_.keywords);
        out_ += "<style>\n";
        out_ += "table{border-collapse:collapse}td,th{padding:1pt 3pt;text-align:left}img{max-width:100%}\n";
        out_ += ".footnotes{border-top:1px solid #808080;margin-top:12pt}\n";
        if (options_.exact)
            out_ += ".page{position:relative;margin:0 auto 12pt;overflow:hidden;box-shadow:0 0 3px #808080}"
                    ".page>div{position:absolute}.page p,.page h1,.page h2,.page h3,.page h4,.page h5,"
                    ".page h6{margin:0}\n";
        for (size_t i = 0; i < document_.styles.size(); ++i) {
            const Style& style = document_.styles[i];
            std::string css;
            AppendTextCss(css, style.text, nullptr);
            if (style.kind == StyleKind::Paragraph)
                AppendParagraphCss(css, style.paragraph, nullptr);
            if (i == 0) {
                std::string text;
                AppendTextCss(text, style.text, nullptr);
                out_ += "body{" + text + "}\n";
            }
            out_ += ".s" + std::to_string(i) + "{";
            out_ += css;
            out_ += "}\n";
        }
        out_ += "</style>\n</head>\n";
    }

    void Meta(const char* name, const std::wstring& content)
    {
        if (content.empty())
            return;
        out_ += "<meta name=\"";
        out_ += name;
        out_ += "\" content=\"";
        AppendXmlEscaped(out_, content, true);
        out_ += "\">\n";
    }

    // The part each body paragraph lands in, for links to bookmarks.
    void MapParts(const std::vector<Part>& parts)
    {
        paragraphPart_.assign(document_.paragraphs.size(), -1);
        for (size_t p = 0; p < parts.size(); ++p)
            for (const Slice& slice : parts[p])
                for (size_t i = slice.begin; i < slice.end; ++i) {
                    const BlockRef& block = document_.sections[slice.section].body[i];
                    if (block.kind == BlockKind::Paragraph && Valid(block.index, paragraphPart_.size()))
                        paragraphPart_[size_t(block.index)] = int32_t(p);
                }
    }

    // The relative URL of page `target` from the page being written.
    std::string PartHref(size_t target) const
    {
        const std::string file = "page" + std::to_string(target + 1) + ".htm";
        if (part_ == 0)
            return target == 0 ? std::string() : stemHref_ + "/" + file;
        return target == 0 ? "../" + stemHref_ + ".htm" : file;
    }

    void Navigation()
    {
        if (partCount_ < 2)
            return;
        out_ += "<nav class=\"pages\">";
        for (size_t k = 0; k < partCount_; ++k) {
            const std::string number = std::to_string(k + 1);
            out_ += k == part_ ? "<span>" + number + "</span>" : "<a href=\"" + PartHref(k) + "\">" + number + "</a>";
            out_ += k + 1 < partCount_ ? " " : "";
        }
        out_ += "</nav>\n";
    }

    void SectionHtml(const Section& section, size_t begin, size_t end)
    {
        // As wide as the printed text was, centred in the window.
        out_ += "<div class=\"section\" style=\"margin:0 auto;max-width:";
        AppendNumber(out_, std::max(72.0, section.pageWidth - section.leftMargin - section.rightMargin));
        out_ += "pt";
        if (section.columns > 1) {
            out_ += ";column-count:" + std::to_string(std::min(section.columns, 16)) + ";column-gap:";
            AppendNumber(out_, section.columnSpacing);
            out_ += "pt";
        }
        out_ += "\">\n";
        if (options_.headersAndFooters)
            HeaderFooterHtml(section.header, "header");
        const std::vector<BlockRef> slice(section.body.begin() + std::ptrdiff_t(std::min(begin, section.body.size())),
                                          section.body.begin() + std::ptrdiff_t(std::min(end, section.body.size())));
        Blocks(slice, 0);
        if (options_.headersAndFooters)
            HeaderFooterHtml(section.footer, "footer");
        out_ += "</div>\n";
    }

    void HeaderFooterHtml(int32_t index, const char* tag)
    {
        if (!Valid(index, document_.headersFooters.size()))
            return;
        out_ += '<';
        out_ += tag;
        out_ += ">\n";
        Blocks(document_.headersFooters[size_t(index)].content, 1);
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
    }

    // Blocks in order; runs of list paragraphs become nested lists.
    void Blocks(const std::vector<BlockRef>& blocks, int32_t depth)
    {
        if (depth > kMaxNesting)
            return;
        const size_t outerLists = lists_.size();
        for (const BlockRef& block : blocks) {
            if (block.kind == BlockKind::Paragraph && Valid(block.index, document_.paragraphs.size())) {
                const Paragraph& paragraph = document_.paragraphs[size_t(block.index)];
                if (Valid(paragraph.list, document_.lists.size()) &&
                    !document_.lists[size_t(paragraph.list)].levels.empty()) {
                    ListItem(paragraph, outerLists);
                    continue;
                }
            }
            CloseLists(outerLists);
            Block(block, depth);
        }
        CloseLists(outerLists);
    }

    void Block(const BlockRef& block, int32_t depth)
    {
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (Valid(block.index, document_.paragraphs.size()))
                ParagraphHtml(document_.paragraphs[size_t(block.index)], false);
            break;
        case BlockKind::Table:
            if (Valid(block.index, document_.tables.size()) && FirstTime(tableWritten_, block.index))
                TableHtml(document_.tables[size_t(block.index)], depth);
            break;
        case BlockKind::Image:
            if (Valid(block.index, document_.images.size())) {
                out_ += "<p class=\"image\">";
                ImageHtml(block.index);
                out_ += "</p>\n";
            }
            break;
        case BlockKind::TextBox:
            if (Valid(block.index, document_.textBoxes.size()) && FirstTime(boxWritten_, block.index))
                TextBoxHtml(document_.textBoxes[size_t(block.index)], depth);
            break;
        case BlockKind::Shape:
            break;
        }
    }

    // ---- lists ----

    struct OpenList {
        int32_t list = -1;
        bool ordered = false;
        bool itemOpen = false;
    };

    const ListLevel& LevelOf(int32_t list, int32_t level) const
    {
        const std::vector<ListLevel>& levels = document_.lists[size_t(list)].levels;
        return levels[size_t(std::clamp<int32_t>(level, 0, int32_t(levels.size()) - 1))];
    }

    void OpenListElement(int32_t list, int32_t level)
    {
        const ListLevel& format = LevelOf(list, level);
        OpenList open;
        open.list = list;
        open.ordered = format.format != ListFormat::Bullet;
        if (!open.ordered) {
            out_ += "<ul>\n";
        } else {
            static const char* const types[] = {"1", "1", "a", "A", "i", "I"};
            out_ += "<ol type=\"";
            out_ += types[std::clamp(int32_t(format.format), 0, 5)];
            out_ += '"';
            const int64_t start = int64_t(format.start) + counters_[{list, level}];
            if (start != 1)
                out_ += " start=\"" + std::to_string(start) + "\"";
            out_ += ">\n";
        }
        lists_.push_back(open);
    }

    void CloseTopList()
    {
        if (lists_.back().itemOpen)
            out_ += "</li>\n";
        out_ += lists_.back().ordered ? "</ol>\n" : "</ul>\n";
        lists_.pop_back();
    }

    void CloseLists(size_t keep)
    {
        while (lists_.size() > keep)
            CloseTopList();
    }

    void ListItem(const Paragraph& paragraph, size_t outer)
    {
        const int32_t level = std::clamp(paragraph.listLevel, 0, 8);
        const size_t depth = outer + size_t(level) + 1;
        while (lists_.size() > depth)
            CloseTopList();
        if (lists_.size() == depth && lists_.back().list != paragraph.list)
            CloseTopList();
        while (lists_.size() < depth) {
            // A nested list belongs inside an item of the list around it.
            if (lists_.size() > outer && !lists_.back().itemOpen) {
                out_ += "<li style=\"list-style-type:none\">";
                lists_.back().itemOpen = true;
            }
            OpenListElement(paragraph.list, int32_t(lists_.size() - outer));
        }
        if (lists_.back().itemOpen)
            out_ += "</li>\n";
        out_ += "<li>";
        lists_.back().itemOpen = true;
        ++counters_[{paragraph.list, level}];
        for (auto it = counters_.upper_bound({paragraph.list, level});
             it != counters_.end() && it->first.first == paragraph.list;)
            it = counters_.erase(it);
        ParagraphHtml(paragraph, true);
    }

    // ---- paragraphs and runs ----

    const TextStyle& BaseText(int32_t style) const
    {
        static const TextStyle plain;
        if (Valid(style, document_.styles.size()))
            return document_.styles[size_t(style)].text;
        return document_.styles.empty() ? plain : document_.styles[0].text;
    }

    void ParagraphHtml(const Paragraph& paragraph, bool listItem)
    {
        const int32_t level = paragraph.format.outlineLevel;
        const std::string tag =
            level >= 1 && level <= 9 ? std::string("h").append(std::to_string(std::min(level, 6))) : "p";
        const int32_t style = Valid(paragraph.style, document_.styles.size()) ? paragraph.style
                              : document_.styles.empty()                      ? -1
                                                                              : 0;
        out_ += '<';
        out_ += tag;
        if (style >= 0)
            out_ += " class=\"s" + std::to_string(style) + "\"";
        std::string css;
        AppendParagraphCss(css, paragraph.format, style >= 0 ? &document_.styles[size_t(style)].paragraph : nullptr);
        if (!css.empty())
            out_ += " style=\"" + css + "\"";
        out_ += '>';
        if (!listItem && !paragraph.listLabel.empty()) {
            AppendXmlEscaped(out_, paragraph.listLabel);
            out_ += ' ';
        }
        Runs(paragraph, BaseText(style));
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
    }

    void Runs(const Paragraph& paragraph, const TextStyle& base)
    {
        int32_t openLink = -1;
        for (const Run& run : paragraph.runs) {
            for (const int32_t bookmark : run.bookmarkStarts)
                BookmarkAnchor(bookmark);
            const int32_t link = LinkTarget(run.hyperlink);
            if (link != openLink || run.footnote >= 0) {
                if (openLink >= 0)
                    out_ += "</a>";
                openLink = -1;
                if (link >= 0 && run.footnote < 0) {
                    OpenLink(link);
                    openLink = link;
                }
            }
            if (Valid(run.inlineImage, document_.images.size()))
                ImageHtml(run.inlineImage, openLink >= 0);
            else if (Valid(run.footnote, document_.footnotes.size()))
                FootnoteReference(run);
            else
                FormattedText(run, base);
            if (run.lineBreakAfter && &run != &paragraph.runs.back())
                out_ += "<br>";
        }
        if (openLink >= 0)
            out_ += "</a>";
    }

    void BookmarkAnchor(int32_t bookmark)
    {
        if (!Valid(bookmark, document_.bookmarks.size()) || document_.bookmarks[size_t(bookmark)].name.empty() ||
            !FirstTime(bookmarkWritten_, bookmark))
            return;
        out_ += "<a id=\"";
        AppendXmlEscaped(out_, document_.bookmarks[size_t(bookmark)].name, true);
        out_ += "\"></a>";
    }

    // The link's index when it has a target a page may hold, else -1.
    int32_t LinkTarget(int32_t hyperlink) const
    {
        if (!Valid(hyperlink, document_.hyperlinks.size()))
            return -1;
        const Hyperlink& link = document_.hyperlinks[size_t(hyperlink)];
        if (link.url.empty())
            return Valid(link.bookmark, document_.bookmarks.size()) ? hyperlink : -1;
        return SafeUrl(link.url).empty() ? -1 : hyperlink;
    }

    void OpenLink(int32_t hyperlink)
    {
        const Hyperlink& link = document_.hyperlinks[size_t(hyperlink)];
        out_ += "<a href=\"";
        if (link.url.empty()) {
            const int32_t paragraph = document_.bookmarks[size_t(link.bookmark)].paragraph;
            if (Valid(paragraph, paragraphPart_.size()) && paragraphPart_[size_t(paragraph)] >= 0 &&
                size_t(paragraphPart_[size_t(paragraph)]) != part_)
                out_ += PartHref(size_t(paragraphPart_[size_t(paragraph)]));
            out_ += '#';
            out_ += UrlEncoded(ToUtf8(document_.bookmarks[size_t(link.bookmark)].name));
        } else {
            AppendXmlEscaped(out_, SafeUrl(link.url), true);
        }
        out_ += "\">";
    }

    // The mark goes with its note: none when the notes are not written.
    void FootnoteReference(const Run& run)
    {
        if (!options_.footnotes)
            return;
        const std::string number = std::to_string(run.footnote + 1);
        const Footnote& footnote = document_.footnotes[size_t(run.footnote)];
        out_ += "<sup><a href=\"#fn" + number + "\"";
        if (!footnoteReferenced_[size_t(run.footnote)])
            out_ += " id=\"fnref" + number + "\"";
        footnoteReferenced_[size_t(run.footnote)] = true;
        footnoteEverReferenced_[size_t(run.footnote)] = true;
        out_ += '>';
        AppendXmlEscaped(out_, run.text.empty() ? footnote.mark : run.text);
        out_ += "</a></sup>";
    }

    void FormattedText(const Run& run, const TextStyle& base)
    {
        if (run.text.empty())
            return;
        const TextStyle& style = run.style;
        std::vector<const char*> tags;
        if (style.Bold() && !base.Bold())
            tags.push_back("b");
        if (style.italic && !base.italic)
            tags.push_back("i");
        if (style.underline != Underline::None && base.underline == Underline::None)
            tags.push_back("u");
        if (style.strikeThrough && !base.strikeThrough)
            tags.push_back("s");
        if (style.textRise > 0.5)
            tags.push_back("sup");
        else if (style.textRise < -0.5)
            tags.push_back("sub");
        std::string css;
        AppendRunCss(css, style, base);
        const bool span = !css.empty() || Valid(run.characterStyle, document_.styles.size());
        for (const char* tag : tags) {
            out_ += '<';
            out_ += tag;
            out_ += '>';
        }
        if (span) {
            out_ += "<span";
            if (Valid(run.characterStyle, document_.styles.size()))
                out_ += " class=\"s" + std::to_string(run.characterStyle) + "\"";
            if (!css.empty())
                out_ += " style=\"" + css + "\"";
            out_ += '>';
        }
        AppendXmlEscaped(out_, run.text);
        if (span)
            out_ += "</span>";
        for (auto tag = tags.rbegin(); tag != tags.rend(); ++tag) {
            out_ += "</";
            out_ += *tag;
            out_ += '>';
        }
    }

    // ---- images, tables, boxes ----

    // `linked`: inside a link of the text, which takes the place of the
    // image's own (links do not nest).
    void ImageHtml(int32_t index, bool linked = false)
    {
        const Image& image = document_.images[size_t(index)];
        std::string source = images_.Reference(index);
        if (part_ > 0 && !source.empty() && source.compare(0, 5, "data:") != 0)
            source.insert(0, "../");
        if (source.empty()) {
            if (!image.altText.empty()) {
                out_ += "<span class=\"image-alt\">";
                AppendXmlEscaped(out_, image.altText);
                out_ += "</span>";
            }
            return;
        }
        const int32_t link = linked ? -1 : LinkTarget(image.hyperlink);
        if (link >= 0)
            OpenLink(link);
        int32_t width = Pixels(image.width > 0 ? image.width : image.bounds.Width());
        int32_t height = Pixels(image.height > 0 ? image.height : image.bounds.Height());
        if (options_.widthLimit > 0 && width > options_.widthLimit) {
            height = int32_t(std::lround(double(height) * options_.widthLimit / width));
            width = options_.widthLimit;
        }
        // References are percent-encoded or base64: nothing in them needs escaping.
        out_ += "<img src=\"";
        out_ += source;
        out_ += "\" alt=\"";
        AppendXmlEscaped(out_, image.altText, true);
        out_ += '"';
        if (width > 0 && height > 0)
            out_ += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
        out_ += '>';
        if (link >= 0)
            out_ += "</a>";
    }

    void TableHtml(const Table& table, int32_t depth)
    {
        if (depth > kMaxNesting)
            return;
        out_ += "<table";
        if (table.alignment == Alignment::Center)
            out_ += " style=\"margin-left:auto;margin-right:auto\"";
        else if (table.alignment == Alignment::Right)
            out_ += " style=\"margin-left:auto\"";
        out_ += ">\n";
        if (!table.columnWidths.empty()) {
            out_ += "<colgroup>";
            for (const double width : table.columnWidths) {
                out_ += "<col style=\"width:";
                AppendNumber(out_, width);
                out_ += "pt\">";
            }
            out_ += "</colgroup>\n";
        }
        size_t headerRows = 0;
        while (headerRows < table.rows.size() && table.rows[headerRows].header)
            ++headerRows;
        for (size_t r = 0; r < table.rows.size(); ++r) {
            if (r == 0 && headerRows > 0)
                out_ += "<thead>\n";
            if (r == headerRows)
                out_ += "<tbody>\n";
            RowHtml(table.rows[r], r < headerRows, depth);
            if (r + 1 == headerRows)
                out_ += "</thead>\n";
        }
        if (headerRows < table.rows.size())
            out_ += "</tbody>\n";
        out_ += "</table>\n";
    }

    void RowHtml(const TableRow& row, bool header, int32_t depth)
    {
        out_ += "<tr";
        if (row.height > 0) {
            out_ += " style=\"height:";
            AppendNumber(out_, row.height);
            out_ += "pt\"";
        }
        out_ += ">\n";
        const char* tag = header ? "th" : "td";
        for (const TableCell& cell : row.cells) {
            if (cell.merged)
                continue;
            out_ += '<';
            out_ += tag;
            if (cell.columnSpan > 1)
                out_ += " colspan=\"" + std::to_string(std::min(cell.columnSpan, 1000)) + "\"";
            if (cell.rowSpan > 1)
                out_ += " rowspan=\"" + std::to_string(std::min(cell.rowSpan, 65534)) + "\"";
            std::string css;
            AppendCellCss(css, cell);
            if (!css.empty())
                out_ += " style=\"" + css + "\"";
            out_ += '>';
            Blocks(cell.content, depth + 1);
            out_ += "</";
            out_ += tag;
            out_ += ">\n";
        }
        out_ += "</tr>\n";
    }

    void TextBoxHtml(const TextBox& box, int32_t depth)
    {
        out_ += "<div class=\"textbox\"";
        std::string css;
        AppendBoxCss(css, box.fill, box.border);
        if (!css.empty())
            out_ += " style=\"" + css + "\"";
        out_ += ">\n";
        Blocks(box.content, depth + 1);
        out_ += "</div>\n";
    }

    // ---- exact mode: each source page as a box of absolutely placed blocks ----

    void ExactPages()
    {
        std::vector<bool> placed(document_.paragraphs.size(), false);
        for (size_t p = 0; p < document_.pages.size(); ++p) {
            const PageLayout& page = document_.pages[p];
            out_ += "<div class=\"page\" id=\"page" + std::to_string(p + 1) + "\" style=\"width:";
            AppendNumber(out_, page.width);
            out_ += "pt;height:";
            AppendNumber(out_, page.height);
            out_ += "pt\">\n";
            for (const LayoutItem& item : page.items) {
                if (item.kind == LayoutKind::Paragraph && Valid(item.index, placed.size())) {
                    if (placed[size_t(item.index)])
                        continue;
                    placed[size_t(item.index)] = true;
                }
                PlacedItem(item);
            }
            out_ += "</div>\n";
        }
    }

    void PlacedItem(const LayoutItem& item)
    {
        std::string css;
        AppendPlacement(css, item.bounds);
        if (item.kind == LayoutKind::Graphic || item.kind == LayoutKind::Group) {
            if (!Valid(item.index, document_.shapes.size()))
                return;
            AppendShapeCss(css, document_.shapes[size_t(item.index)]);
            out_ += "<div style=\"" + css + "\"></div>\n";
            return;
        }
        out_ += "<div style=\"" + css + "\">\n";
        switch (item.kind) {
        case LayoutKind::Paragraph:
            Block({BlockKind::Paragraph, item.index}, 0);
            break;
        case LayoutKind::Table:
            Block({BlockKind::Table, item.index}, 0);
            break;
        case LayoutKind::Image:
            Block({BlockKind::Image, item.index}, 0);
            break;
        case LayoutKind::TextBox:
            Block({BlockKind::TextBox, item.index}, 0);
            break;
        default:
            break;
        }
        out_ += "</div>\n";
    }

    // ---- footnotes ----

    // The notes this page refers to; the last page also takes those that
    // nothing refers to.
    void Footnotes(bool last)
    {
        bool any = false;
        for (size_t i = 0; i < document_.footnotes.size(); ++i) {
            if (!footnoteReferenced_[i] && !(last && !footnoteEverReferenced_[i]))
                continue;
            if (!any)
                out_ += "<section class=\"footnotes\">\n";
            any = true;
            const Footnote& footnote = document_.footnotes[i];
            const std::string number = std::to_string(i + 1);
            out_ += "<div class=\"footnote\" id=\"fn" + number + "\"><sup>";
            if (footnoteReferenced_[i])
                out_ += "<a href=\"#fnref" + number + "\">";
            AppendXmlEscaped(out_, footnote.mark.empty() ? std::wstring(number.begin(), number.end()) : footnote.mark);
            if (footnoteReferenced_[i])
                out_ += "</a>";
            out_ += "</sup>\n";
            Blocks(footnote.content, 1);
            out_ += "</div>\n";
        }
        if (any)
            out_ += "</section>\n";
    }

    const Document& document_;
    const HtmlOptions& options_;
    CompanionImages& images_;
    std::string out_;
    std::vector<OpenList> lists_;
    std::map<std::pair<int32_t, int32_t>, int64_t> counters_; // items so far per list and level
    std::vector<bool> footnoteReferenced_;                    // on the page being written
    std::vector<bool> footnoteEverReferenced_;
    std::vector<int32_t> paragraphPart_;
    size_t part_ = 0;
    size_t partCount_ = 1;
    std::string stemHref_;
    std::vector<bool> tableWritten_;
    std::vector<bool> boxWritten_;
    std::vector<bool> bookmarkWritten_; // an id stands once
};

// The flow split where the source page changes (a block that carries no
// page stays with the one before).
std::vector<Part> PagesOf(const Document& document)
{
    std::vector<Part> parts;
    int32_t current = -1;
    for (size_t s = 0; s < document.sections.size(); ++s) {
        const std::vector<BlockRef>& body = document.sections[s].body;
        for (size_t i = 0; i < body.size(); ++i) {
            const int32_t page = PageOf(document, body[i]);
            if (parts.empty() || (page >= 0 && page != current)) {
                parts.emplace_back();
                current = page >= 0 ? page : current;
            }
            Part& part = parts.back();
            if (part.empty() || part.back().section != s || part.back().end != i)
                part.push_back({s, i, i});
            part.back().end = i + 1;
        }
    }
    return parts;
}

} // namespace

EngineStatus WriteHtml(const Document& document, const std::wstring& path, const OptionStore& options)
{
    if (path.empty() || PathTooLong(path))
        return EngineStatusCode::IOError;
    HtmlOptions html;
    html.exact = options.GetBool(keys::kHtmlModeExact, false);
    html.headersAndFooters = options.GetInt(keys::kHeadersAndFooters, 1) != 2;
    html.footnotes = options.GetInt(keys::kFootnotes, 1) != 2;
    html.widthLimit = std::max(0, options.GetInt(keys::kHtmlImageWidthLimit, 0));
    int32_t exportMode = options.GetInt(keys::kHtmlImageExport, 0);
    if (exportMode < 0 || exportMode > int32_t(ImageExport::Embedded))
        exportMode = 0;
    const int32_t format = options.GetInt(keys::kHtmlImageFormat, 0);
    const ImageFileType type = format == 2 || format == 3 || format == 5 ? ImageFileType(format) : ImageFileType::Own;
    CompanionImages images(document, path, ImageExport(exportMode), type, html.widthLimit);
    HtmlBuilder builder(document, html, images);
    const std::vector<Part> parts =
        options.GetInt(keys::kHtmlComposeNavigation, 0) != 0 && !html.exact ? PagesOf(document) : std::vector<Part>();
    if (parts.size() < 2) {
        const std::string page = builder.Build(FileStem(path));
        if (images.Status() != EngineStatusCode::Success)
            return images.Status();
        return WriteWholeFile(NativePath(path), page);
    }
    // The pages after the first go into the folder named after the main
    // page, beside it.
    const size_t slash = path.rfind(L'/');
    const std::wstring folder = (slash == std::wstring::npos ? L"" : path.substr(0, slash + 1)) + FileStem(path);
    const std::string stemHref = UrlEncoded(ToUtf8(FileStem(path)));
    for (size_t k = 0; k < parts.size(); ++k) {
        const std::wstring target = k == 0 ? path : folder + L"/page" + std::to_wstring(k + 1) + L".htm";
        const std::string page = builder.BuildPart(FileStem(path), parts, k, stemHref);
        if (images.Status() != EngineStatusCode::Success)
            return images.Status();
        if (k == 1) {
            if (const EngineStatus status = MakeFolders(NativePath(folder), false); status != EngineStatusCode::Success)
                return status;
        }
        if (const EngineStatus status = WriteWholeFile(NativePath(target), page); status != EngineStatusCode::Success)
            return status;
    }
    return EngineStatusCode::Success;
}

} // namespace reflowcore
