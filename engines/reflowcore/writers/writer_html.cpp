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

// The settings of one export, already read from the option store and brought into range by
// WriteHtml. HtmlBuilder holds a reference to this object, so it has to outlive the builder.
struct HtmlOptions {
    // Exact mode draws document.pages through ExactPages instead of the section bodies, so the
    // section headers and footers are not written there and WriteHtml does not split the output.
    bool exact = false;
    bool headersAndFooters = true;
    bool footnotes = true;
    // In CSS pixels, compared with the result of Pixels; 0 means no limit.
    int32_t widthLimit = 0;
};

// A run of one section's body blocks that goes on one page of the output.
struct Slice {
    size_t section = 0;
    // The range is half open: begin 2 and end 5 take blocks 2, 3 and 4 of the section's body.
    size_t begin = 0;
    size_t end = 0;
};
using Part = std::vector<Slice>;

// Guards the model's indices before they are used. A negative index counts as "none", so an absent
// style, link or image and one past the end of its table take the same path in the callers.
bool Valid(int32_t index, size_t size)
{
    return index >= 0 && size_t(index) < size;
}

// Points to CSS pixels, as a browser lays out 96 of them per inch.
int32_t Pixels(double points)
{
    // The clamp turns negative sizes into 0 and keeps the product well inside int32_t: 1e6 points
    // give 1333333 pixels. A size of 72 points gives 96.
    return int32_t(std::lround(std::clamp(points, 0.0, 1e6) * 96.0 / 72.0));
}

// Builds pages by appending to m_out in reading order; a method that writes an opening tag also
// sees to its closing tag, apart from the lists, whose open elements wait on m_lists. One object
// serves one document: list counters, the written flags and the paragraph map carry over from page
// to page, so the pages have to be built in order, starting with part 0.
class HtmlBuilder {
public:
    // The flag vectors are sized to the document's tables here, so an index that has passed Valid
    // against the matching table can be used on them directly. The document must not gain or lose
    // entries while the builder lives.
    HtmlBuilder(const Document& document, const HtmlOptions& options, CompanionImages& images)
        : m_document(document), m_options(options), m_images(images), m_footnoteReferenced(document.footnotes.size()),
          m_footnoteEverReferenced(document.footnotes.size()), m_tableWritten(document.tables.size()),
          m_boxWritten(document.textBoxes.size()), m_bookmarkWritten(document.bookmarks.size())
    {
        // Only a reservation to spare repeated growth: two bytes for each character and 16 for the
        // tags of each run, on top of 4096 for the head. A longer page still grows the string.
        size_t estimate = 4096;
        for (const Paragraph& paragraph : document.paragraphs)
            for (const Run& run : paragraph.runs)
                estimate += run.text.size() * 2 + 16;
        m_out.reserve(estimate);
    }

    // The whole document as one page.
    std::string Build(const std::wstring& fallbackTitle)
    {
        Part whole;
        // One slice for each section, covering its full body, so that the unsplit page goes
        // through the same code as a split one. With a single part Navigation writes nothing and
        // the empty stem is never used in a link.
        for (size_t s = 0; s < m_document.sections.size(); ++s)
            whole.push_back({s, 0, m_document.sections[s].body.size()});
        return BuildPart(fallbackTitle, {whole}, 0, {});
    }

