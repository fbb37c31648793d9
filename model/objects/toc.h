// A table of contents of a document model: a collection of the bookmarks
// its entries lead to.
#pragma once

#include "model/norva_object.h"
#include "runtime/crossing.h"

#include <memory>

namespace NorvaFramework::Model::Plumbing {

class TOC : public NorvaCollection {
public:
    TOC(NativeModelPtr model, uint64_t handle);

    static std::shared_ptr<TOC> DynamicCast(NorvaObjectSmartPtr object);
};

using TOCSmartPtr = std::shared_ptr<TOC>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::TOC);
