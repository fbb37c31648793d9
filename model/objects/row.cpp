/*
 * Lists a table's rows and cells through the table's engine handle and answers height questions
 * from its store record. Making Rows makes each Row, and each Row makes its cells, so the whole
 * grid is built at once and an error raised on the way leaves no Rows object. Heights are not kept
 * but read at each call.
 */
#include "model/objects/row.h"

#include "engines/norvacore/norvacore_frames.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "model/objects/frame_makers.h"

namespace NorvaFramework::Model::Plumbing {

namespace {

// Opens the table's record for one use, which runs while the reader is still alive. A null record
// raises framework_error, so use gets a valid reference.
template <class Use>
auto WithTable(const NativeModelPtr& model, uint64_t table, Use use)
{
    CheckModelOpen(model);
    const StoreObjectReader reader(table);
    const auto* record = reader.as<CNorvaTable>();
    if (record == nullptr) {
        throw framework_error();
    }
    return use(*record);
}

} // namespace

Row::Row(NativeModelPtr model, uint64_t table, uint32_t index)
    : m_table(table), m_model(std::move(model)), m_index(index)
{
    CheckModelOpen(m_model);
    // The column count is asked at this row's index, so rows may differ in their number of cells.
    // The members are used because the model parameter has been moved from.
    const int32_t count = ReadIntegralMember(m_table, L"ColumnCount", m_index);
    for (int32_t c = 0; c < count; ++c) {
        uint64_t cell = 0;
        const auto column = static_cast<uint32_t>(c);
        CheckEngineStatus(NorvaTableGetCellMember(m_table, m_index, column, &cell),
                          "NorvaTableGetCellMember(%1%, %2%, %3%, %4%) == %5%", m_table, m_index, column, &cell);
        // One entry is added per column, so a cell's position in m_cells is its column number.
        m_cells.push_back(Cell::DynamicCast(MakeModelObject(m_model, cell, m_table)));
    }
}

uint32_t Row::CalcMemorySize()
{
    return sizeof(*this) + ItemsMemorySize(m_cells);
}

double Row::GetHeight()
{
    return WithTable(m_model, m_table, [this](const CNorvaTable& t) { return t.GetRowHeightWithBorders(m_index); });
}

int32_t Row::GetHeightRule()
{
    const int32_t rule =
        WithTable(m_model, m_table, [this](const CNorvaTable& t) { return t.GetRowHeightRule(m_index); });
    // Translates the engine's codes to those of this class: 0 becomes 1 (at least), 2 stays 2
    // (exactly), and any other value, such as 1, becomes 0 (automatic).
    switch (rule) {
    case 0:
        return 1;
    case 2:
        return 2;
    default:
        return 0;
    }
}

double Row::CalculateWordHeight()
{
    return WithTable(m_model, m_table, [this](const CNorvaTable& t) { return t.GetRowHeight(m_index); });
}

double Row::CalculateExcelHeight()
{
    return WithTable(m_model, m_table, [this](const CNorvaTable& t) {
        // The estimate takes the record's address, so it has to run inside the callback.
        return CExcelLayouter::EstimateExcelRowHeight(&t, m_index, nullptr);
    });
}

Rows::Rows(NativeModelPtr model, uint64_t table) : m_table(table), m_model(std::move(model))
{
    const int32_t count = ReadIntegralMember(m_table, L"RowCount", 0);
    for (int32_t r = 0; r < count; ++r) {
        m_rows.push_back(std::make_shared<Row>(m_model, m_table, static_cast<uint32_t>(r)));
    }
}

uint32_t Rows::CalcMemorySize()
{
    return sizeof(*this) + ItemsMemorySize(m_rows);
}

} // namespace NorvaFramework::Model::Plumbing