    // Page `part` of a document split into `parts`: the main page holds the
    // first, the folder named after it ("<name>/page<n>.htm") the others,
    // each with a bar of links to all. `stemHref` is the main page's name,
    // percent-encoded. Footnotes close the page that refers to them.
    std::string BuildPart(const std::wstring& fallbackTitle, const std::vector<Part>& parts, size_t part,
                          const std::string& stemHref)
    {
        // The previous call moved the string out, which leaves its content unspecified; clearing
        // it gives the new page a known empty start.
        m_out.clear();
        m_part = part;
        m_partCount = parts.size();
        m_stemHref = stemHref;
        // The map covers the parts of the whole document and is made just once, with part 0.
        // Building another part first would leave links to bookmarks without their page.
        if (part == 0)
            MapParts(parts);
        // Reset for each page because the ids and back links of notes are local to a page. The
        // record of notes referred to anywhere, m_footnoteEverReferenced, is kept.
        std::fill(m_footnoteReferenced.begin(), m_footnoteReferenced.end(), false);
        Head(fallbackTitle);
        m_out += "<body>\n";
        Navigation();
        if (m_options.exact) {
            ExactPages();
        } else {
            for (const Slice& slice : parts[part])
                SectionHtml(m_document.sections[slice.section], slice.begin, slice.end);
        }
        // Has to follow the body: writing the runs is what marks the notes that this page refers
        // to. The argument is true for the last part only.
        if (m_options.footnotes)
            Footnotes(part + 1 == parts.size());
        Navigation();
        m_out += "</body>\n</html>\n";
        return std::move(m_out);
    }

private:
    void Head(const std::wstring& fallbackTitle)
    {
        m_out += "<!DOCTYPE html>\n<html lang=\"";
        // The language goes into the attribute without escaping, so only ASCII letters, digits and
        // hyphens are let through; a quote or an angle bracket is dropped.
        for (const wchar_t c : m_document.language)
            if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-')
                m_out += char(c);
        m_out += "\">\n<head>\n<meta charset=\"utf-8\">\n";
        m_out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
        AppendXmlEscaped(m_out, m_document.title.empty() ? fallbackTitle : m_document.title);
        m_out += "</title>\n";
        Meta("author", m_document.author);
        Meta("description", m_document.subject);
        Meta("keywords", m_document.keywords);
        m_out += "<style>\n";
        m_out += "table{border-collapse:collapse}td,th{padding:1pt 3pt;text-align:left}img{max-width:100%}\n";
        m_out += ".footnotes{border-top:1px solid #808080;margin-top:12pt}\n";
        if (m_options.exact)
            m_out += ".page{position:relative;margin:0 auto 12pt;overflow:hidden;box-shadow:0 0 3px #808080}"
                     ".page>div{position:absolute}.page p,.page h1,.page h2,.page h3,.page h4,.page h5,"
                     ".page h6{margin:0}\n";
        // The class name is the style's position in the model: style 3 becomes ".s3".
        // ParagraphHtml and FormattedText form their class names from the same index, so the
        // numbering must stay in step with them.
        for (size_t i = 0; i < m_document.styles.size(); ++i) {
            const Style& style = m_document.styles[i];
            std::string css;
            AppendTextCss(css, style.text, nullptr);
            // Paragraph properties are added for paragraph styles only; the class of any other
            // kind of style carries text properties alone, as it is put on a span inside a
            // paragraph.
            if (style.kind == StyleKind::Paragraph)
                AppendParagraphCss(css, style.paragraph, nullptr);
            // The first style's text properties also go on the body, so text without a class of
            // its own starts from them. BaseText falls back to the same style, which keeps the
            // comparison of runs in line with what the browser inherits.
            if (i == 0) {
                std::string text;
                AppendTextCss(text, style.text, nullptr);
                m_out += "body{" + text + "}\n";
            }
            m_out += ".s" + std::to_string(i) + "{";
            m_out += css;
            m_out += "}\n";
        }
        m_out += "</style>\n</head>\n";
    }

    // An empty value writes no element at all. The name is put in as it is, so callers pass fixed
    // literals; the content is escaped for use in an attribute.
    void Meta(const char* name, const std::wstring& content)
    {
        if (content.empty())
            return;
        m_out += "<meta name=\"";
        m_out += name;
        m_out += "\" content=\"";
        AppendXmlEscaped(m_out, content, true);
        m_out += "\">\n";
    }

    // The part each body paragraph lands in, for links to bookmarks.
    void MapParts(const std::vector<Part>& parts)
    {
        // Entries start at -1, meaning no known page. Only paragraphs standing directly in a
        // section's body are entered; those inside tables, boxes or notes keep -1, and OpenLink
        // then writes a bare fragment.
        m_paragraphPart.assign(m_document.paragraphs.size(), -1);
        for (size_t p = 0; p < parts.size(); ++p)
            for (const Slice& slice : parts[p])
                for (size_t i = slice.begin; i < slice.end; ++i) {
                    const BlockRef& block = m_document.sections[slice.section].body[i];
                    if (block.kind == BlockKind::Paragraph && Valid(block.index, m_paragraphPart.size()))
                        m_paragraphPart[size_t(block.index)] = int32_t(p);
                }
    }

    // The relative URL of page `target` from the page being written.
    std::string PartHref(size_t target) const
    {
        // File names count from 1 while parts count from 0. With the stem "report", part 2 is
        // "report/page3.htm" as seen from the main page and plain "page3.htm" from another page in
        // the folder.
        const std::string file = "page" + std::to_string(target + 1) + ".htm";
        if (m_part == 0)
            return target == 0 ? std::string() : m_stemHref + "/" + file;
        return target == 0 ? "../" + m_stemHref + ".htm" : file;
    }

    // Called before and after the content, so a split document has the bar at both ends of each
    // page. The current page is a plain number without a link; an unsplit document gets no bar.
    void Navigation()
    {
        if (m_partCount < 2)
            return;
        m_out += "<nav class=\"pages\">";
        for (size_t k = 0; k < m_partCount; ++k) {
            const std::string number = std::to_string(k + 1);
            m_out += k == m_part ? "<span>" + number + "</span>" : "<a href=\"" + PartHref(k) + "\">" + number + "</a>";
            m_out += k + 1 < m_partCount ? " " : "";
        }
        m_out += "</nav>\n";
    }

