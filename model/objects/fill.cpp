/*
 * Turns an engine fill record into a colour, gradient or picture fill, and loads a picture's
 * pixels only when they are asked for. FillFromRecord chooses the class and, for a picture, stores
 * just the model and an image reference. GetImage later passes that reference to LoadEngineImage,
 * which gets the engine's image, clones it and wraps the clone. The engine calls come through a
 * table of function pointers.
 */
#include "model/objects/fill.h"

#include "engines/glyphscan/glyphscan.h"
#include "engines/norvacore/norvacore_frames.h"
#include "foundation/engine_failure.h"

namespace NorvaFramework::Model::Plumbing {

namespace {

// The deleter carries the release function of the table in use, so a replaced table also releases
// what it handed out. The status of the release is dropped.
struct EngineImageRelease {
    EngineStatus (*release)(pixelkit::CxImage*);
    void operator()(pixelkit::CxImage* image) const { release(image); }
};
using HeldEngineImage = std::unique_ptr<pixelkit::CxImage, EngineImageRelease>;

template <class Fill>
std::shared_ptr<Fill> CastFill(const FillStyleSmartPtr& fill)
{
    return std::dynamic_pointer_cast<Fill>(fill);
}

} // namespace

const EngineImageCalls& DefaultEngineImageCalls()
{
    static const EngineImageCalls calls{NorvaImageGetCxImage, SafeImageCloneExtFromCxImage, PdfImageRelease};
    return calls;
}

Imaging::ImageSmartPtr LoadEngineImage(uint64_t reference, const EngineImageCalls& calls)
{
    pixelkit::CxImage* native = nullptr;
    const EngineStatus got = calls.get(reference, &native);
    // Held before the status is checked, so a throw from the check still releases an image the
    // engine did hand out. A null pointer is never passed to the release call.
    const HeldEngineImage heldNative(native, EngineImageRelease{calls.release});
    CheckEngineStatus(got, "NorvaImageGetCxImage(%1%, %2%) == %3%", reference, &native);

    pixelkit::CxImage* copy = nullptr;
    const EngineStatus cloned = calls.clone(native, &copy);
    HeldEngineImage heldCopy(copy, EngineImageRelease{calls.release});
    CheckEngineStatus(cloned, "ImageCloneExtFromCxImage(%1%, %2%) == %3%", native, &copy);
    if (!heldCopy) {
        return nullptr;
    }
    // The copy stays held while Create runs: if Create throws, the holder releases it. Giving it
    // up any earlier would leak it on that path.
    Imaging::ImageSmartPtr image = Imaging::Image::Create(heldCopy.get(), 0);
    heldCopy.release(); // the image owns it now
    return image;
}

uint8_t AlphaOfOpacity(int32_t opacity)
{
    // The high byte of a 16-bit opacity: 32768 gives 128 and 65535 gives 255. Without the upper
    // limit, 65536 would shift to 256 and wrap to 0, fully transparent.
    return opacity > 65535 ? 255 : static_cast<uint8_t>(opacity >> 8);
}

FillStyleSmartPtr FillFromRecord(const NativeModelPtr& model, const CNorvaFill& record)
{
    switch (record.GetKind()) {
    case CNorvaFill::Solid: {
        Interop::Color color = EngineColor(record.GetColor());
        color.setAlpha(AlphaOfOpacity(record.GetOpacity()));
        return std::make_shared<ColorFill>(color);
    }
    case CNorvaFill::Gradient: {
        Interop::Color from = EngineColor(record.GetColor());
        from.setAlpha(AlphaOfOpacity(record.GetStartOpacity()));
        Interop::Color to = EngineColor(record.GetEndColor());
        to.setAlpha(AlphaOfOpacity(record.GetEndOpacity()));
        return std::make_shared<GradientFill>(from, to, record.GetAngle(), static_cast<double>(record.GetFocus()));
    }
    case CNorvaFill::Picture: {
        uint64_t reference = 0;
        // A record without a wrap keeps reference 0 and still yields an ImageFill, so the caller
        // sees the kind of fill even then.
        if (const std::unique_ptr<CNorvaImageFillWrap> wrap = record.GetImageFillWrap()) {
            reference = wrap->GetImage();
        }
        return std::make_shared<ImageFill>(model, reference);
    }
    default:
        return nullptr;
    }
}

std::shared_ptr<ColorFill> ColorFill::DynamicCast(const FillStyleSmartPtr& fill)
{
    return CastFill<ColorFill>(fill);
}

std::shared_ptr<GradientFill> GradientFill::DynamicCast(const FillStyleSmartPtr& fill)
{
    return CastFill<GradientFill>(fill);
}

std::shared_ptr<ImageFill> ImageFill::DynamicCast(const FillStyleSmartPtr& fill)
{
    return CastFill<ImageFill>(fill);
}

Imaging::ImageSmartPtr ImageFill::GetImage()
{
    // A kept image is returned before the model is checked, so it stays available after the model
    // closes. An empty result is not remembered, and the next call loads again.
    if (m_image) {
        return m_image;
    }
    CheckModelOpen(m_model);
    m_image = LoadEngineImage(m_imageReference);
    // The size includes the image, so it has to be worked out anew once the image is there.
    RefreshMemorySize();
    return m_image;
}

uint32_t ImageFill::CalcMemorySize()
{
    return sizeof(*this) + (m_image ? m_image->GetMemorySize() : 0);
}

} // namespace NorvaFramework::Model::Plumbing
