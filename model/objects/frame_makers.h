// What the frame classes share: their makers (a wrapper made from the model
// alone, then given its handle and the engine's type code) and the memory
// size of the lists they keep.
#pragma once

#include "model/norva_object.h"

#include <memory>

namespace NorvaFramework::Model::Plumbing {

template <class Wrapper>
NorvaObjectSmartPtr MakeWithHandle(const NativeModelPtr& model, uint64_t handle, uint32_t typeCode)
{
    auto object = std::make_shared<Wrapper>(model);
    object->SetHandle(handle);
    object->SetTypeCode(typeCode);
    return object;
}

// The cached sizes of a list's items (each filled first when 0); empty
// entries add nothing.
template <class Items>
uint32_t ItemsMemorySize(const Items& items)
{
    uint32_t size = 0;
    for (const auto& item : items) {
        size += item ? item->GetMemorySize() : 0;
    }
    return size;
}

} // namespace NorvaFramework::Model::Plumbing