    void SectionHtml(const Section& section, size_t begin, size_t end)
    {
        // As wide as the printed text was, centred in the window.
        m_out += "<div class=\"section\" style=\"margin:0 auto;max-width:";
        // The floor of 72 points keeps a readable column when the margins use up the page or
        // exceed it. A page 612 wide with margins of 72 on both sides gives 468.
        AppendNumber(m_out, std::max(72.0, section.pageWidth - section.leftMargin - section.rightMargin));
        m_out += "pt";
        // A section with one column, or a count of zero or less, gets no column rule; larger
        // counts are capped at 16.
        if (section.columns > 1) {
            m_out += ";column-count:" + std::to_string(std::min(section.columns, 16)) + ";column-gap:";
            AppendNumber(m_out, section.columnSpacing);
            m_out += "pt";
        }
        m_out += "\">\n";
        // Written for each slice, so a section spread over several output pages has its header and
        // footer on each of them.
        if (m_options.headersAndFooters)
            HeaderFooterHtml(section.header, "header");
        // Both ends are held to the body's size before iterators are formed, since an iterator
        // past the end would be undefined behaviour. The copy gives Blocks a vector of its own to
        // walk.
        const std::vector<BlockRef> slice(section.body.begin() + std::ptrdiff_t(std::min(begin, section.body.size())),
                                          section.body.begin() + std::ptrdiff_t(std::min(end, section.body.size())));
        Blocks(slice, 0);
        if (m_options.headersAndFooters)
            HeaderFooterHtml(section.footer, "footer");
        m_out += "</div>\n";
    }

    // A negative index means the section has no such part and nothing is written. The tag is used
    // for both the opening and the closing element, so it has to be a plain element name.
    void HeaderFooterHtml(int32_t index, const char* tag)
    {
        if (!Valid(index, m_document.headersFooters.size()))
            return;
        m_out += '<';
        m_out += tag;
        m_out += ">\n";
        Blocks(m_document.headersFooters[size_t(index)].content, 1);
        m_out += "</";
        m_out += tag;
        m_out += ">\n";
    }

    // Blocks in order; runs of list paragraphs become nested lists.
    void Blocks(const std::vector<BlockRef>& blocks, int32_t depth)
    {
        // Tables, boxes and cells call back into this method with a greater depth. Stopping past
        // kMaxNesting bounds the recursion even for content that contains itself; what lies deeper
        // is left out.
        if (depth > kMaxNesting)
            return;
        // The number of lists open on entry. The lists opened by this call are closed down to that
        // number and no further, so a nested call cannot close elements that belong to its caller.
        const size_t outerLists = m_lists.size();
        for (const BlockRef& block : blocks) {
            if (block.kind == BlockKind::Paragraph && Valid(block.index, m_document.paragraphs.size())) {
                const Paragraph& paragraph = m_document.paragraphs[size_t(block.index)];
                // A list without levels has no format to look up, and LevelOf needs at least one
                // level for its clamp to be valid. Such a paragraph is written as an ordinary one
                // instead.
                if (Valid(paragraph.list, m_document.lists.size()) &&
                    !m_document.lists[size_t(paragraph.list)].levels.empty()) {
                    ListItem(paragraph, outerLists);
                    continue;
                }
            }
            // Anything that is not a list item ends the open lists. If the same list goes on
            // afterwards, OpenListElement resumes its numbering from m_counters.
            CloseLists(outerLists);
            Block(block, depth);
        }
        CloseLists(outerLists);
    }

    void Block(const BlockRef& block, int32_t depth)
    {
        switch (block.kind) {
        case BlockKind::Paragraph:
            if (Valid(block.index, m_document.paragraphs.size()))
                ParagraphHtml(m_document.paragraphs[size_t(block.index)], false);
            break;
        case BlockKind::Table:
            // The index is checked first because FirstTime uses it on the flag vector. The flags
            // are not reset between pages, so they hold for the document as a whole, as do those
            // of the text boxes.
            if (Valid(block.index, m_document.tables.size()) && FirstTime(m_tableWritten, block.index))
                TableHtml(m_document.tables[size_t(block.index)], depth);
            break;
        case BlockKind::Image:
            if (Valid(block.index, m_document.images.size())) {
                m_out += "<p class=\"image\">";
                ImageHtml(block.index);
                m_out += "</p>\n";
            }
            break;
        case BlockKind::TextBox:
            if (Valid(block.index, m_document.textBoxes.size()) && FirstTime(m_boxWritten, block.index))
                TextBoxHtml(m_document.textBoxes[size_t(block.index)], depth);
            break;
        // Shapes have no place in the flow and are left out here; exact mode draws them in
        // PlacedItem.
        case BlockKind::Shape:
            break;
        }
    }

    // ---- lists ----

    struct OpenList {
        int32_t list = -1;
        bool ordered = false;
        // True while the last <li> still lacks its closing tag. It stays open after the item's
        // text so that a deeper list can be nested inside it.
        bool itemOpen = false;
    };

    // The list index must already be checked and the list must have a level, as Blocks sees to. A
    // level deeper than the list defines takes the format of its last one: level 5 of a list with
    // three levels uses the third.
    const ListLevel& LevelOf(int32_t list, int32_t level) const
    {
        const std::vector<ListLevel>& levels = m_document.lists[size_t(list)].levels;
        return levels[size_t(std::clamp<int32_t>(level, 0, int32_t(levels.size()) - 1))];
    }

