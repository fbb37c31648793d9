// A stretch of a document model that shares one page set-up; its children
// are its content (and, last, its headers and footers).
#pragma once

#include "interop/color.h"
#include "model/norva_object.h"
#include "model/objects/column.h"
#include "model/objects/line_style.h"
#include "model/objects/margins.h"
#include "runtime/crossing.h"

namespace NorvaFramework::Model::Plumbing {

class Section : public NorvaCollection {
public:
    explicit Section(NativeModelPtr model);
    Section(NativeModelPtr model, uint64_t handle);
    ~Section() override;

    // Points.
    double GetPageWidth() { return GetIntegralMember(L"PageWidth") / 20.0; }
    double GetPageHeight() { return GetIntegralMember(L"PageHeight") / 20.0; }
    bool IsSoftPageBreak() { return GetIntegralMember(L"IsSoftPageBreak") != 0; }
    bool HasDifferentHeaderFooterForEvenPages() { return GetIntegralMember(L"HeaderFooterPatternType") == 2; }
    int32_t GetSlideLayout() { return GetIntegralMember(L"SlideLayout"); }
    int32_t GetSectionBreak() { return GetIntegralMember(L"SectionBreak"); }
    int32_t GetTextDirection() { return GetIntegralMember(L"TextDirection"); }
    bool HasPageBackgroundColor()
    {
        return !IsNoColor(static_cast<uint32_t>(GetIntegralMember(L"PageBackgroundColor")));
    }
    Interop::Color GetPageBackgroundColor();
    int32_t GetOriginalPageNumber() { return GetIntegralMember(L"OriginalPageNumber"); }

    // New objects on every call.
    MarginsSmartPtr GetMargins() { return std::make_shared<Margins>(m_model, m_handle, false); }
    MarginsSmartPtr GetPageBorderMargins() { return std::make_shared<Margins>(m_model, m_handle, true); }
    ColumnsSmartPtr GetColumns() { return std::make_shared<Columns>(m_model, m_handle); }
    // Read once; empty when the section has no page border.
    LineStyleSmartPtr GetPageBorder();

    static std::shared_ptr<Section> DynamicCast(const NorvaObjectSmartPtr& object);

private:
    bool m_pageBorderRead = false;
    LineStyleSmartPtr m_pageBorder;
};

using SectionSmartPtr = std::shared_ptr<Section>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Section);
