/*
 * Builds a table's rows at the first request and answers row and cell queries from them, while the
 * header row count is read from the store record on each call. GetCell goes through GetRows, so a
 * cell lookup may trigger the build.
 */
#include "model/objects/table.h"

#include "engines/norvacore/norvacore_frames.h"
#include "foundation/exceptions.h"
#include "model/model_object_makers.h"
#include "model/objects/frame_makers.h"

namespace NorvaFramework::Model::Plumbing {

namespace {
constexpr uint32_t kTableTypeCode = 17;
} // namespace

Table::Table(NativeModelPtr model) : Shape(std::move(model))
{
    SetTypeCode(kTableTypeCode);
}

Table::~Table()
{
    m_rows.reset();
}

uint32_t Table::CalcMemorySize()
{
    return sizeof(*this) + (m_rows ? m_rows->GetMemorySize() : 0);
}

RowsCollection& Table::GetRows()
{
    if (!m_rows) {
        // Only the build needs an open model; rows already kept are returned without this check.
        CheckModelOpen(m_model);
        m_rows = std::make_shared<Rows>(m_model, m_handle);
        // The kept rows now count in CalcMemorySize, so the recorded size has to be renewed.
        RefreshMemorySize();
    }
    return m_rows->GetRows();
}

int32_t Table::GetHeaderRowCount()
{
    CheckModelOpen(m_model);
    if (m_handle == 0) {
        throw framework_error();
    }
    const StoreObjectReader reader(m_handle);
    const auto* record = reader.as<CNorvaTable>();
    if (record == nullptr) {
        throw framework_error();
    }
    return record->GetHeaderRowCount();
}

CellSmartPtr Table::GetCell(int32_t row, int32_t column)
{
    // Checked before the cast to size_t below, where -1 would become a huge index.
    if (row < 0 || column < 0) {
        return nullptr;
    }
    RowsCollection& rows = GetRows();
    if (static_cast<size_t>(row) >= rows.size()) {
        return nullptr;
    }
    int32_t position = 0;
    for (const CellSmartPtr& cell : rows[static_cast<size_t>(row)]->GetCells()) {
        if (!cell) {
            continue;
        }
        // Each cell takes up as many grid columns as its span. With spans 2 and 1, columns 0 and 1
        // give the first cell and column 2 the second; a span of 0 covers none.
        for (int32_t span = cell->GetColSpan(); span > 0; --span, ++position) {
            if (position == column) {
                return cell;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<Table> Table::DynamicCast(const NorvaObjectSmartPtr& object)
{
    return std::dynamic_pointer_cast<Table>(object);
}

NorvaObjectSmartPtr MakeTable(const NativeModelPtr& model, uint64_t handle, uint32_t typeCode, uint64_t)
{
    return MakeWithHandle<Table>(model, handle, typeCode);
}

} // namespace NorvaFramework::Model::Plumbing