    void OpenListElement(int32_t list, int32_t level)
    {
        const ListLevel& format = LevelOf(list, level);
        OpenList open;
        open.list = list;
        open.ordered = format.format != ListFormat::Bullet;
        if (!open.ordered) {
            m_out += "<ul>\n";
        } else {
            // Indexed by the numeric value of ListFormat, so the order here has to follow that
            // enum. Values past the table are held to its last entry.
            static const char* const types[] = {"1", "1", "a", "A", "i", "I"};
            m_out += "<ol type=\"";
            m_out += types[std::clamp(int32_t(format.format), 0, 5)];
            m_out += '"';
            // Continues the numbering after an interruption. With a first number of 1 and three
            // items already written, the counter is 3 and the list reopens at 4. ListItem raises
            // the counter only after this call, or the number would be one too high.
            const int64_t start = int64_t(format.start) + m_counters[{list, level}];
            if (start != 1)
                m_out += " start=\"" + std::to_string(start) + "\"";
            m_out += ">\n";
        }
        m_lists.push_back(open);
    }

    // Closes the open item before the list itself, as the elements must nest. The stack must not
    // be empty.
    void CloseTopList()
    {
        if (m_lists.back().itemOpen)
            m_out += "</li>\n";
        m_out += m_lists.back().ordered ? "</ol>\n" : "</ul>\n";
        m_lists.pop_back();
    }

    void CloseLists(size_t keep)
    {
        while (m_lists.size() > keep)
            CloseTopList();
    }

    void ListItem(const Paragraph& paragraph, size_t outer)
    {
        // Levels are held to 0 to 8, so a damaged value cannot open an endless run of lists. Level
        // 0 needs one open list above `outer`, level 2 needs three.
        const int32_t level = std::clamp(paragraph.listLevel, 0, 8);
        const size_t depth = outer + size_t(level) + 1;
        // Coming back from a deeper level closes the lists below the wanted one. If the list left
        // at that depth belongs to another list of the model, it is closed too, so the item gets a
        // fresh element with its own format.
        while (m_lists.size() > depth)
            CloseTopList();
        if (m_lists.size() == depth && m_lists.back().list != paragraph.list)
            CloseTopList();
        // Opens one element for each missing level. An item of level 2 with nothing open yields
        // three nested lists, the outer two each holding an item without a marker; those filler
        // items are not counted in m_counters.
        while (m_lists.size() < depth) {
            // A nested list belongs inside an item of the list around it.
            if (m_lists.size() > outer && !m_lists.back().itemOpen) {
                m_out += "<li style=\"list-style-type:none\">";
                m_lists.back().itemOpen = true;
            }
            OpenListElement(paragraph.list, int32_t(m_lists.size() - outer));
        }
        // An item still open at this level is the previous sibling, since deeper lists were closed
        // above. It has to end before the next one starts.
        if (m_lists.back().itemOpen)
            m_out += "</li>\n";
        m_out += "<li>";
        m_lists.back().itemOpen = true;
        ++m_counters[{paragraph.list, level}];
        // A new item restarts the numbering below it. The map sorts by list and then level, so the
        // deeper levels of this list directly follow the current key: after an item at level 0,
        // the counts of levels 1 and up are erased and the next sublist begins at its own first
        // number.
        for (auto it = m_counters.upper_bound({paragraph.list, level});
             it != m_counters.end() && it->first.first == paragraph.list;)
            it = m_counters.erase(it);
        ParagraphHtml(paragraph, true);
    }

    // ---- paragraphs and runs ----

    const TextStyle& BaseText(int32_t style) const
    {
        static const TextStyle plain;
        if (Valid(style, m_document.styles.size()))
            return m_document.styles[size_t(style)].text;
        return m_document.styles.empty() ? plain : m_document.styles[0].text;
    }

    void ParagraphHtml(const Paragraph& paragraph, bool listItem)
    {
        // Outline levels 1 to 9 become headings, but HTML stops at h6, so level 8 is written as
        // h6. Other values, 0 included, give an ordinary paragraph.
        const int32_t level = paragraph.format.outlineLevel;
        const std::string tag =
            level >= 1 && level <= 9 ? std::string("h").append(std::to_string(std::min(level, 6))) : "p";
        // Becomes -1 only when the document has no styles at all, in which case no class is
        // written and no base format is passed on.
        const int32_t style = Valid(paragraph.style, m_document.styles.size()) ? paragraph.style
                              : m_document.styles.empty()                      ? -1
                                                                               : 0;
        m_out += '<';
        m_out += tag;
        if (style >= 0)
            m_out += " class=\"s" + std::to_string(style) + "\"";
        std::string css;
        // The paragraph's format is handed over together with that of its class, as the style
        // sheet already states the latter.
        AppendParagraphCss(css, paragraph.format, style >= 0 ? &m_document.styles[size_t(style)].paragraph : nullptr);
        if (!css.empty())
            m_out += " style=\"" + css + "\"";
        m_out += '>';
        // Inside <li> the browser draws the marker itself, and writing the label too would show it
        // twice. Elsewhere the label is the only trace of the numbering and is written as text.
        if (!listItem && !paragraph.listLabel.empty()) {
            AppendXmlEscaped(m_out, paragraph.listLabel);
            m_out += ' ';
        }
        Runs(paragraph, BaseText(style));
        m_out += "</";
        m_out += tag;
        m_out += ">\n";
    }

