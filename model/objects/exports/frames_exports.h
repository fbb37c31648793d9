// The contract of the exports of sections, headers and footers, shapes,
// graphics, fills, lines, borders and tables (see
// runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

// The memory size and identity of a class.
#define NF_DECLARE_FRAMES_GENERICS(Prefix)                                                                             \
    uint32_t Prefix##_GetMemorySize(void*);                                                                            \
    void Prefix##_OnMemorySizeChanged(void*);                                                                          \
    int32_t Prefix##_GetNativeHashCode(void*);                                                                         \
    uint32_t Prefix##_IsEqual(void*, void*);

extern "C" {
// frames_sections.cpp
void delete_NorvaFramework_Model_Plumbing_Section(void*);
// Handles are untyped here, so the compiler accepts one class's handle in another's delete export.
// The caller must pair each handle with the export named for its class.
void delete_NorvaFramework_Model_Plumbing_Margins(void*);
void delete_NorvaFramework_Model_Plumbing_Columns(void*);
void delete_NorvaFramework_Model_Plumbing_Column(void*);
void delete_NorvaFramework_Model_Plumbing_HeaderFooter(void*);
void delete_NorvaFramework_Model_Plumbing_HeaderFooterBlockCollection(void*);
double NorvaFramework_Model_Plumbing_Section_PageWidth_get(void*);
double NorvaFramework_Model_Plumbing_Section_PageHeight_get(void*);
// Yes-or-no answers cross as uint32_t, here and in the other flag getters below, so the width does
// not depend on how either side stores a bool.
uint32_t NorvaFramework_Model_Plumbing_Section_IsSoftPageBreak_get(void*);
uint32_t NorvaFramework_Model_Plumbing_Section_HasDifferentHeaderFooterForEvenPages_get(void*);
uint32_t NorvaFramework_Model_Plumbing_Section_HasPageBackgroundColor_get(void*);
int32_t NorvaFramework_Model_Plumbing_Section_SlideLayout_get(void*);
int32_t NorvaFramework_Model_Plumbing_Section_SectionBreak_get(void*);
int32_t NorvaFramework_Model_Plumbing_Section_TextDirection_get(void*);
int32_t NorvaFramework_Model_Plumbing_Section_GetOriginalPageNumber(void*);
void* NorvaFramework_Model_Plumbing_Section_GetPageBackgroundColor(void*);
void* NorvaFramework_Model_Plumbing_Section_GetMargins(void*);
void* NorvaFramework_Model_Plumbing_Section_GetPageBorderMargins(void*);
void* NorvaFramework_Model_Plumbing_Section_GetColumns(void*);
void* NorvaFramework_Model_Plumbing_Section_GetPageBorder(void*);
void* NorvaFramework_Model_Plumbing_Section_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_Section_SWIGSmartPtrUpcast(void*);
double NorvaFramework_Model_Plumbing_Margins_Left_get(void*);
double NorvaFramework_Model_Plumbing_Margins_Right_get(void*);
double NorvaFramework_Model_Plumbing_Margins_Top_get(void*);
double NorvaFramework_Model_Plumbing_Margins_Bottom_get(void*);
// The result is not const, unlike the Cell text exports further down, whose pointers lead into
// text the cell itself keeps.
char16_t* NorvaFramework_Model_Plumbing_Margins_ToString(void*);
// Expands to four declarations, the first being
// NorvaFramework_Model_Plumbing_Margins_GetMemorySize, and brings its own semicolons. In this
// header only the classes without a SWIGSmartPtrUpcast export get this set; a class that has an
// upcast is declared without it. Keep to that split when adding a class.
NF_DECLARE_FRAMES_GENERICS(NorvaFramework_Model_Plumbing_Margins)
int32_t NorvaFramework_Model_Plumbing_Columns_Count_get(void*);
// Columns::GetColumns returns a reference to the vector whose size is the Count above, not a copy,
// so adding or removing items in that vector changes the count too.
void* NorvaFramework_Model_Plumbing_Columns_GetColumns(void*);
// Columns::ToString builds its string anew on each call from the Column objects, so a width or
// spacing set through the exports below shows up in the next text.
char16_t* NorvaFramework_Model_Plumbing_Columns_ToString(void*);
NF_DECLARE_FRAMES_GENERICS(NorvaFramework_Model_Plumbing_Columns)
double NorvaFramework_Model_Plumbing_Column_Width_get(void*);
// Takes points and replaces the value held by this Column alone. Columns reads the engine only in
// its constructor, so no later read overwrites the new width, but a Columns object made afresh for
// the same section starts from the engine's value again.
void NorvaFramework_Model_Plumbing_Column_Width_set(void*, double);
double NorvaFramework_Model_Plumbing_Column_Spacing_get(void*);
// Has the same reach as the width setter. The first column's spacing can be set and read back, yet
// Columns_ToString does not print it.
void NorvaFramework_Model_Plumbing_Column_Spacing_set(void*, double);
NF_DECLARE_FRAMES_GENERICS(NorvaFramework_Model_Plumbing_Column)
uint32_t NorvaFramework_Model_Plumbing_HeaderFooter_IsHeader_get(void*);
double NorvaFramework_Model_Plumbing_HeaderFooter_Offset_get(void*);
void* NorvaFramework_Model_Plumbing_HeaderFooter_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_HeaderFooter_SWIGSmartPtrUpcast(void*);
int32_t NorvaFramework_Model_Plumbing_HeaderFooterBlockCollection_PageNumberStartValue_get(void*);
int32_t NorvaFramework_Model_Plumbing_HeaderFooterBlockCollection_PageNumberFormat_get(void*);
void* NorvaFramework_Model_Plumbing_HeaderFooterBlockCollection_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_HeaderFooterBlockCollection_SWIGSmartPtrUpcast(void*);

// frames_shapes.cpp
void delete_NorvaFramework_Model_Plumbing_Shape(void*);
void delete_NorvaFramework_Model_Plumbing_Group(void*);
void delete_NorvaFramework_Model_Plumbing_ImageShape(void*);
void delete_NorvaFramework_Model_Plumbing_TextBox(void*);
void delete_NorvaFramework_Model_Plumbing_MatrixSO(void*);
void* NorvaFramework_Model_Plumbing_Shape_GetLineStyle(void*);
void* NorvaFramework_Model_Plumbing_Shape_GetFillStyle(void*);
void* NorvaFramework_Model_Plumbing_Shape_GetTransform(void*);
char16_t* NorvaFramework_Model_Plumbing_Shape_GetAltText(void*);
uint32_t NorvaFramework_Model_Plumbing_Shape_GetAnnotID(void*);
double NorvaFramework_Model_Plumbing_Shape_Width_get(void*);
double NorvaFramework_Model_Plumbing_Shape_Height_get(void*);
int32_t NorvaFramework_Model_Plumbing_Shape_WrappingType_get(void*);
int32_t NorvaFramework_Model_Plumbing_Shape_VerticalAlignment_get(void*);
int32_t NorvaFramework_Model_Plumbing_Shape_VerticalAnchoring_get(void*);
int32_t NorvaFramework_Model_Plumbing_Shape_HorizontalAlignment_get(void*);
int32_t NorvaFramework_Model_Plumbing_Shape_HorizontalAnchoring_get(void*);
void* NorvaFramework_Model_Plumbing_Shape_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_Shape_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Plumbing_Group_GetNorvaObjects(void*);
int32_t NorvaFramework_Model_Plumbing_Group_Count_get(void*);
void* NorvaFramework_Model_Plumbing_Group_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_Group_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Plumbing_ImageShape_GetImage(void*);
void* NorvaFramework_Model_Plumbing_ImageShape_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_ImageShape_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Plumbing_TextBox_GetNorvaObjects(void*);
int32_t NorvaFramework_Model_Plumbing_TextBox_Count_get(void*);
void* NorvaFramework_Model_Plumbing_TextBox_GetMargins(void*);
int32_t NorvaFramework_Model_Plumbing_TextBox_TextDirection_get(void*);
uint32_t NorvaFramework_Model_Plumbing_TextBox_IsAnnotation_get(void*);
int32_t NorvaFramework_Model_Plumbing_TextBox_Rotation_get(void*);
void* NorvaFramework_Model_Plumbing_TextBox_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_TextBox_SWIGSmartPtrUpcast(void*);
// The matrix crosses as separate numbers, one call for each, and this contract declares no setters
// for them.
double NorvaFramework_Model_Plumbing_MatrixSO_Skew_get(void*);
double NorvaFramework_Model_Plumbing_MatrixSO_XScale_get(void*);
double NorvaFramework_Model_Plumbing_MatrixSO_YScale_get(void*);
double NorvaFramework_Model_Plumbing_MatrixSO_XOffset_get(void*);
double NorvaFramework_Model_Plumbing_MatrixSO_YOffset_get(void*);
double NorvaFramework_Model_Plumbing_MatrixSO_Rotation_get(void*);
NF_DECLARE_FRAMES_GENERICS(NorvaFramework_Model_Plumbing_MatrixSO)

// frames_graphics.cpp
void delete_NorvaFramework_Model_Plumbing_Graphic(void*);
void delete_NorvaFramework_Model_Plumbing_GraphicPath(void*);
void delete_NorvaFramework_Model_Plumbing_GraphicSegment(void*);
void delete_NorvaFramework_Model_Plumbing_BezierGraphicSegment(void*);
void* NorvaFramework_Model_Plumbing_Graphic_GetPaths(void*);
int32_t NorvaFramework_Model_Plumbing_Graphic_Count_get(void*);
void* NorvaFramework_Model_Plumbing_Graphic_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_Graphic_SWIGSmartPtrUpcast(void*);
int32_t NorvaFramework_Model_Plumbing_GraphicPath_Count_get(void*);
// The items are typed as GraphicSegmentSmartPtr, so a Bezier segment in the list arrives under its
// base type and first offers only the GraphicSegment exports.
void* NorvaFramework_Model_Plumbing_GraphicPath_GetSegments(void*);
uint32_t NorvaFramework_Model_Plumbing_GraphicPath_IsClosed_get(void*);
NF_DECLARE_FRAMES_GENERICS(NorvaFramework_Model_Plumbing_GraphicPath)
void* NorvaFramework_Model_Plumbing_GraphicSegment_GetStart(void*);
void* NorvaFramework_Model_Plumbing_GraphicSegment_GetEnd(void*);
uint32_t NorvaFramework_Model_Plumbing_GraphicSegment_GetObjectType(void*);
NF_DECLARE_FRAMES_GENERICS(NorvaFramework_Model_Plumbing_GraphicSegment)
void* NorvaFramework_Model_Plumbing_BezierGraphicSegment_GetStartHandle(void*);
void* NorvaFramework_Model_Plumbing_BezierGraphicSegment_GetEndHandle(void*);
// Needed before the two handle getters above can be used on a segment taken from a path's list,
// because the list hands it out as a plain GraphicSegment.
void* NorvaFramework_Model_Plumbing_BezierGraphicSegment_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_BezierGraphicSegment_SWIGSmartPtrUpcast(void*);

// frames_fills.cpp
void delete_NorvaFramework_Model_Plumbing_FillStyle(void*);
void delete_NorvaFramework_Model_Plumbing_ColorFill(void*);
void delete_NorvaFramework_Model_Plumbing_GradientFill(void*);
void delete_NorvaFramework_Model_Plumbing_ImageFill(void*);
void delete_NorvaFramework_Model_Plumbing_LineStyle(void*);
void delete_NorvaFramework_Model_Plumbing_Borders(void*);
// Sits on the base class, so it can be asked before the kind of fill is known. The colors and the
// image are declared only for the derived fills, and a caller has to narrow the handle with the
// matching DynamicCast before asking for them.
uint32_t NorvaFramework_Model_Plumbing_FillStyle_FillType_get(void*);
NF_DECLARE_FRAMES_GENERICS(NorvaFramework_Model_Plumbing_FillStyle)
void* NorvaFramework_Model_Plumbing_ColorFill_GetColor(void*);
void* NorvaFramework_Model_Plumbing_ColorFill_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_ColorFill_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Plumbing_GradientFill_GetFromColor(void*);
void* NorvaFramework_Model_Plumbing_GradientFill_GetToColor(void*);
double NorvaFramework_Model_Plumbing_GradientFill_Angle_get(void*);
double NorvaFramework_Model_Plumbing_GradientFill_Focus_get(void*);
void* NorvaFramework_Model_Plumbing_GradientFill_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_GradientFill_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Plumbing_ImageFill_GetImage(void*);
void* NorvaFramework_Model_Plumbing_ImageFill_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_ImageFill_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Plumbing_LineStyle_GetColor(void*);
double NorvaFramework_Model_Plumbing_LineStyle_Weight_get(void*);
uint32_t NorvaFramework_Model_Plumbing_LineStyle_DashType_get(void*);
uint32_t NorvaFramework_Model_Plumbing_LineStyle_CompoundType_get(void*);
NF_DECLARE_FRAMES_GENERICS(NorvaFramework_Model_Plumbing_LineStyle)
void* NorvaFramework_Model_Plumbing_Borders_GetLeft(void*);
void* NorvaFramework_Model_Plumbing_Borders_GetTop(void*);
void* NorvaFramework_Model_Plumbing_Borders_GetRight(void*);
void* NorvaFramework_Model_Plumbing_Borders_GetBottom(void*);
NF_DECLARE_FRAMES_GENERICS(NorvaFramework_Model_Plumbing_Borders)

// frames_tables.cpp
void delete_NorvaFramework_Model_Plumbing_Table(void*);
void delete_NorvaFramework_Model_Plumbing_Row(void*);
void delete_NorvaFramework_Model_Plumbing_Cell(void*);
void* NorvaFramework_Model_Plumbing_Table_GetRows(void*);
// Both numbers go to Table::GetCell in the order given. They share one type, so a swapped pair
// still compiles and asks for a different cell.
void* NorvaFramework_Model_Plumbing_Table_GetCell(void*, int32_t, int32_t);
int32_t NorvaFramework_Model_Plumbing_Table_RowCount_get(void*);
int32_t NorvaFramework_Model_Plumbing_Table_GetHeaderRowCount(void*);
double NorvaFramework_Model_Plumbing_Table_CellSpacing_get(void*);
// Takes a NorvaObject handle, not a Table one, as the export's definition names NorvaObject as the
// source type.
void* NorvaFramework_Model_Plumbing_Table_DynamicCast(void*);
// Goes up one step, to Shape. This is how a table reaches the Shape exports above, such as its
// width and height, which are not declared again for Table.
void* NorvaFramework_Model_Plumbing_Table_SWIGSmartPtrUpcast(void*);
void* NorvaFramework_Model_Plumbing_Row_GetCells(void*);
int32_t NorvaFramework_Model_Plumbing_Row_Count_get(void*);
double NorvaFramework_Model_Plumbing_Row_Height_get(void*);
int32_t NorvaFramework_Model_Plumbing_Row_HeightRule_get(void*);
double NorvaFramework_Model_Plumbing_Row_CalculateWordHeight(void*);
double NorvaFramework_Model_Plumbing_Row_CalculateExcelHeight(void*);
NF_DECLARE_FRAMES_GENERICS(NorvaFramework_Model_Plumbing_Row)
const char16_t* NorvaFramework_Model_Plumbing_Cell_GetText(void*);
// The pointer leads into a string owned by the cell, so the caller must neither free it nor use it
// after the cell is gone. Because an empty kept text counts as not yet read, a cell whose value
// really is empty goes back to the engine on every call.
const char16_t* NorvaFramework_Model_Plumbing_Cell_GetValue(void*);
const char16_t* NorvaFramework_Model_Plumbing_Cell_GetFormat(void*);
// Cell::GetFillColor returns a Color by value, so in C++ it cannot answer with null; ask
// HasFillColor to learn whether the cell has a fill.
void* NorvaFramework_Model_Plumbing_Cell_GetFillColor(void*);
uint32_t NorvaFramework_Model_Plumbing_Cell_HasFillColor_get(void*);
// A result does not show that the cell has a visible border, since the object is made in any case;
// look at the four sides through the Borders exports.
void* NorvaFramework_Model_Plumbing_Cell_GetBorders(void*);
// A cell without a link repeats its search on each call, so a caller that walks a large table
// should hold on to the answer.
void* NorvaFramework_Model_Plumbing_Cell_GetHyperlink(void*);
int32_t NorvaFramework_Model_Plumbing_Cell_TextDirection_get(void*);
double NorvaFramework_Model_Plumbing_Cell_Width_get(void*);
int32_t NorvaFramework_Model_Plumbing_Cell_RowSpan_get(void*);
int32_t NorvaFramework_Model_Plumbing_Cell_ColSpan_get(void*);
int32_t NorvaFramework_Model_Plumbing_Cell_CellVerticalAlignment_get(void*);
// Unlike the Column setters above, this one can reach the engine and so change the document's
// model, not just the wrapper object. Setting the value the engine already has writes nothing.
void NorvaFramework_Model_Plumbing_Cell_CellVerticalAlignment_set(void*, int32_t);
int32_t NorvaFramework_Model_Plumbing_Cell_TextType_get(void*);
void NorvaFramework_Model_Plumbing_Cell_TextType_set(void*, int32_t);
// Also starts from a NorvaObject handle, which suits objects met while walking a collection whose
// kind is not yet known.
void* NorvaFramework_Model_Plumbing_Cell_DynamicCast(void*);
// Goes up to NorvaCollection, the base through which a cell's children, its content, are reached.
// Cell has no count or child export of its own in this header.
void* NorvaFramework_Model_Plumbing_Cell_SWIGSmartPtrUpcast(void*);

// frames_collections.cpp
NF_DECLARE_LIST(NorvaFramework_Model_Plumbing_CellsCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Plumbing_ColumnsCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Plumbing_GraphicPathsCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Plumbing_GraphicSegmentsCollection, void*, void*)
NF_DECLARE_LIST(NorvaFramework_Model_Plumbing_RowsCollection, void*, void*)
}

#undef NF_DECLARE_FRAMES_GENERICS
