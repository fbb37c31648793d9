// A table: a shape whose rows and cells are built at the first request and
// kept.
#pragma once

#include "model/objects/row.h"
#include "model/objects/shape.h"

namespace NorvaFramework::Model::Plumbing {

class Table : public Shape {
public:
    explicit Table(NativeModelPtr model);
    ~Table() override;
    uint32_t CalcMemorySize() override;

    // A build that fails keeps nothing: the next call starts again.
    RowsCollection& GetRows();
    int32_t GetRowCount() { return static_cast<int32_t>(GetRows().size()); }
    double GetCellSpacing() { return GetDoubleMember(L"CellsGap"); }
    int32_t GetHeaderRowCount();
    // The cell that covers grid column `column` of row `row` (column spans
    // counted); empty outside the table.
    CellSmartPtr GetCell(int32_t row, int32_t column);

    static std::shared_ptr<Table> DynamicCast(const NorvaObjectSmartPtr& object);

private:
    std::shared_ptr<Rows> m_rows;
};

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Table);