    void Runs(const Paragraph& paragraph, const TextStyle& base)
    {
        // The link whose <a> is still open, or -1. Neighbouring runs with the same link share one
        // element, so a link whose formatting changes midway stays a single link.
        int32_t openLink = -1;
        for (const Run& run : paragraph.runs) {
            for (const int32_t bookmark : run.bookmarkStarts)
                BookmarkAnchor(bookmark);
            const int32_t link = LinkTarget(run.hyperlink);
            // A footnote reference is itself a link and links cannot nest, so it ends the open
            // one. The next run with the same target opens it again.
            if (link != openLink || run.footnote >= 0) {
                if (openLink >= 0)
                    m_out += "</a>";
                openLink = -1;
                if (link >= 0 && run.footnote < 0) {
                    OpenLink(link);
                    openLink = link;
                }
            }
            // The first match wins: a run with a valid inline image is written as the image, and
            // its text is not used. An image inside an open link is told so and leaves out its
            // own.
            if (Valid(run.inlineImage, m_document.images.size()))
                ImageHtml(run.inlineImage, openLink >= 0);
            else if (Valid(run.footnote, m_document.footnotes.size()))
                FootnoteReference(run);
            else
                FormattedText(run, base);
            // A break after the last run is dropped, as the end of the paragraph already ends the
            // line. The addresses are compared because the loop carries no index.
            if (run.lineBreakAfter && &run != &paragraph.runs.back())
                m_out += "<br>";
        }
        if (openLink >= 0)
            m_out += "</a>";
    }

    // Writes an empty anchor that links can jump to. A bookmark without a name gets none, and
    // since an id must be unique the anchor is written at the first place only.
    void BookmarkAnchor(int32_t bookmark)
    {
        if (!Valid(bookmark, m_document.bookmarks.size()) || m_document.bookmarks[size_t(bookmark)].name.empty() ||
            !FirstTime(m_bookmarkWritten, bookmark))
            return;
        m_out += "<a id=\"";
        AppendXmlEscaped(m_out, m_document.bookmarks[size_t(bookmark)].name, true);
        m_out += "\"></a>";
    }

    // The link's index when it has a target a page may hold, else -1.
    int32_t LinkTarget(int32_t hyperlink) const
    {
        if (!Valid(hyperlink, m_document.hyperlinks.size()))
            return -1;
        const Hyperlink& link = m_document.hyperlinks[size_t(hyperlink)];
        // The URL takes precedence; the bookmark counts only when there is none. A URL for which
        // SafeUrl returns nothing gives -1, so the text is kept but not linked.
        if (link.url.empty())
            return Valid(link.bookmark, m_document.bookmarks.size()) ? hyperlink : -1;
        return SafeUrl(link.url).empty() ? -1 : hyperlink;
    }

    // Takes only an index that LinkTarget has returned: the hyperlink, and the bookmark of a link
    // without a URL, are used here without another check.
    void OpenLink(int32_t hyperlink)
    {
        const Hyperlink& link = m_document.hyperlinks[size_t(hyperlink)];
        m_out += "<a href=\"";
        if (link.url.empty()) {
            const int32_t paragraph = m_document.bookmarks[size_t(link.bookmark)].paragraph;
            // A file name is put before the fragment only if the target paragraph is known to lie
            // on another page. On the same page, or with no known page, the link is just "#name".
            if (Valid(paragraph, m_paragraphPart.size()) && m_paragraphPart[size_t(paragraph)] >= 0 &&
                size_t(m_paragraphPart[size_t(paragraph)]) != m_part)
                m_out += PartHref(size_t(m_paragraphPart[size_t(paragraph)]));
            m_out += '#';
            // The fragment is percent-encoded while the id in BookmarkAnchor is escaped as XML;
            // browsers decode the fragment when they look for the id, so both lead to the same
            // name.
            m_out += UrlEncoded(ToUtf8(m_document.bookmarks[size_t(link.bookmark)].name));
        } else {
            AppendXmlEscaped(m_out, SafeUrl(link.url), true);
        }
        m_out += "\">";
    }

    // The mark goes with its note: none when the notes are not written.
    void FootnoteReference(const Run& run)
    {
        if (!m_options.footnotes)
            return;
        // Numbers follow the note's index, so index 0 gives "#fn1" here and the id "fn1" in
        // Footnotes. The visible mark may differ: it is the run's text or, failing that, the
        // note's own mark.
        const std::string number = std::to_string(run.footnote + 1);
        const Footnote& footnote = m_document.footnotes[size_t(run.footnote)];
        m_out += "<sup><a href=\"#fn" + number + "\"";
        // A note may be referred to several times on a page, but an id may stand only once. The
        // first reference takes it, and the link back from the note leads there.
        if (!m_footnoteReferenced[size_t(run.footnote)])
            m_out += " id=\"fnref" + number + "\"";
        m_footnoteReferenced[size_t(run.footnote)] = true;
        m_footnoteEverReferenced[size_t(run.footnote)] = true;
        m_out += '>';
        AppendXmlEscaped(m_out, run.text.empty() ? footnote.mark : run.text);
        m_out += "</a></sup>";
    }

