/*
 * Makes picture shapes and loads their pixels on demand. The image is fetched at the first request
 * that yields one, held by the shape, and from then on counted in its memory size.
 */
#include "model/objects/image_shape.h"

#include "model/model_object_makers.h"
#include "model/objects/frame_makers.h"

namespace NorvaFramework::Model::Plumbing {

namespace {
constexpr uint32_t kImageShapeTypeCode = 14;
} // namespace

ImageShape::ImageShape(NativeModelPtr model) : Shape(std::move(model))
{
    SetTypeCode(kImageShapeTypeCode);
}

uint32_t ImageShape::CalcMemorySize()
{
    return sizeof(*this) + (m_image ? m_image->GetMemorySize() : 0);
}

Imaging::ImageSmartPtr ImageShape::GetImage()
{
    // A kept image is returned before the model check, so it needs no open model; a null load
    // leaves m_image empty and the next call tries again.
    if (m_image) {
        return m_image;
    }
    CheckModelOpen(m_model);
    m_image = LoadEngineImage(m_handle);
    RefreshMemorySize();
    return m_image;
}

std::shared_ptr<ImageShape> ImageShape::DynamicCast(const NorvaObjectSmartPtr& object)
{
    return std::dynamic_pointer_cast<ImageShape>(object);
}

NorvaObjectSmartPtr MakeImageShape(const NativeModelPtr& model, uint64_t handle, uint32_t typeCode, uint64_t)
{
    return MakeWithHandle<ImageShape>(model, handle, typeCode);
}

} // namespace NorvaFramework::Model::Plumbing
