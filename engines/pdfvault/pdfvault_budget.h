// The work one page's content may cost. Every walk of page content (drawing,
// text layout, OCR, conversion, validation) keeps within one budget, so that
// forms which draw each other many times over, or a content stream without
// end, finish with a status instead of running for hours: the work of such
// a page grows as a power of its nesting while its file stays small.
//
// Only qpdf is used here, so the engines bound at run time can build this
// file into their own library.
#pragma once

#include "engines/engine_status.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <set>

namespace pdfvault {

struct ContentBudget {
    // Content operators of one page, those of a form counted each time it
    // is drawn.
    int64_t operators = 0;
    // Form XObjects (and tiling patterns and appearances) drawn on one page,
    // repeats counted.
    int64_t formDraws = 0;
    // Forms inside forms.
    int32_t formDepth = 0;
};

// NORVA_PDF_MAX_PAGE_OPERATORS sets the operators; 0 or a text that is no
// number keeps the default.
inline constexpr int64_t kDefaultMaxPageOperators = 20000000;
inline constexpr int64_t kMaxPageFormDraws = 100000;
inline constexpr int32_t kMaxPageFormDepth = 64;
// A page past its budget fails with this status, as a stream past its
// decode bound does.
inline constexpr EngineStatus kContentBudgetStatus = EngineStatusCode::NotEnoughMemory;

// The budget of this process, read from the environment at the first use.
const ContentBudget& PageContentBudget();

// What a page's content costs to walk in full, counted without walking it:
// each content stream is read once and a form's cost is added each time it
// is drawn. Counts stop growing past the budget. A form that draws itself
// (through others or not) adds nothing the second time, as the walks leave
// such a draw out.
// Images of more pixels than this are not decoded or scaled.
inline constexpr int64_t kMaxImagePixels = int64_t{20000} * 20000;

// An image XObject whose declared samples cannot be read at a sane cost:
// more pixels than kMaxImagePixels, a sample size no image has, or
// unfiltered data shorter than the size declared. Decoding or scaling such
// an image costs what it declares however little data it holds; readers
// skip it and draw the rest of the page.
bool IsUnsoundImage(QPDFObjectHandle image);
// The same for an image's dictionary (its keys spelt out) and the length of
// its data (-1 when not told).
bool IsUnsoundImage(QPDFObjectHandle dict, double dataBytes);

struct ContentWork {
    int64_t operators = 0;
    int64_t formDraws = 0;
    int32_t formDepth = 0;
    // The unsound image XObjects drawn (IsUnsoundImage).
    std::set<QPDFObjGen> unsoundImages;
    // An inline image of the content is unsound by the same measure. It
    // cannot be left out of the content as an XObject can: a page that
    // draws one is not drawn.
    bool unsoundInlineImage = false;

    bool Within(const ContentBudget& budget) const
    {
        return operators <= budget.operators && formDraws <= budget.formDraws && formDepth <= budget.formDepth;
    }
};

// The page's contents, its tiling patterns and forms, and the normal
// appearances of its annotations.
ContentWork MeasurePageContent(QPDFObjectHandle page, const ContentBudget& budget = PageContentBudget());

// Success, or kContentBudgetStatus for a page whose content is past the
// budget or draws an unsound inline image; qpdf's errors on a damaged page
// are left to the walk that follows.
EngineStatus CheckPageContent(QPDFObjectHandle page);

} // namespace pdfvault
