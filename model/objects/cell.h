// One cell of a table; its children are its content.
#pragma once

#include "interop/color.h"
#include "model/norva_object.h"
#include "model/objects/border.h"
#include "runtime/crossing.h"

#include <string>

class CNorvaCell;

namespace NorvaFramework::Model::Plumbing {

class Hyperlink;

class Cell : public NorvaCollection {
public:
    explicit Cell(NativeModelPtr model, uint64_t parent = 0);
    Cell(NativeModelPtr model, uint64_t handle, uint64_t parent);
    ~Cell() override;
    uint32_t CalcMemorySize() override;

    // Read while the kept text is empty, then kept.
    const std::wstring& GetText();
    const std::wstring& GetValue();
    const std::wstring& GetFormat();
    // The kept texts as UTF-16, for the front end to read in place: valid
    // until the cell is destroyed.
    const char16_t* GetTextUtf16();
    const char16_t* GetValueUtf16();
    const char16_t* GetFormatUtf16();

    Interop::Color GetFillColor();
    bool HasFillColor();
    // Built once; made even when no side has a line.
    BordersSmartPtr GetBorders();
    // The first hyperlink of a run of the cell's paragraphs, kept once
    // found; a search that finds none runs again on the next call.
    std::shared_ptr<Hyperlink> GetHyperlink();
    int32_t GetTextDirection() { return GetIntegralMember(L"TextDirection"); }
    double GetWidth();
    int32_t GetRowSpan();
    int32_t GetColSpan();
    int32_t GetCellVerticalAlignment();
    // Written back to the engine when it differs from the engine's value.
    void SetCellVerticalAlignment(int32_t alignment);
    int32_t GetTextType();
    void SetTextType(int32_t textType);

    // The table the cell was listed by.
    uint64_t GetParentValue() const { return m_parent; }

    static std::shared_ptr<Cell> DynamicCast(const NorvaObjectSmartPtr& object);

private:
    // Runs `use` on the cell's engine record, opened for reading (or
    // writing) for the call.
    template <class Use>
    auto WithRecord(bool forWrite, Use use);
    template <class Read>
    const std::wstring& Kept(std::wstring& kept, std::u16string& utf16, Read read);

    std::wstring m_text;
    std::wstring m_value;
    std::wstring m_format;
    std::u16string m_textUtf16;
    std::u16string m_valueUtf16;
    std::u16string m_formatUtf16;
    BordersSmartPtr m_borders;
    std::shared_ptr<Hyperlink> m_hyperlink;
    uint64_t m_parent = 0;
};

using CellSmartPtr = std::shared_ptr<Cell>;
using CellsCollection = std::vector<CellSmartPtr>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Cell);
