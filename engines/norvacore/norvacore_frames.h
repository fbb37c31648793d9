// The engine calls and store records of sections, headers and footers,
// shapes, text boxes, graphics, fills, tables and cells.
//
// Type codes: 9 section (also a text box's content), 12 shape, 13 group,
// 14 picture, 15 graphic, 16 text box, 17 table, 18 cell, 19 header,
// 20 footer, 21 a section's headers and footers, 60 the fill record a
// shape's "Fill" refers to.
#pragma once

#include "engines/norvacore/norvacore.h"
#include "engines/reflowcore/model/reflow_model.h"
#include "engines/storecore/storecore.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pixelkit {
class CxImage;
}

namespace norvacore {
inline constexpr uint32_t kSectionType = 9;
inline constexpr uint32_t kShapeType = 12;
inline constexpr uint32_t kGroupType = 13;
inline constexpr uint32_t kImageType = 14;
inline constexpr uint32_t kGraphicType = 15;
inline constexpr uint32_t kTextBoxType = 16;
inline constexpr uint32_t kTableType = 17;
inline constexpr uint32_t kCellType = 18;
inline constexpr uint32_t kHeaderType = 19;
inline constexpr uint32_t kFooterType = 20;
inline constexpr uint32_t kHeaderFooterBlocksType = 21;
inline constexpr uint32_t kFillRecordType = 60;

// The `sub` of an entry that is not the element itself but something it owns.
inline constexpr int32_t kContentSectionSub = 1; // Element::TextBox: the box's content as a section
inline constexpr int32_t kFillSub = 2;           // Element::Shape, Element::TextBox: the fill record
} // namespace norvacore

// ---------------------------------------------------------------------------
// Flat calls of single kinds

// The cell at (row, position in the row) of a table: BadData for a handle
// that is no table or a position the row does not have.
EngineStatus NorvaTableGetCellMember(NORVAOBJECTHANDLE table, uint32_t row, uint32_t column, NORVAOBJECTHANDLE* cell);
// The section that holds a text box's content.
EngineStatus NorvaTextBoxCollection(NORVAOBJECTHANDLE textBox, NORVAOBJECTHANDLE* section);
// A new PixelKit image of a picture (an image object, or the reference an
// image fill gives), owned by the caller (PdfImageRelease).
EngineStatus NorvaImageGetCxImage(NORVAOBJECTHANDLE image, pixelkit::CxImage** result);

// ---------------------------------------------------------------------------
// Records

// What every frame object's record carries besides its members.
class CNorvaShape : public CNDBObject {
public:
    CNorvaShape(uint32_t typeCode, uint64_t id, uint64_t parent, std::wstring altText, uint32_t annotId);

    const std::wstring& GetAltText() const { return m_altText; }
    // The PDF annotation the object came from, 0 for none.
    uint32_t GetAnnotID() const { return m_annotId; }

private:
    std::wstring m_altText;
    uint32_t m_annotId = 0;
};

// A piece of a path: its points as (x, y) pairs in page space (points, y
// down); straight pieces are polylines, the others cubic curves of four
// points.
class CNorvaGraphicsSegment {
public:
    CNorvaGraphicsSegment(std::vector<std::pair<double, double>> points, bool straight)
        : m_points(std::move(points)), m_straight(straight)
    {
    }
    bool IsStraight() const { return m_straight; }

    std::vector<std::pair<double, double>> m_points;

private:
    bool m_straight = true;
};

class CNorvaSubpath {
public:
    explicit CNorvaSubpath(bool closed = false) : m_closed(closed) {}
    bool IsClosed() const { return m_closed; }
    void SetClosed(bool closed) { m_closed = closed; }

    std::vector<CNorvaGraphicsSegment> m_segments;

private:
    bool m_closed = false;
};

class CNorvaGraphic : public CNorvaShape {
public:
    using CNorvaShape::CNorvaShape;

    std::vector<CNorvaSubpath> m_subpaths; // in drawing order
};

// The subpaths of a shape's path (a line without a path runs across its
// box): each move starts one, each close ends one, runs of lines are one
// straight segment from the current point, each curve a segment of four.
std::vector<CNorvaSubpath> SubpathsOf(const reflowcore::Shape& shape);

// The picture of an image fill: the reference NorvaImageGetCxImage takes.
// It stays usable while the model is open, whatever becomes of the wrapper.
class CNorvaImageFillWrap {
public:
    explicit CNorvaImageFillWrap(uint64_t image) : m_image(image) {}
    uint64_t GetImage() const { return m_image; }

private:
    uint64_t m_image = 0;
};

// The fill a shape's "Fill" member refers to.
class CNorvaFill : public CNDBObject {
public:
    enum Kind : uint32_t { Solid = 1, Pattern = 2, Gradient = 3, Picture = 4 };

    CNorvaFill(uint64_t id, uint64_t parent) : CNDBObject(norvacore::kFillRecordType, id, parent) {}

    uint32_t GetKind() const { return m_kind; }
    uint32_t GetColor() const { return m_colour; }
    // Opacities on a scale of 0 (clear) to 65535 (opaque).
    int32_t GetOpacity() const { return m_opacity; }
    int32_t GetStartOpacity() const { return m_startOpacity; }
    int32_t GetEndOpacity() const { return m_endOpacity; }
    uint32_t GetEndColor() const { return m_endColour; }
    double GetAngle() const { return m_angle; }
    int32_t GetFocus() const { return m_focus; }
    // A picture fill's wrapper, made for the caller; null for other kinds.
    std::unique_ptr<CNorvaImageFillWrap> GetImageFillWrap() const;

