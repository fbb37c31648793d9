// Sections from runs of alike pages, their margins and columns; bookmarks
// for the headings and link targets; the table of contents.
#include "engines/reflowcore/analysis/layout_document_passes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace reflowcore::docbuild {
namespace {

// Gathers one section while its pages come in. The margins already sit in `section` as running
// minimums, while column spacing and widths wait here until CloseSection turns them into section
// fields.
struct SectionPages {
    Section section;
    int32_t columnCount = 0; // 0 while no page told
    bool hasArea = false;
    // Sum of one average gap per page. CloseSection divides it by spacingPages, so each counted
    // page weighs the same however many columns it has.
    double spacingSum = 0;
    int32_t spacingPages = 0;
    std::vector<double> widths;
};

// Settles margins and columns, then moves the section into the document. `open.section` is moved
// from afterwards, so the caller has to reset `open` before it takes another page.
void CloseSection(Document& doc, SectionPages& open)
{
    Section& section = open.section;
    if (!open.hasArea) {
        // No page had any content to measure, so the margin is 72 or a quarter of the shorter
        // side, whichever is less: a 612 by 792 page gets 72, a 200 by 200 page gets 50. A page
        // size of zero gives 0.
        const double fallback = std::min({72.0, section.pageWidth / 4, section.pageHeight / 4});
        section.leftMargin = section.rightMargin = section.topMargin = section.bottomMargin = std::max(0.0, fallback);
    }
    // Text that stops short of the right edge or of the page's end (short
    // lines, a last page half full) tells nothing of those margins: most
    // pages keep them like their opposites.
    if (section.rightMargin > section.leftMargin + 36)
        section.rightMargin = section.leftMargin;
    // With a top margin of 72, a bottom margin of 300 is replaced by 72, while one of 108 stays,
    // as it is not more than 36 above the top one.
    if (section.bottomMargin > section.topMargin + 36)
        section.bottomMargin = section.topMargin;
    if (open.columnCount > 1) {
        section.columns = open.columnCount;
        if (open.spacingPages > 0)
            section.columnSpacing = std::max(0.0, open.spacingSum / open.spacingPages);
        // Widths are stored only when they differ by more than 5%: 200 and 209 pass as equal
        // columns, 200 and 211 do not. The test against end() has to come first, because no widths
        // may have been gathered.
        const auto [narrow, wide] = std::minmax_element(open.widths.begin(), open.widths.end());
        if (narrow != open.widths.end() && *wide > *narrow * 1.05)
            section.columnWidths = open.widths;
    }
    doc.sections.push_back(std::move(section));
}

bool SameSize(const PageFlow& a, const PageFlow& b)
{
    return std::abs(a.width - b.width) <= 1 && std::abs(a.height - b.height) <= 1;
}

// The column count each page gives its section. A page that alone differs
// from the pages around it (a wide figure or table across a two-column
// text, a two-column list in single-column prose) takes theirs, so that it
// breaks no section; 0 for a page that tells none.
std::vector<int32_t> SectionColumns(const std::vector<PageFlow>& pages)
{
    std::vector<int32_t> counts(pages.size(), 0);
    for (size_t p = 0; p < pages.size(); ++p)
        counts[p] = int32_t(pages[p].columns.size());
    // The nearest page of the same size with columns, -1 for none; empty
    // pages between count as not there.
    auto neighbour = [&](size_t p, bool after) {
        // The condition looks one step ahead so that q stays within the pages. A page of another
        // size ends the search, since a section cannot reach across it anyway.
        for (size_t q = p; after ? q + 1 < pages.size() : q > 0;) {
            q = after ? q + 1 : q - 1;
            if (!SameSize(pages[p], pages[q]))
                return -1;
            if (counts[q] > 0)
                return int32_t(q);
        }
        return -1;
    };
    // Counts of 2, 1, 2 become 2, 2, 2, but 2, 1, 1, 2 stays as it is, because each of the middle
    // pages has a neighbour of its own kind. The first and the last page keep their count, as one
    // neighbour is missing.
    for (size_t p = 0; p < pages.size(); ++p) {
        if (counts[p] == 0)
            continue;
        // The page before has already taken its own section's count, so a
        // run of pages that alternate joins one section rather than many.
        const int32_t before = neighbour(p, false);
        const int32_t after = neighbour(p, true);
        if (before >= 0 && after >= 0 && counts[size_t(before)] != counts[p] &&
            counts[size_t(before)] == int32_t(pages[size_t(after)].columns.size()))
            counts[p] = counts[size_t(before)];
    }
    return counts;
}

} // namespace

