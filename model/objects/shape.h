// An object that sits on the page as a frame of its own: the base of
// pictures, text boxes, groups, graphics and tables.
#pragma once

#include "model/norva_object.h"
#include "model/objects/fill.h"
#include "model/objects/line_style.h"
#include "model/objects/matrix.h"
#include "runtime/crossing.h"

namespace NorvaFramework::Model::Plumbing {

class Shape : public NorvaObject {
public:
    explicit Shape(NativeModelPtr model);
    Shape(NativeModelPtr model, uint64_t handle);
    ~Shape() override;

    double GetWidth() { return GetDoubleMember(L"Width"); }
    double GetHeight() { return GetDoubleMember(L"Height"); }
    int32_t GetWrappingType() { return GetIntegralMember(L"WrappingType"); }
    int32_t GetVerticalAlignment() { return GetIntegralMember(L"VerticalAlignment"); }
    int32_t GetVerticalAnchoring() { return GetIntegralMember(L"VerticalAnchoring"); }
    int32_t GetHorizontalAlignment() { return GetIntegralMember(L"HorizontalAlignment"); }
    int32_t GetHorizontalAnchoring() { return GetIntegralMember(L"HorizontalAnchoring"); }

    // Read once, then kept (an empty result too).
    LineStyleSmartPtr GetLineStyle();
    FillStyleSmartPtr GetFillStyle();
    // A new placement over the shape's handle on every call.
    MatrixSOSmartPtr GetTransform() { return std::make_shared<MatrixSO>(m_model, m_handle); }
    // From the shape's store record; nothing is kept.
    std::wstring GetAltText();
    uint32_t GetAnnotID();

    static std::shared_ptr<Shape> DynamicCast(const NorvaObjectSmartPtr& object);

private:
    bool m_lineStyleRead = false;
    LineStyleSmartPtr m_lineStyle;
    bool m_fillRead = false;
    FillStyleSmartPtr m_fill;
};

using ShapeSmartPtr = std::shared_ptr<Shape>;

} // namespace NorvaFramework::Model::Plumbing

NF_TYPE_NAME(NorvaFramework::Model::Plumbing::Shape);