    void FormattedText(const Run& run, const TextStyle& base)
    {
        if (run.text.empty())
            return;
        const TextStyle& style = run.style;
        std::vector<const char*> tags;
        // A tag is added only for what the paragraph's style does not already give: a bold run in
        // a bold heading gets no <b>.
        if (style.Bold() && !base.Bold())
            tags.push_back("b");
        if (style.italic && !base.italic)
            tags.push_back("i");
        if (style.underline != Underline::None && base.underline == Underline::None)
            tags.push_back("u");
        if (style.strikeThrough && !base.strikeThrough)
            tags.push_back("s");
        // Shifts of up to 0.5 either way count as lying on the baseline, so small positioning
        // differences do not turn text into superscript or subscript.
        if (style.textRise > 0.5)
            tags.push_back("sup");
        else if (style.textRise < -0.5)
            tags.push_back("sub");
        std::string css;
        AppendRunCss(css, style, base);
        // A character style needs the span for its class even when there is no inline CSS; with
        // neither, the text stands without one.
        const bool span = !css.empty() || Valid(run.characterStyle, m_document.styles.size());
        for (const char* tag : tags) {
            m_out += '<';
            m_out += tag;
            m_out += '>';
        }
        if (span) {
            m_out += "<span";
            if (Valid(run.characterStyle, m_document.styles.size()))
                m_out += " class=\"s" + std::to_string(run.characterStyle) + "\"";
            if (!css.empty())
                m_out += " style=\"" + css + "\"";
            m_out += '>';
        }
        AppendXmlEscaped(m_out, run.text);
        if (span)
            m_out += "</span>";
        // Closed in reverse order so that the elements nest: "b" then "i" on the way in means "i"
        // then "b" on the way out.
        for (auto tag = tags.rbegin(); tag != tags.rend(); ++tag) {
            m_out += "</";
            m_out += *tag;
            m_out += '>';
        }
    }

    // ---- images, tables, boxes ----

    // `linked`: inside a link of the text, which takes the place of the
    // image's own (links do not nest).
    void ImageHtml(int32_t index, bool linked = false)
    {
        const Image& image = m_document.images[size_t(index)];
        std::string source = m_images.Reference(index);
        // References are relative to the main page, and the other parts lie one folder deeper,
        // hence the "../". Data URIs hold the image itself and must stay as they are.
        if (m_part > 0 && !source.empty() && source.compare(0, 5, "data:") != 0)
            source.insert(0, "../");
        // Without a source the alternative text stands in for the image. The return comes before
        // any link is opened, so no <a> is left unclosed.
        if (source.empty()) {
            if (!image.altText.empty()) {
                m_out += "<span class=\"image-alt\">";
                AppendXmlEscaped(m_out, image.altText);
                m_out += "</span>";
            }
            return;
        }
        const int32_t link = linked ? -1 : LinkTarget(image.hyperlink);
        if (link >= 0)
            OpenLink(link);
        // The stated size is used when positive, else the size of the bounds on the source page.
        int32_t width = Pixels(image.width > 0 ? image.width : image.bounds.Width());
        int32_t height = Pixels(image.height > 0 ? image.height : image.bounds.Height());
        if (m_options.widthLimit > 0 && width > m_options.widthLimit) {
            // The height is scaled first because it needs the old width. With a limit of 600, an
            // image of 1200 by 900 becomes 600 by 450.
            height = int32_t(std::lround(double(height) * m_options.widthLimit / width));
            width = m_options.widthLimit;
        }
        // References are percent-encoded or base64: nothing in them needs escaping.
        m_out += "<img src=\"";
        m_out += source;
        m_out += "\" alt=\"";
        AppendXmlEscaped(m_out, image.altText, true);
        m_out += '"';
        // Both attributes or neither: a size of zero on one side would hide the image, while
        // leaving them out lets the browser use the image's own dimensions.
        if (width > 0 && height > 0)
            m_out += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
        m_out += '>';
        if (link >= 0)
            m_out += "</a>";
    }

    void TableHtml(const Table& table, int32_t depth)
    {
        if (depth > kMaxNesting)
            return;
        m_out += "<table";
        if (table.alignment == Alignment::Center)
            m_out += " style=\"margin-left:auto;margin-right:auto\"";
        else if (table.alignment == Alignment::Right)
            m_out += " style=\"margin-left:auto\"";
        m_out += ">\n";
        if (!table.columnWidths.empty()) {
            m_out += "<colgroup>";
            for (const double width : table.columnWidths) {
                m_out += "<col style=\"width:";
                AppendNumber(m_out, width);
                m_out += "pt\">";
            }
            m_out += "</colgroup>\n";
        }
        // Only the unbroken run of header rows at the top forms the head. A row flagged as header
        // further down is written as a normal body row.
        size_t headerRows = 0;
        while (headerRows < table.rows.size() && table.rows[headerRows].header)
            ++headerRows;
        for (size_t r = 0; r < table.rows.size(); ++r) {
            if (r == 0 && headerRows > 0)
                m_out += "<thead>\n";
            // Also true for the first row of a table without a head. With four rows of which two
            // are header rows, <thead> spans rows 0 and 1 and <tbody> opens at row 2. If all rows
            // are header rows no body is opened, which the test after the loop matches.
            if (r == headerRows)
                m_out += "<tbody>\n";
            RowHtml(table.rows[r], r < headerRows, depth);
            if (r + 1 == headerRows)
                m_out += "</thead>\n";
        }
        if (headerRows < table.rows.size())
            m_out += "</tbody>\n";
        m_out += "</table>\n";
    }

