#include "model/objects/group.h"

#include "model/model_object_makers.h"
#include "model/objects/frame_makers.h"

namespace NorvaFramework::Model::Plumbing {

namespace {
constexpr uint32_t kGroupTypeCode = 13;
} // namespace

Group::Group(NativeModelPtr model) : Shape(std::move(model))
{
    SetTypeCode(kGroupTypeCode);
}

uint32_t Group::CalcMemorySize()
{
    return sizeof(*this) + ItemsMemorySize(m_children);
}

NorvaObjectsCollection& Group::GetNorvaObjects()
{
    if (!m_children.empty()) {
        CheckModelOpen(m_model);
        return m_children;
    }
    // The engine lists a group's shapes like a collection's items; a list
    // read through a collection over the same handle is taken whole or not
    // at all.
    NorvaCollection engineList(m_model, m_handle);
    NorvaObjectsCollection children = engineList.GetNorvaObjects();
    m_children = std::move(children);
    if (!m_children.empty()) {
        RefreshMemorySize();
    }
    return m_children;
}

int32_t Group::GetCount()
{
    return NorvaCollection(m_model, m_handle).Count();
}

std::shared_ptr<Group> Group::DynamicCast(const NorvaObjectSmartPtr& object)
{
    return std::dynamic_pointer_cast<Group>(object);
}

NorvaObjectSmartPtr MakeGroup(const NativeModelPtr& model, uint64_t handle, uint32_t typeCode, uint64_t)
{
    return MakeWithHandle<Group>(model, handle, typeCode);
}

} // namespace NorvaFramework::Model::Plumbing
