// Text in a box of its own; the engine keeps the text as a section, whose
// children are the box's content.
#pragma once

#include "model/objects/section.h"
#include "model/objects/shape.h"

namespace NorvaFramework::Model::Plumbing {

class TextBox : public Shape {
public:
    explicit TextBox(NativeModelPtr model);
    uint32_t CalcMemorySize() override;

    NorvaObjectsCollection& GetNorvaObjects() { return ContentSection().GetNorvaObjects(); }
    int32_t GetCount() { return ContentSection().Count(); }
    MarginsSmartPtr GetMargins() { return ContentSection().GetMargins(); }
    int32_t GetTextDirection() { return ContentSection().GetIntegralMember(L"TextDirection"); }
    bool IsAnnotation() { return GetIntegralMember(L"IsAnnotation") != 0; }
    int32_t GetRotation() { return GetIntegralMember(L"Rotation"); }

    static std::shared_ptr<TextBox> DynamicCast(const NorvaObjectSmartPtr& object);

private:
    // Made on first need and kept.
    Section& ContentSection();

    SectionSmartPtr m_content;
};

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::TextBox);
