// A header or a footer of a section, and the collection of a section's
// headers and footers; their children are their content.
#pragma once

#include "model/norva_object.h"
#include "runtime/crossing.h"

namespace NorvaFramework::Model::Plumbing {

class HeaderFooter : public NorvaCollection {
public:
    // Reads from the object's store record whether it is a header (19) or
    // a footer; needs the calling thread's transaction.
    HeaderFooter(NativeModelPtr model, uint64_t handle);

    bool IsHeader() const { return m_isHeader; }
    double GetOffset() { return GetDoubleMember(L"Offset"); }

    static std::shared_ptr<HeaderFooter> DynamicCast(const NorvaObjectSmartPtr& object);

private:
    bool m_isHeader = false;
};

class HeaderFooterBlockCollection : public NorvaCollection {
public:
    explicit HeaderFooterBlockCollection(NativeModelPtr model);

    int32_t GetPageNumberStartValue() { return GetIntegralMember(L"PageNumberStartValue"); }
    // 1 to 5 as the engine gives them; anything else is 0.
    int32_t GetPageNumberFormat();

    static std::shared_ptr<HeaderFooterBlockCollection> DynamicCast(const NorvaObjectSmartPtr& object);
};

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::HeaderFooter);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::HeaderFooterBlockCollection);
