/*
 * Wraps a native table of contents handle in a collection object with its own type code, and
 * narrows general object pointers back to it.
 */
#include "model/objects/toc.h"

#include "model/model_object_makers.h"

namespace NorvaFramework::Model::Plumbing {

TOC::TOC(NativeModelPtr model, uint64_t handle) : NorvaCollection(std::move(model), handle)
{
    m_typeCode = 43;
}

std::shared_ptr<TOC> TOC::DynamicCast(NorvaObjectSmartPtr object)
{
    // Null when the object is of another kind.
    return std::dynamic_pointer_cast<TOC>(std::move(object));
}

NorvaObjectSmartPtr MakeTOC(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return std::make_shared<TOC>(model, handle);
}

} // namespace NorvaFramework::Model::Plumbing