    void RowHtml(const TableRow& row, bool header, int32_t depth)
    {
        m_out += "<tr";
        if (row.height > 0) {
            m_out += " style=\"height:";
            AppendNumber(m_out, row.height);
            m_out += "pt\"";
        }
        m_out += ">\n";
        const char* tag = header ? "th" : "td";
        for (const TableCell& cell : row.cells) {
            // A merged cell is covered by the span of another cell. Writing it as well would push
            // the rest of the row to the right.
            if (cell.merged)
                continue;
            m_out += '<';
            m_out += tag;
            // Spans of 1 or less need no attribute. The caps of 1000 and 65534 are the largest
            // values that HTML allows for columns and rows.
            if (cell.columnSpan > 1)
                m_out += " colspan=\"" + std::to_string(std::min(cell.columnSpan, 1000)) + "\"";
            if (cell.rowSpan > 1)
                m_out += " rowspan=\"" + std::to_string(std::min(cell.rowSpan, 65534)) + "\"";
            std::string css;
            AppendCellCss(css, cell);
            if (!css.empty())
                m_out += " style=\"" + css + "\"";
            m_out += '>';
            // Cells can hold any blocks, further tables included; the raised depth is what lets
            // Blocks and TableHtml stop the nesting.
            Blocks(cell.content, depth + 1);
            m_out += "</";
            m_out += tag;
            m_out += ">\n";
        }
        m_out += "</tr>\n";
    }

    // The content goes through Blocks one level deeper, so lists and tables work inside a box as
    // they do in the body.
    void TextBoxHtml(const TextBox& box, int32_t depth)
    {
        m_out += "<div class=\"textbox\"";
        std::string css;
        AppendBoxCss(css, box.fill, box.border);
        if (!css.empty())
            m_out += " style=\"" + css + "\"";
        m_out += ">\n";
        Blocks(box.content, depth + 1);
        m_out += "</div>\n";
    }

    // ---- exact mode: each source page as a box of absolutely placed blocks ----

    void ExactPages()
    {
        // A paragraph can be listed on more than one page, for instance when it runs across a page
        // break. It is written in full at its first place and skipped afterwards, or its text
        // would appear twice.
        std::vector<bool> placed(m_document.paragraphs.size(), false);
        for (size_t p = 0; p < m_document.pages.size(); ++p) {
            const PageLayout& page = m_document.pages[p];
            m_out += "<div class=\"page\" id=\"page" + std::to_string(p + 1) + "\" style=\"width:";
            AppendNumber(m_out, page.width);
            m_out += "pt;height:";
            AppendNumber(m_out, page.height);
            m_out += "pt\">\n";
            for (const LayoutItem& item : page.items) {
                if (item.kind == LayoutKind::Paragraph && Valid(item.index, placed.size())) {
                    if (placed[size_t(item.index)])
                        continue;
                    placed[size_t(item.index)] = true;
                }
                PlacedItem(item);
            }
            m_out += "</div>\n";
        }
    }

