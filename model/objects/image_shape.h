// A picture placed on the page; its engine handle is also the reference
// its pixels are loaded from.
#pragma once

#include "imaging/image.h"
#include "model/objects/shape.h"

namespace NorvaFramework::Model::Plumbing {

class ImageShape : public Shape {
public:
    explicit ImageShape(NativeModelPtr model);
    uint32_t CalcMemorySize() override;

    // Loaded on the first call that succeeds, then kept.
    Imaging::ImageSmartPtr GetImage();

    static std::shared_ptr<ImageShape> DynamicCast(const NorvaObjectSmartPtr& object);

private:
    Imaging::ImageSmartPtr m_image;
};

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::ImageShape);
