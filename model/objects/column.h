// A section's text columns, read once from the engine when made.
#pragma once

#include "model/native_model.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NorvaFramework::Model::Plumbing {

class Column : public MemorySized {
public:
    Column(NativeModelPtr model, uint64_t handle, double width, double spacing, uint32_t position)
        : m_handle(handle), m_model(std::move(model)), m_width(width), m_spacing(spacing), m_position(position)
    {
    }
    uint32_t CalcMemorySize() override { return sizeof(*this); }

    // Points. Setting changes this object only, never the engine.
    double GetWidth() const { return m_width; }
    void SetWidth(double width) { m_width = width; }
    double GetSpacing() const { return m_spacing; }
    void SetSpacing(double spacing) { m_spacing = spacing; }
    uint32_t GetPosition() const { return m_position; }
    // The section's engine object the column was read from.
    uint64_t GetSectionHandle() const { return m_handle; }

private:
    uint64_t m_handle;
    NativeModelPtr m_model;
    double m_width;
    double m_spacing;
    uint32_t m_position;
};

using ColumnSmartPtr = std::shared_ptr<Column>;
using ColumnsCollection = std::vector<ColumnSmartPtr>;

class Columns : public MemorySized {
public:
    // Reads the section's columns; a failing read raises and makes nothing.
    Columns(NativeModelPtr model, uint64_t handle);
    virtual std::wstring ToString();
    uint32_t CalcMemorySize() override;

    int32_t GetCount() const { return static_cast<int32_t>(m_columns.size()); }
    ColumnsCollection& GetColumns() { return m_columns; }

private:
    uint64_t m_handle;
    NativeModelPtr m_model;
    ColumnsCollection m_columns;
};

using ColumnsSmartPtr = std::shared_ptr<Columns>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Column);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Columns);
