/*
 * Reads a section's column widths and spacings from the engine at construction and keeps them as
 * shared Column objects, which the text form and the size count then walk without another read.
 */
#include "model/objects/column.h"

#include "model/norva_object.h"
#include "model/objects/frame_makers.h"
#include "model/objects/margins.h"

namespace NorvaFramework::Model::Plumbing {

Columns::Columns(NativeModelPtr model, uint64_t handle) : m_handle(handle), m_model(std::move(model))
{
    if (m_handle != 0) {
        CheckModelOpen(m_model);
    }
    const int32_t count = ReadIntegralMember(m_handle, L"ColumnsNumber", 0);
    for (int32_t i = 0; i < count; ++i) {
        const auto index = static_cast<uint32_t>(i);
        // Dividing by 20.0, not 20, keeps fractions: 720 becomes 36.0 points and 725 becomes
        // 36.25.
        const double width = ReadIntegralMember(m_handle, L"ColumnWidth", index) / 20.0;
        const double spacing = ReadIntegralMember(m_handle, L"ColumnSpace", index) / 20.0;
        m_columns.push_back(std::make_shared<Column>(m_model, m_handle, width, spacing, index));
    }
}

std::wstring Columns::ToString()
{
    std::wstring text;
    for (const ColumnSmartPtr& column : m_columns) {
        // The first column's spacing is left out, so two columns give [w1]s2 [w2], with no blank
        // before s2.
        if (!text.empty()) {
            text += ShortNumber(column->GetSpacing()) + L" ";
        }
        text += L"[" + ShortNumber(column->GetWidth()) + L"]";
    }
    return text;
}

uint32_t Columns::CalcMemorySize()
{
    return sizeof(*this) + ItemsMemorySize(m_columns);
}

} // namespace NorvaFramework::Model::Plumbing
