// Exports of tables, rows and cells.
#include "model/objects/exports/frames_exports.h"

#include "model/objects/hyperlink.h"
#include "model/objects/table.h"
#include "runtime/frame.h"

using namespace NorvaFramework::Model::Plumbing;

// Each line ties an exported C name to one class member. The delete, cast, upcast, identity, size
// and property macros take only the class prefix and complete the name themselves, so
// NF_EXPORT_PROPERTY with CellVerticalAlignment stands for the _get and _set pair in
// frames_exports.h. A name changed here has to change there too. Table and Cell are cast down from
// NorvaObject but go up to different bases, Shape and NorvaCollection. Row has no casts and
// exports its identity and memory size directly. The cell texts have their own macro because they
// return a pointer into the cell instead of a new string.
NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_Table, Table)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Table_GetRows, Table, GetRows)
NF_EXPORT_CALL2(NorvaFramework_Model_Plumbing_Table_GetCell, Table, GetCell)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Table_RowCount_get, Table, GetRowCount)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Table_GetHeaderRowCount, Table, GetHeaderRowCount)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Table_CellSpacing_get, Table, GetCellSpacing)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_Table, Table, NorvaObject)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_Table, Table, Shape)

NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_Row, Row)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Row_GetCells, Row, GetCells)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Row_Count_get, Row, GetCount)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Row_Height_get, Row, GetHeight)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Row_HeightRule_get, Row, GetHeightRule)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Row_CalculateWordHeight, Row, CalculateWordHeight)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Row_CalculateExcelHeight, Row, CalculateExcelHeight)
NF_EXPORT_IDENTITY(NorvaFramework_Model_Plumbing_Row, Row)
NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Plumbing_Row, Row)

// The cell's kept texts are read in place: the same pointer on every call
// once a text is kept, valid until the cell is destroyed.
#define NF_CELL_TEXT(Export, Member)                                                                                   \
    NF_EXPORT const char16_t* Export(void* self)                                                                       \
    {                                                                                                                  \
        return static_cast<const char16_t*>(::nf::call<Cell>(self, &Cell::Member));                                    \
    }

NF_EXPORT_DELETE(NorvaFramework_Model_Plumbing_Cell, Cell)
NF_CELL_TEXT(NorvaFramework_Model_Plumbing_Cell_GetText, GetTextUtf16)
NF_CELL_TEXT(NorvaFramework_Model_Plumbing_Cell_GetValue, GetValueUtf16)
NF_CELL_TEXT(NorvaFramework_Model_Plumbing_Cell_GetFormat, GetFormatUtf16)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Cell_GetFillColor, Cell, GetFillColor)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Cell_HasFillColor_get, Cell, HasFillColor)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Cell_GetBorders, Cell, GetBorders)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Cell_GetHyperlink, Cell, GetHyperlink)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Cell_TextDirection_get, Cell, GetTextDirection)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Cell_Width_get, Cell, GetWidth)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Cell_RowSpan_get, Cell, GetRowSpan)
NF_EXPORT_CALL(NorvaFramework_Model_Plumbing_Cell_ColSpan_get, Cell, GetColSpan)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Plumbing_Cell, Cell, CellVerticalAlignment)
NF_EXPORT_PROPERTY(NorvaFramework_Model_Plumbing_Cell, Cell, TextType)
NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Plumbing_Cell, Cell, NorvaObject)
NF_EXPORT_UPCAST(NorvaFramework_Model_Plumbing_Cell, Cell, NorvaCollection)

#undef NF_CELL_TEXT
