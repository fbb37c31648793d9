// The document builder's working state and its cross-page passes. The
// passes run in the order Finish calls them; each reads and mends the one
// Document and the per-page flows beside it.
#pragma once

#include "engines/reflowcore/analysis/layout_page.h"
#include "engines/reflowcore/model/reflow_model.h"
#include "engines/reflowcore/model/reflow_options.h"
#include "engines/reflowcore/source/page_content.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reflowcore::docbuild {

// What the caller asked for repeated page tops and bottoms.
enum class HeaderFooterHandling : int32_t { AsHeaderFooter = 0, KeepInFlow = 1, Drop = 2 };
// And for notes at the page bottoms.
enum class FootnoteHandling : int32_t { KeepInFlow = 0, AsFootnote = 1, Drop = 2 };

struct FlowItem {
    BlockRef block;
    Rect bounds;
    int32_t column = 0;
};

// One converted page while the document is built.
struct PageFlow {
    int32_t sourcePage = 0;
    double width = 0;
    double height = 0;
    std::vector<FlowItem> body; // top-level blocks still in the body, reading order
    std::vector<Rect> columns;
    Rect textArea;
    Rect notesArea;      // the notes taken out of the body: they stay inside the margins
    int32_t header = -1; // index into Document::headersFooters found on this page
    int32_t footer = -1;
};

inline constexpr int32_t kTitleLevel = -1;

struct Work {
    const OptionStore& options;
    const SourceFacts& facts;
    Document doc;
    std::vector<PageFlow> pages;
    // Per paragraph: itself, the paragraph it was joined into or stands for
    // (a repeated header), or -1 when it leaves the document.
    std::vector<int32_t> paragraphAlias;
    // Per hyperlink: the 0-based destination page of an internal link, else -1.
    std::vector<int32_t> linkPages;
    std::vector<double> linkTops; // and the top of the destination there
    // The size and font most body characters have.
    double bodySize = 11;
    std::wstring bodyFont;
    // Per paragraph: 0 body text, 1 to 9 a heading's level, kTitleLevel the title.
    std::vector<int32_t> headingLevel;
    int32_t listParagraphStyle = -1; // index into Document::styles, -1 without styles

    Work(const OptionStore& o, const SourceFacts& f) : options(o), facts(f) {}
    void Drop(int32_t paragraph) { paragraphAlias[size_t(paragraph)] = -1; }
    void JoinInto(int32_t paragraph, int32_t survivor) { paragraphAlias[size_t(paragraph)] = survivor; }
    int32_t PageNumberOf(size_t pageOrdinal) const { return pages[pageOrdinal].sourcePage + 1; }
};

// Text helpers shared by the passes.
bool IsBlankChar(wchar_t c);
std::wstring Trimmed(const std::wstring& text);
// Case folded, blanks collapsed, digits replaced by one '#' per number.
std::wstring NormalisedKey(const std::wstring& text, bool foldDigits);
// The text without a leading section number ("2.1 Scope" -> "Scope").
std::wstring WithoutNumbering(const std::wstring& text);
// The size most characters of the paragraph have, and whether every
// visible run is bold.
double ParagraphSize(const Paragraph& paragraph);
bool ParagraphBold(const Paragraph& paragraph);
int32_t LineCount(const Paragraph& paragraph);

// Calls visit(page ordinal, item index, paragraph index) for each paragraph
// of the page bodies, in reading order.
template <class Visit>
void ForEachBodyParagraph(const Work& work, Visit&& visit)
{
    for (size_t p = 0; p < work.pages.size(); ++p)
        for (size_t i = 0; i < work.pages[p].body.size(); ++i)
            if (work.pages[p].body[i].block.kind == BlockKind::Paragraph)
                visit(p, i, work.pages[p].body[i].block.index);
}

// Calls visit(blocks) for the block list of every container of the
// document: section bodies, headers and footers, footnotes, text boxes and
// table cells. DocumentType is Document or const Document.
template <class DocumentType, class Visit>
void ForEachBlockList(DocumentType& doc, Visit&& visit)
{
    for (auto& section : doc.sections)
        visit(section.body);
    for (auto& part : doc.headersFooters)
        visit(part.content);
    for (auto& note : doc.footnotes)
        visit(note.content);
    for (auto& box : doc.textBoxes)
        visit(box.content);
    for (auto& table : doc.tables)
        for (auto& row : table.rows)
            for (auto& cell : row.cells)
                visit(cell.content);
}

// The passes, in order.
void MovePages(Work& work, std::vector<PageAnalysis>& analyses);
void FindHeadersAndFooters(Work& work);
void MeasureBody(Work& work);
void FindFootnotes(Work& work);
void JoinContinuedParagraphs(Work& work);
void FindHeadings(Work& work);
void BuildStyles(Work& work);
void BuildLists(Work& work);
void BuildSections(Work& work);
void BuildBookmarksAndToc(Work& work);
void Compact(Work& work);
void DetectDocumentLanguage(Work& work);

} // namespace reflowcore::docbuild