    void PlacedItem(const LayoutItem& item)
    {
        std::string css;
        // The position comes first in the CSS and applies to shapes and content alike; it is
        // relative to the page's box, which the style sheet makes the positioning context.
        AppendPlacement(css, item.bounds);
        // Shapes are finished here as empty boxes that consist of CSS alone. An invalid index
        // returns before anything is written.
        if (item.kind == LayoutKind::Graphic || item.kind == LayoutKind::Group) {
            if (!Valid(item.index, m_document.shapes.size()))
                return;
            AppendShapeCss(css, m_document.shapes[size_t(item.index)]);
            m_out += "<div style=\"" + css + "\"></div>\n";
            return;
        }
        m_out += "<div style=\"" + css + "\">\n";
        switch (item.kind) {
        case LayoutKind::Paragraph:
            // Goes straight to Block and not through Blocks, so no list elements are built in
            // exact mode: a list paragraph is written as plain text with its label in front.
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
        m_out += "</div>\n";
    }

    // ---- footnotes ----

    // The notes this page refers to; the last page also takes those that
    // nothing refers to.
    void Footnotes(bool last)
    {
        bool any = false;
        for (size_t i = 0; i < m_document.footnotes.size(); ++i) {
            // A note is written on each page that refers to it, so one cited on pages 1 and 3
            // appears on both. On the last page a note never cited anywhere is added, so that its
            // text is not lost.
            if (!m_footnoteReferenced[i] && !(last && !m_footnoteEverReferenced[i]))
                continue;
            // The section is opened at the first note written, so a page without notes gets no
            // empty block with a rule above it.
            if (!any)
                m_out += "<section class=\"footnotes\">\n";
            any = true;
            const Footnote& footnote = m_document.footnotes[i];
            const std::string number = std::to_string(i + 1);
            m_out += "<div class=\"footnote\" id=\"fn" + number + "\"><sup>";
            // The link back needs the id that FootnoteReference set on this page. An uncited note
            // has none, so its mark stays plain text.
            if (m_footnoteReferenced[i])
                m_out += "<a href=\"#fnref" + number + "\">";
            // A note without a mark shows its number; the digits are plain ASCII, so copying them
            // character by character into a wide string is enough.
            AppendXmlEscaped(m_out, footnote.mark.empty() ? std::wstring(number.begin(), number.end()) : footnote.mark);
            if (m_footnoteReferenced[i])
                m_out += "</a>";
            m_out += "</sup>\n";
            Blocks(footnote.content, 1);
            m_out += "</div>\n";
        }
        if (any)
            m_out += "</section>\n";
    }

    const Document& m_document;
    const HtmlOptions& m_options;
    CompanionImages& m_images;
    std::string m_out;
    // The stack of open list elements, outermost first. Blocks brings it back to its size on
    // entry.
    std::vector<OpenList> m_lists;
    std::map<std::pair<int32_t, int32_t>, int64_t> m_counters; // items so far per list and level
    std::vector<bool> m_footnoteReferenced;                    // on the page being written
    // Gathers over all pages and is never reset; the last page uses it to find the notes without a
    // reference.
    std::vector<bool> m_footnoteEverReferenced;
    // The output part for each paragraph index, or -1; filled by MapParts.
    std::vector<int32_t> m_paragraphPart;
    size_t m_part = 0;
    size_t m_partCount = 1;
    std::string m_stemHref;
    std::vector<bool> m_tableWritten;
    std::vector<bool> m_boxWritten;
    std::vector<bool> m_bookmarkWritten; // an id stands once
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
            const int32_t page = PageOfBlock(document, body[i]);
            // The first block opens a part whatever its page. With section 0 on pages 0, 0, 1 and
            // section 1 on page 1, the parts are {0, 0 to 2} and then {0, 2 to 3} with {1, 0 to
            // 1}.
            if (parts.empty() || (page >= 0 && page != current)) {
                parts.emplace_back();
                current = page >= 0 ? page : current;
            }
            Part& part = parts.back();
            // A part can run across sections, but a slice belongs to one, so a new section starts
            // a new slice. It begins empty and the line after extends it by the current block.
            if (part.empty() || part.back().section != s || part.back().end != i)
                part.push_back({s, i, i});
            part.back().end = i + 1;
        }
    }
    return parts;
}

} // namespace

// Reads the options, builds each page in memory and writes it only after the images have reported
// success. An error ends the export at once; when the output is split, pages written before it
// remain on disk.
EngineStatus WriteHtml(const Document& document, const std::wstring& path, const OptionStore& options)
{
    if (path.empty() || PathTooLong(path))
        return EngineStatusCode::IOError;
    HtmlOptions html;
    html.exact = options.GetBool(keys::kHtmlModeExact, false);
    // The value 2 turns these parts off; any other value, and a missing option, leaves them on.
    // The same holds for the footnotes below.
    html.headersAndFooters = options.GetInt(keys::kHeadersAndFooters, 1) != 2;
    html.footnotes = options.GetInt(keys::kFootnotes, 1) != 2;
    html.widthLimit = std::max(0, options.GetInt(keys::kHtmlImageWidthLimit, 0));
    int32_t exportMode = options.GetInt(keys::kHtmlImageExport, 0);
    // A value outside the enum would be an invalid mode after the cast, so it falls back to 0.
    if (exportMode < 0 || exportMode > int32_t(ImageExport::Embedded))
        exportMode = 0;
    const int32_t format = options.GetInt(keys::kHtmlImageFormat, 0);
    // Only 2, 3 and 5 are passed on as file types; any other number keeps ImageFileType::Own.
    const ImageFileType type = format == 2 || format == 3 || format == 5 ? ImageFileType(format) : ImageFileType::Own;
    CompanionImages images(document, path, ImageExport(exportMode), type, html.widthLimit);
    HtmlBuilder builder(document, html, images);
    const std::vector<Part> parts =
        options.GetInt(keys::kHtmlComposeNavigation, 0) != 0 && !html.exact ? PagesOf(document) : std::vector<Part>();
    // With fewer than two parts there is nothing to navigate, so the document becomes one page.
    // Exact mode and a document without body blocks end up here too.
    if (parts.size() < 2) {
        const std::string page = builder.Build(FileStem(path));
        if (images.Status() != EngineStatusCode::Success)
            return images.Status();
        return WriteWholeFile(NativePath(path), page);
    }
    // The pages after the first go into the folder named after the main
    // page, beside it.
    const size_t slash = path.rfind(L'/');
    // The directory of the path is kept with its slash. For "out/report.htm" the folder is
    // "out/report" and the second page "out/report/page2.htm"; without a slash the folder is
    // relative.
    const std::wstring folder = (slash == std::wstring::npos ? L"" : path.substr(0, slash + 1)) + FileStem(path);
    const std::string stemHref = UrlEncoded(ToUtf8(FileStem(path)));
    for (size_t k = 0; k < parts.size(); ++k) {
        const std::wstring target = k == 0 ? path : folder + L"/page" + std::to_wstring(k + 1) + L".htm";
        const std::string page = builder.BuildPart(FileStem(path), parts, k, stemHref);
        if (images.Status() != EngineStatusCode::Success)
            return images.Status();
        // The folder is made once, just before the first page that goes into it, and so only after
        // the main page has been written.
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