    uint32_t m_kind = Solid;
    uint32_t m_colour = 0;
    int32_t m_opacity = 65535;
    int32_t m_startOpacity = 65535;
    int32_t m_endOpacity = 65535;
    uint32_t m_endColour = 0;
    double m_angle = 0;
    int32_t m_focus = 0;
    uint64_t m_image = 0;
};

class CNorvaTable : public CNorvaShape {
public:
    CNorvaTable(uint64_t id, uint64_t parent, const reflowcore::Table& table);

    // Rows at the top repeated on every page.
    int32_t GetHeaderRowCount() const;
    // The height found for the row, in points; 0 beyond the table.
    double GetRowHeight(uint32_t row) const;
    // With half of the thickest top and bottom border of its cells.
    double GetRowHeightWithBorders(uint32_t row) const;
    // 0 at least the height, 1 automatic, 2 exactly.
    int32_t GetRowHeightRule(uint32_t row) const;

    const reflowcore::Table& Table() const { return *m_table; }
    const reflowcore::Document* m_document = nullptr; // the texts' paragraphs

private:
    const reflowcore::Table* m_table;
};

class CExcelLayouter {
public:
    // The height a spreadsheet gives the row: its tallest cell's lines at
    // their font sizes, at least the default row height, in whole pixels
    // (0.75 point). A cache, when given, keeps the estimates by row.
    static double EstimateExcelRowHeight(const CNorvaTable* table, uint32_t row, std::map<uint32_t, double>* cache);
};

enum CNorvaBorderStylePropertyID : uint32_t {
    kBorderTop = 8194,
    kBorderBottom = 8196,
    kBorderLeft = 8197,
    kBorderRight = 8199,
};

struct CNorvaBorderLine {
    uint32_t colour = 0;
    uint32_t compound = 1; // 1 single, 2 double
    uint32_t dash = 0;     // 0 solid, 1 dotted, 2 dashed
    double weight = 0;
};

// The edits of a cell's two writable properties, kept with the model.
struct CNorvaCellEdits {
    bool verticalAlignmentSet = false;
    int32_t verticalAlignment = 0;
    bool textTypeSet = false;
    int32_t textType = 0;
};

class CNorvaCell;

// The text properties of a cell, held by its record.
class CNorvaCellTextProperties {
public:
    explicit CNorvaCellTextProperties(CNorvaCell& cell) : m_cell(cell) {}
    // 0 general, 1 text, 2 number (a cell whose text is a number) unless
    // written otherwise.
    int32_t GetTextType() const;
    // Only through a record opened for writing (CNDBAccessException otherwise).
    void SetTextType(int32_t textType);

private:
    CNorvaCell& m_cell;
};

class CNorvaCell : public CNDBObject {
public:
    CNorvaCell(uint64_t id, uint64_t parent, const reflowcore::Document& document, const reflowcore::TableCell& cell,
               CNorvaCellEdits& edits, bool forWrite);

    // Null: no line on that side (or an ID that names no side).
    const CNorvaBorderLine* GetBorderLine(CNorvaBorderStylePropertyID side) const;
    uint32_t GetFillColor() const { return m_cell.fill; }
    // The paragraphs' texts, one a line (nested tables' cells too); with the
    // flag, symbol-font characters of the private use area become the
    // characters they stand for.
    std::wstring GetText(bool transformPrivateUnicode) const;
    // The text as a value: a number without its grouping, currency and
    // spaces ("1,234.50 $" is 1234.50), else the text trimmed.
    std::wstring GetValue() const;
    double GetWidth() const { return m_cell.bounds.Width(); }
    int32_t GetRowSpan() const { return m_cell.rowSpan; }
    int32_t GetColSpan() const { return m_cell.columnSpan; }
    // 0 top, 1 centre, 2 bottom.
    int32_t GetVerticalAlignment() const;
    // Only on a record opened for writing (CNDBAccessException otherwise).
    void SetVerticalAlignment(int32_t alignment);
    CNorvaCellTextProperties* GetTextProperties() { return &m_textProperties; }

private:
    void RequireWrite() const;

    const reflowcore::Document& m_document;
    const reflowcore::TableCell& m_cell;
    CNorvaCellEdits& m_edits;
    CNorvaCellTextProperties m_textProperties;
    CNorvaBorderLine m_lines[4];
    bool m_hasLine[4] = {};
    bool m_forWrite = false;
    friend class CNorvaCellTextProperties;
};

namespace norvacore {
// The value of a cell text as CNorvaCell::GetValue gives it.
std::wstring CellValueOf(const std::wstring& text);
bool IsCellNumber(const std::wstring& text);
// The line a border draws; false when it draws none (no style, weight or colour).
bool BorderLineOf(const reflowcore::Border& border, CNorvaBorderLine& line);
// Symbol-font characters (U+F020 to U+F0FF) as the characters they stand for.
std::wstring WithoutPrivateUse(std::wstring text);
} // namespace norvacore
