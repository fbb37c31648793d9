// One row of a table: its cells, listed once when it is made, and its
// heights, asked of the table's engine object.
#pragma once

#include "model/objects/cell.h"

#include <vector>

namespace NorvaFramework::Model::Plumbing {

class Row : public MemorySized {
public:
    // Lists the row's cells; a failing engine call raises and makes no row.
    Row(NativeModelPtr model, uint64_t table, uint32_t index);
    uint32_t CalcMemorySize() override;

    CellsCollection& GetCells() { return m_cells; }
    int32_t GetCount() const { return static_cast<int32_t>(m_cells.size()); }
    uint32_t GetIndex() const { return m_index; }

    double GetHeight();
    // 0 automatic, 1 at least, 2 exactly.
    int32_t GetHeightRule();
    double CalculateWordHeight();
    double CalculateExcelHeight();

private:
    uint64_t m_table;
    NativeModelPtr m_model;
    CellsCollection m_cells;
    uint32_t m_index;
};

using RowSmartPtr = std::shared_ptr<Row>;
using RowsCollection = std::vector<RowSmartPtr>;

// A table's rows, all of them made at once.
class Rows : public MemorySized {
public:
    Rows(NativeModelPtr model, uint64_t table);
    uint32_t CalcMemorySize() override;

    RowsCollection& GetRows() { return m_rows; }

private:
    uint64_t m_table;
    NativeModelPtr m_model;
    RowsCollection m_rows;
};

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Row);
