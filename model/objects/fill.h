// How a shape is filled: one colour, a gradient or a picture.
#pragma once

#include "engines/engine_status.h"
#include "imaging/image.h"
#include "model/native_model.h"
#include "model/objects/line_style.h"

#include <cstdint>
#include <memory>

class CNorvaFill;
namespace pixelkit {
class CxImage;
}

namespace NorvaFramework::Model::Plumbing {

class FillStyle : public MemorySized {
public:
    enum Type : uint32_t { kColorFill = 0, kGradientFill = 1, kImageFill = 2 };

    uint32_t GetFillType() const { return m_fillType; }
    uint32_t CalcMemorySize() override { return sizeof(*this); }

protected:
    explicit FillStyle(uint32_t fillType) : m_fillType(fillType) {}

private:
    uint32_t m_fillType;
};

using FillStyleSmartPtr = std::shared_ptr<FillStyle>;

class ColorFill : public FillStyle {
public:
    explicit ColorFill(const Interop::Color& color) : FillStyle(kColorFill), m_color(color) {}

    Interop::Color GetColor() const { return m_color; }
    uint32_t CalcMemorySize() override { return sizeof(*this); }

    static std::shared_ptr<ColorFill> DynamicCast(const FillStyleSmartPtr& fill);

private:
    Interop::Color m_color;
};

class GradientFill : public FillStyle {
public:
    GradientFill(const Interop::Color& from, const Interop::Color& to, double angle, double focus)
        : FillStyle(kGradientFill), m_from(from), m_to(to), m_angle(angle), m_focus(focus)
    {
    }

    Interop::Color GetFromColor() const { return m_from; }
    Interop::Color GetToColor() const { return m_to; }
    double GetAngle() const { return m_angle; }
    double GetFocus() const { return m_focus; }
    uint32_t CalcMemorySize() override { return sizeof(*this); }

    static std::shared_ptr<GradientFill> DynamicCast(const FillStyleSmartPtr& fill);

private:
    Interop::Color m_from;
    Interop::Color m_to;
    double m_angle;
    double m_focus;
};

class ImageFill : public FillStyle {
public:
    // The reference means something only while the model is open, so the
    // fill keeps the model to tell.
    ImageFill(NativeModelPtr model, uint64_t imageReference)
        : FillStyle(kImageFill), m_model(std::move(model)), m_imageReference(imageReference)
    {
    }

    // Loaded on the first call that succeeds, then kept.
    Imaging::ImageSmartPtr GetImage();
    uint64_t GetImageReference() const { return m_imageReference; }
    uint32_t CalcMemorySize() override;

    static std::shared_ptr<ImageFill> DynamicCast(const FillStyleSmartPtr& fill);

private:
    Imaging::ImageSmartPtr m_image;
    NativeModelPtr m_model;
    uint64_t m_imageReference;
};

// The alpha of an engine opacity (0 to 65535; more is opaque).
uint8_t AlphaOfOpacity(int32_t opacity);

// The fill a shape's fill record describes; empty for a kind without one.
FillStyleSmartPtr FillFromRecord(const NativeModelPtr& model, const CNorvaFill& record);

// The engine calls a picture is loaded through; tests replace them to
// reach the failure paths.
struct EngineImageCalls {
    EngineStatus (*get)(uint64_t reference, pixelkit::CxImage** image);
    EngineStatus (*clone)(const pixelkit::CxImage* source, pixelkit::CxImage** copy);
    EngineStatus (*release)(pixelkit::CxImage* image);
};
const EngineImageCalls& DefaultEngineImageCalls();

// Our own copy of an engine picture: the engine's image is released on
// every path, a copy only once the Image holds it. Empty when the copy is
// null; the engine failures raise framework_error with the calls written out.
Imaging::ImageSmartPtr LoadEngineImage(uint64_t reference, const EngineImageCalls& calls = DefaultEngineImageCalls());

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::FillStyle);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::ColorFill);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::GradientFill);
NF_TYPE_NAME(NorvaFramework::Model::Plumbing::ImageFill);
