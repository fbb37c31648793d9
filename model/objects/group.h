// Shapes grouped into one frame; its children are the grouped shapes.
#pragma once

#include "model/objects/shape.h"

namespace NorvaFramework::Model::Plumbing {

class Group : public Shape {
public:
    explicit Group(NativeModelPtr model);
    uint32_t CalcMemorySize() override;

    // Built on the first call that finds children, then kept; a build that
    // fails keeps nothing, so the next call starts again.
    NorvaObjectsCollection& GetNorvaObjects();
    // Asks the engine on every call.
    int32_t GetCount();

    static std::shared_ptr<Group> DynamicCast(const NorvaObjectSmartPtr& object);

private:
    NorvaObjectsCollection m_children;
};

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Group);
