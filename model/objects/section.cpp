/*
 * Reads a section's page background and page border from named engine members and turns them into
 * colour and line style objects. MakeSection is the way from an engine handle to a section. The
 * border is kept in the section after its first read; the background colour is asked for again on
 * each call.
 */
#include "model/objects/section.h"

#include "model/model_object_makers.h"
#include "model/objects/frame_makers.h"

namespace NorvaFramework::Model::Plumbing {

namespace {
constexpr uint32_t kSectionTypeCode = 9;
// The page border's dash kind (solid) and compound kind (single line).
constexpr uint32_t kPageBorderDash = 0;
constexpr uint32_t kPageBorderCompound = 1;
} // namespace

Section::Section(NativeModelPtr model) : NorvaCollection(std::move(model))
{
    SetTypeCode(kSectionTypeCode);
}

Section::Section(NativeModelPtr model, uint64_t handle) : NorvaCollection(std::move(model), handle)
{
    SetTypeCode(kSectionTypeCode);
}

Section::~Section() = default;

Interop::Color Section::GetPageBackgroundColor()
{
    return EngineColor(static_cast<uint32_t>(GetIntegralMember(L"PageBackgroundColor")));
}

LineStyleSmartPtr Section::GetPageBorder()
{
    // The flag, not the pointer, says whether the border was read, because an empty pointer is a
    // valid answer.
    if (m_pageBorderRead) {
        return m_pageBorder;
    }
    const auto color = static_cast<uint32_t>(GetIntegralMember(L"PageBorderColor"));
    const double weight = GetDoubleMember(L"PageBorderWeight");
    m_pageBorder = IsNoColor(color)
                       ? nullptr
                       : std::make_shared<LineStyle>(weight, EngineColor(color), kPageBorderDash, kPageBorderCompound);
    // Set last, so a read that throws leaves the next call to try again.
    m_pageBorderRead = true;
    return m_pageBorder;
}

std::shared_ptr<Section> Section::DynamicCast(const NorvaObjectSmartPtr& object)
{
    return std::dynamic_pointer_cast<Section>(object);
}

NorvaObjectSmartPtr MakeSection(const NativeModelPtr& model, uint64_t handle, uint32_t typeCode, uint64_t)
{
    return MakeWithHandle<Section>(model, handle, typeCode);
}

} // namespace NorvaFramework::Model::Plumbing