// Walks the pages in order and starts a new section when the page size or the told column count
// changes. It reads the body after notes and joined paragraphs have left it, so FindFootnotes and
// JoinContinuedParagraphs belong before it.
void BuildSections(Work& work)
{
    Document& doc = work.doc;
    SectionPages open;
    bool any = false;
    const std::vector<int32_t> sectionColumns = SectionColumns(work.pages);
    for (size_t p = 0; p < work.pages.size(); ++p) {
        const PageFlow& page = work.pages[p];
        const int32_t columns = sectionColumns[p];
        // Measured against the section's first page, not the page before, so that small
        // differences cannot add up along a long run. While no section is open the result is not
        // used.
        const bool sameSize =
            std::abs(page.width - open.section.pageWidth) <= 1 && std::abs(page.height - open.section.pageHeight) <= 1;
        // A count of 0 on either side fits any other, so a page that tells no columns stays in the
        // section around it.
        if (any && (!sameSize || (columns > 0 && open.columnCount > 0 && columns != open.columnCount))) {
            CloseSection(doc, open);
            open = SectionPages{};
            any = false;
        }
        Section& section = open.section;
        if (!any) {
            section.pageWidth = page.width;
            section.pageHeight = page.height;
            section.landscape = page.width > page.height;
            section.firstPage = page.sourcePage;
            any = true;
        }
        section.lastPage = page.sourcePage;
        // A negative index means no header yet, so the first page of the section that has one
        // supplies it for the whole section. The footer works the same way.
        if (section.header < 0)
            section.header = page.header;
        if (section.footer < 0)
            section.footer = page.footer;
        // The notes were taken out of the body, but their area still counts; without it a page
        // with footnotes would seem to have a deeper bottom margin.
        Rect area = page.notesArea;
        for (const FlowItem& item : page.body) {
            section.body.push_back(item.block);
            area = area.United(item.bounds);
        }
        if (!area.Empty()) {
            // Content may reach past the page edge, and the clamp keeps such a page from giving a
            // negative margin.
            const double left = std::max(0.0, area.left);
            const double top = std::max(0.0, area.top);
            const double right = std::max(0.0, page.width - area.right);
            const double bottom = std::max(0.0, page.height - area.bottom);
            // The smallest margin of the pages wins, so no page's content falls outside it: left
            // edges at 80 and 72 give 72. The first measured page sets the value, as there is
            // nothing to compare with before it.
            section.leftMargin = open.hasArea ? std::min(section.leftMargin, left) : left;
            section.topMargin = open.hasArea ? std::min(section.topMargin, top) : top;
            section.rightMargin = open.hasArea ? std::min(section.rightMargin, right) : right;
            section.bottomMargin = open.hasArea ? std::min(section.bottomMargin, bottom) : bottom;
            open.hasArea = true;
        }
        // Pages without a count may open a section; the first page that tells one fixes it for the
        // rest.
        if (columns > 0 && open.columnCount == 0)
            open.columnCount = columns;
        // A page that took its neighbours' count tells nothing of their
        // spacing or widths.
        const size_t own = page.columns.size();
        if (own > 1 && int32_t(own) == open.columnCount) {
            double gaps = 0;
            // The gap runs from one column's right edge to the next one's left, so the columns
            // must be ordered from left to right. Three columns with gaps of 20 and 30 add 25 to
            // the sum.
            for (size_t c = 1; c < own; ++c)
                gaps += page.columns[c].left - page.columns[c - 1].right;
            open.spacingSum += gaps / double(own - 1);
            ++open.spacingPages;
            // Widths come from the first page that matches the section's count; later pages add
            // only to the spacing.
            if (open.widths.empty())
                for (const Rect& column : page.columns)
                    open.widths.push_back(column.Width());
        }
    }
    // A document without pages still gets one section, built from the defaults.
    if (any || doc.sections.empty())
        CloseSection(doc, open);
}

namespace {

// Keeps at most one bookmark per paragraph, so that headings, links and contents entries which
// share a target share its bookmark.
class Bookmarks {
public:
    explicit Bookmarks(Work& work) : m_work(work) {}

    // Returns an index into doc.bookmarks. The paragraph must be a valid index, and when it
    // already has a bookmark the new name is dropped and the old index returned.
    int32_t Add(int32_t paragraph, std::wstring name)
    {
        auto existing = m_byParagraph.find(paragraph);
        if (existing != m_byParagraph.end())
            return existing->second;
        Document& doc = m_work.doc;
        const int32_t index = int32_t(doc.bookmarks.size());
        doc.bookmarks.push_back({std::move(name), paragraph});
        Paragraph& target = doc.paragraphs[size_t(paragraph)];
        // The marks live on runs, so a paragraph without runs gets an empty one to carry them.
        // Start on the first run and end on the last make the bookmark span the paragraph.
        if (target.runs.empty())
            target.runs.emplace_back();
        target.runs.front().bookmarkStarts.push_back(index);
        target.runs.back().bookmarkEnds.push_back(index);
        m_byParagraph.emplace(paragraph, index);
        return index;
    }
    int32_t ForTarget(int32_t paragraph)
    {
        // The counter moves only when a bookmark is really made, so the _Ref names run without
        // gaps.
        auto existing = m_byParagraph.find(paragraph);
        return existing != m_byParagraph.end() ? existing->second
                                               : Add(paragraph, L"_Ref" + std::to_wstring(++m_references));
    }

private:
    Work& m_work;
    std::unordered_map<int32_t, int32_t> m_byParagraph;
    int32_t m_references = 0;
};

} // namespace

