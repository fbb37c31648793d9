// Page queries of the organiser: where a page stands in a one- or
// two-column view, whether scanned pages are shown or selected, which pages
// a selection names, and the fonts of the model's documents. They read the
// model and change nothing.
#include "pages/pages_model.h"

#include "foundation/exceptions.h"
#include "foundation/page_range.h"
#include "pdf/document/pdf_document.h"
#include "pdf/objects/pdf_font.h"
#include "pdf/objects/pdf_page.h"

#include <algorithm>

namespace NorvaFramework::Model::Pdf::Pages {

namespace {

// The zero defaults matter: an index that names no page ends up with a rectangle of no size.
struct PageSize {
    float width = 0;
    float height = 0;
};

// A gap is added as the page's height and the spacing summed in double and
// narrowed once, as the view that draws the pages does.
float WithGap(float height, double spacing)
{
    return static_cast<float>(static_cast<double>(height) + spacing);
}

// Stacks the pages and centres each in the widest one. With pages 600 x 800 and 400 x 500 and
// spacing 10, index 1 gets top 810 and left 100, so its rectangle runs from (100, 810) to (500,
// 1310).
Interop::RectangleF OneColumn(const std::vector<PageSize>& pages, int32_t index, double spacing)
{
    float widest = 0;
    float top = 0;
    PageSize target;
    for (int32_t i = 0; i < static_cast<int32_t>(pages.size()); ++i) {
        // The width is taken over all pages, including those after the target, so the loop cannot
        // stop at index.
        widest = std::max(widest, pages[i].width);
        if (i == index) {
            target = pages[i];
        } else if (i < index) {
            top += WithGap(pages[i].height, spacing);
        }
    }
    const double left = (static_cast<double>(widest) - target.width) * 0.5;
    return Interop::RectangleF(left, top, left + target.width, static_cast<double>(top) + target.height);
}

// Lays pages out in rows of two around a common gutter. With firstLeft false the first page stands
// alone on the right, and pairs begin with the second page. Each page is centred vertically in its
// row.
Interop::RectangleF TwoColumns(const std::vector<PageSize>& pages, int32_t index, double spacing, bool firstLeft)
{
    float widestLeft = 0;
    float top = 0;
    float rowHeight = 0;
    bool left = firstLeft;
    for (int32_t i = 0; i < static_cast<int32_t>(pages.size()); ++i, left = !left) {
        if (left) {
            widestLeft = std::max(widestLeft, pages[i].width);
        }
        // Later pages no longer affect the height above the target, but the loop goes on because
        // they can still widen the left column.
        if (i > index) {
            continue;
        }
        // A left page opens a new row, so the finished row's taller page plus the spacing is added
        // to top. The height test keeps the very first page from adding a gap. At the end top
        // covers just the rows above the target's.
        if (left && rowHeight > 0) {
            top += WithGap(rowHeight, spacing);
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, pages[i].height);
    }
    // Gives the same side as the toggling in the loop: with firstLeft true, index 3 is on the
    // right and its partner is 2.
    const bool targetLeft = (index % 2 == 0) == firstLeft;
    const bool named = index >= 0 && index < static_cast<int32_t>(pages.size());
    const PageSize target = named ? pages[static_cast<std::size_t>(index)] : PageSize();
    const int32_t partner = targetLeft ? index + 1 : index - 1;
    float row = target.height;
    if (named && partner >= 0 && partner < static_cast<int32_t>(pages.size())) {
        row = std::max(row, pages[static_cast<std::size_t>(partner)].height);
    }
    // Left pages are pushed against the gutter, right pages start just past it. With a widest left
    // page of 600 and spacing 10, a left page 400 wide starts at 200 and any right page at 610. A
    // page 500 high in a row of 800 is moved down by 150.
    const double x = targetLeft ? static_cast<double>(widestLeft) - target.width : widestLeft + spacing;
    const double y = top + (static_cast<double>(row) - target.height) * 0.5;
    return Interop::RectangleF(x, y, x + target.width, y + target.height);
}

// An image page counts as scanned without further checks. For a PDF page the answer comes from the
// source document.
bool IsScannedHolder(const IPageHolderSmartPtr& holder)
{
    if (!holder) {
        return false;
    }
    if (ImagePageHolder::DynamicCast(holder)) {
        return true;
    }
    PdfPageHolderSmartPtr pdf = PdfPageHolder::DynamicCast(holder);
    if (!pdf || !pdf->GetSource()) {
        return false;
    }
    const auto& pages = pdf->GetSource()->GetDocument()->GetPages();
    // The original index is used because a page's place in the model may differ from its place in
    // the file. A negative index becomes a huge unsigned value and fails the range test below.
    const auto index = static_cast<std::size_t>(pdf->GetOriginalIndex());
    return index < pages.size() && pages[index] && pages[index]->IsScanned();
}

} // namespace

// Hidden pages are left out before the layout is computed, so index counts visible pages only.
// Layouts 0 and 1 give one column, 2 and 3 two columns starting on the left, and any other value
// two columns starting on the right.
Interop::RectangleF PagesModelBase::GetPageRectangle(int32_t layout, int32_t index, double spacing)
{
    std::vector<PageSize> pages;
    for (const IPageHolderSmartPtr& holder : m_holders) {
        if (holder && holder->GetVisible()) {
            pages.push_back({holder->GetWidth(), holder->GetHeight()});
        }
    }
    if (layout == 0 || layout == 1) {
        return OneColumn(pages, index, spacing);
    }
    return TwoColumns(pages, index, spacing, layout == 2 || layout == 3);
}

bool PagesModelBase::HasVisibleScannedPages() const
{
    return std::any_of(m_holders.begin(), m_holders.end(), [](const IPageHolderSmartPtr& holder) {
        return holder && holder->GetVisible() && IsScannedHolder(holder);
    });
}

bool PagesModelBase::HasSelectedScannedPages() const
{
    // An index that names no visible page names no page, as everywhere in
    // the model: it is not read as the first page.
    for (int32_t index : m_selection) {
        if (IsScannedHolder(VisibleAt(index))) {
            return true;
        }
    }
    return std::any_of(m_pageSelections.begin(), m_pageSelections.end(), [](const PageSelectionSmartPtr& selection) {
        return selection && IsScannedHolder(selection->GetPage());
    });
}

// Page selections take precedence over selected indexes, and with neither, the range covers every
// page. If there are page selections but none has a current index, the range is built from an
// empty list, not from all pages.
std::shared_ptr<PageRange> PagesModelBase::GetSelectedPageRange() const
{
    PagesArray numbers;
    auto add = [&numbers](int32_t number) {
        // Keeps the order of first appearance and drops repeats. Indexes become page numbers
        // starting at 1, so the selection 4, 1, 4 gives 5, 2.
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) {
            numbers.push_back(number);
        }
    };
    if (!m_pageSelections.empty()) {
        for (const PageSelectionSmartPtr& selection : m_pageSelections) {
            // A hidden holder, or one no longer listed, has no index: it
            // names no page.
            const int32_t index = selection && selection->GetPage() ? selection->GetPage()->GetCurrentIndex() : -1;
            if (index >= 0) {
                add(index + 1);
            }
        }
    } else if (!m_selection.empty()) {
        for (int32_t index : m_selection) {
            add(index + 1);
        }
    } else {
        for (int32_t number = 1; number <= GetPageCount(); ++number) {
            add(number);
        }
    }
    return std::make_shared<PageRange>(numbers);
}

// Collects fonts across all PDF sources, skipping sources of other kinds, in the order they are
// met.
NorvaFramework::Pdf::Plumbing::PdfFontsCollection PagesModelBase::GetFonts() const
{
    NorvaFramework::Pdf::Plumbing::PdfFontsCollection fonts;
    for (const IPageSourceSmartPtr& source : m_sources) {
        PdfPageSourceSmartPtr pdf = PdfPageSource::DynamicCast(source);
        if (!pdf) {
            continue;
        }
        for (const auto& font : pdf->GetDocument()->GetFonts()) {
            if (!font) {
                continue;
            }
            // Two fonts are the same here when base name and type agree, even if they come from
            // different documents; the first one met is kept. Null fonts are skipped above, so
            // listed can be dereferenced.
            const bool known = std::any_of(fonts.begin(), fonts.end(), [&font](const auto& listed) {
                return listed->GetBaseFontName() == font->GetBaseFontName() &&
                       listed->GetPdfFontType() == font->GetPdfFontType();
            });
            if (!known) {
                fonts.push_back(font);
            }
        }
    }
    return fonts;
}

} // namespace NorvaFramework::Model::Pdf::Pages
