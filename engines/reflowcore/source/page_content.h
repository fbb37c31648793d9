// What the conversion engine reads of one PDF page: words with their fonts,
// the vector paths, the images and the links, all in the page as it shows
// (points, origin at the top left, y down, the page's rotation applied).
// The reader (pdf_source.cpp) fills it; the analysis stages only read it.
#pragma once

#include "engines/reflowcore/model/reflow_geometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace reflowcore {

// The marks a leader is set with: full stops, ellipses, middle dots. The
// reader parts a figure from the leader that runs into it, the analysis
// places and drops leaders: both read the same marks.
inline constexpr std::wstring_view kLeaderMarks = L".\x2026\x00B7";

inline bool IsLeaderMark(wchar_t c)
{
    return kLeaderMarks.find(c) != std::wstring_view::npos;
}

// The dots a leader's mark counts for: an ellipsis three, a dot one.
inline size_t LeaderDotsOf(wchar_t c)
{
    return c == 0x2026 ? 3 : IsLeaderMark(c) ? 1 : 0;
}

// One word as the PDF draws it. Words of one line share a baseline.
struct SourceWord {
    std::wstring text;
    Rect box;
    double baseline = 0;  // y of the baseline, page space
    std::wstring font;    // the base font name, subset prefix removed ("Liberation Serif")
    double fontSize = 0;  // the size as it shows (text matrix and CTM applied)
    int32_t weight = 400; // 700 for bold (from the font's name, flags or stem width)
    bool italic = false;
    bool monospace = false;
    bool symbolic = false;   // a symbol or dingbat font (bullets)
    bool serif = false;      // the font says it has serifs
    uint32_t colour = 0;     // fill colour, Rgb layout (reflow_geometry.h)
    int32_t rotation = 0;    // 0, 90, 180, 270: direction of the text, clockwise
    bool spaceAfter = false; // the PDF leaves a gap or a space after the word on its line
    bool invisible = false;  // render mode 3 or 7 (the text layer of a scan)
    // A word of a right-to-left script: its text is as read (pdfvault_bidi.h),
    // its character boxes in the same order.
    bool rightToLeft = false;
    // Per-character boxes, one per UTF-16 unit of text (empty when unknown).
    std::vector<Rect> charBoxes;
};

enum class PathKind : int32_t { Line = 0, Rectangle = 1, Curve = 2, Polygon = 3 };

// One painted path. A rectangle filled or stroked (cell fills, ruling lines
// drawn as thin rectangles) keeps its kind so that tables can use it.
struct SourcePath {
    PathKind kind = PathKind::Line;
    Rect box;                   // bounding box of the path as painted
    std::vector<PointF> points; // polyline of the path (curves flattened), page space
    bool closed = false;
    bool stroked = false;
    bool filled = false;
    uint32_t strokeColour = kNoColour;
    uint32_t fillColour = kNoColour;
    double lineWidth = 0;
};

// One image drawn on the page.
struct SourceImage {
    Rect box;                 // where it shows on the page
    int32_t objectNumber = 0; // the image XObject, 0 for an inline image
    int32_t generation = 0;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    // The image as a file: the PDF's own JPEG when it is stored as one
    // ("jpeg"), else PNG ("png"). Empty when it could not be decoded, and
    // for a stencil mask, which only paints its fill colour.
    std::string format;
    std::vector<uint8_t> encoded;
    bool isMask = false;
};

// A link annotation: an external URI (only http, https, mailto and ftp are
// kept) or a page of the same document.
struct SourceLink {
    Rect box;
    std::wstring uri;
    int32_t destinationPage = -1; // 0-based, -1 for none
    double destinationTop = 0;    // page space of the destination page
};

struct PageContent {
    int32_t index = 0; // 0-based page number in the source
    double width = 0;  // as it shows, rotation applied
    double height = 0;
    int32_t rotation = 0;          // the page's /Rotate
    std::vector<SourceWord> words; // in the order the PDF draws them
    std::vector<SourcePath> paths;
    std::vector<SourceImage> images;
    std::vector<SourceLink> links;
    // One image covers most of the page and no visible text is drawn: a
    // candidate for OCR.
    bool scanned = false;
    bool ocrApplied = false; // the words came from OCR
    // The page ran past a work bound (forms drawn too often or too deep, too
    // many operators): it holds what was read before the bound.
    bool cut = false;
    // The turn applied to read the page upright, degrees counter-clockwise:
    // OCR's, or the reader's for text that runs turned (TurnPage).
    int32_t autoRotation = 0;
};

// An entry of the document outline, flattened in document order.
struct SourceOutlineEntry {
    std::wstring title;
    int32_t level = 0; // 0 for the top level
    int32_t page = -1; // 0-based, -1 without destination
    double top = 0;    // page space
};

struct SourceFacts {
    int32_t pageCount = 0;
    std::wstring title;
    std::wstring author;
    std::wstring subject;
    std::wstring keywords;
    std::wstring language; // the catalog's /Lang, may be empty
    std::vector<SourceOutlineEntry> outline;
    bool tagged = false;
};

} // namespace reflowcore