// Headings come first, so that they get their _Toc names before a link or an outline entry can
// claim the same paragraph with a _Ref name. headingLevel must be filled by then.
void BuildBookmarksAndToc(Work& work)
{
    Document& doc = work.doc;
    Bookmarks bookmarks(work);
    std::vector<int32_t> headings;
    std::unordered_map<std::wstring, int32_t> headingByTitle;
    ForEachBodyParagraph(work, [&](size_t, size_t, int32_t index) {
        if (work.headingLevel[size_t(index)] <= 0)
            return;
        headings.push_back(index);
        bookmarks.Add(index, L"_Toc" + std::to_wstring(headings.size()));
        const std::wstring title = Trimmed(doc.paragraphs[size_t(index)].Text());
        // Two keys per heading let an outline entry match with or without the numbering. emplace
        // leaves an existing key alone, so the first heading with a title keeps it.
        headingByTitle.emplace(NormalisedKey(title, false), index);
        headingByTitle.emplace(NormalisedKey(WithoutNumbering(title), false), index);
    });

    // Links and outline entries name source pages, which need not equal positions in work.pages.
    std::unordered_map<int32_t, size_t> ordinalOfPage;
    for (size_t p = 0; p < work.pages.size(); ++p)
        ordinalOfPage.emplace(work.pages[p].sourcePage, p);
    // The body paragraph that a destination on a page lands on: the first
    // one that reaches below the destination's top.
    auto paragraphAt = [&](int32_t sourcePage, double top) {
        auto found = ordinalOfPage.find(sourcePage);
        if (found == ordinalOfPage.end())
            return -1;
        // A destination below all paragraphs of its page lands on the last one; -1 means the page
        // is unknown or has no paragraph.
        int32_t last = -1;
        for (const FlowItem& item : work.pages[found->second].body) {
            if (item.block.kind != BlockKind::Paragraph)
                continue;
            // Tops grow downwards. The slack of 2 lets a destination at 100 still land on a
            // paragraph that ends at 98.
            if (item.bounds.bottom >= top - 2)
                return item.block.index;
            last = item.block.index;
        }
        return last;
    };

    for (size_t i = 0; i < doc.hyperlinks.size(); ++i) {
        if (work.linkPages[i] < 0 || !doc.hyperlinks[i].url.empty())
            continue;
        const int32_t paragraph = paragraphAt(work.linkPages[i], work.linkTops[i]);
        if (paragraph >= 0)
            doc.hyperlinks[i].bookmark = bookmarks.ForTarget(paragraph);
    }

    // Tested only here, because internal links need their bookmarks even when no table of contents
    // is wanted.
    if (!work.options.GetBool(keys::kDetectToc, true))
        return;
    if (!work.facts.outline.empty()) {
        for (const SourceOutlineEntry& entry : work.facts.outline) {
            TocEntry toc;
            toc.title = Trimmed(entry.title);
            toc.level = std::max(entry.level, 0);
            toc.page = entry.page;
            // A matching title beats the position, which serves only when no heading has that
            // title. An entry that finds no paragraph at all is still listed, just without a
            // bookmark.
            auto heading = headingByTitle.find(NormalisedKey(toc.title, false));
            const int32_t paragraph =
                heading != headingByTitle.end() ? heading->second : paragraphAt(entry.page, entry.top);
            if (paragraph >= 0)
                toc.bookmark = bookmarks.ForTarget(paragraph);
            doc.toc.push_back(std::move(toc));
        }
        return;
    }
    for (int32_t index : headings) {
        const Paragraph& paragraph = doc.paragraphs[size_t(index)];
        TocEntry toc;
        toc.title = Trimmed(paragraph.Text());
        // Contents levels count from 0 and heading levels from 1, so a level 1 heading is listed
        // at 0.
        toc.level = work.headingLevel[size_t(index)] - 1;
        toc.page = paragraph.page;
        toc.bookmark = bookmarks.ForTarget(index);
        doc.toc.push_back(std::move(toc));
    }
}

} // namespace reflowcore::docbuild
