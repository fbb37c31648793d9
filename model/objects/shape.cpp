/*
 * Reads a shape's look from two sources: line values come from named members, while the fill, alt
 * text and annotation id come from store records opened by handle. Line style and fill are built
 * at the first request and kept with a flag each, so that an empty result counts as read. The
 * record reads check the model first, then open the record just for that read.
 */
#include "model/objects/shape.h"

#include "engines/norvacore/norvacore_frames.h"
#include "foundation/exceptions.h"
#include "model/model_object_makers.h"
#include "model/objects/frame_makers.h"

namespace NorvaFramework::Model::Plumbing {

namespace {
constexpr uint32_t kShapeTypeCode = 12;

// The shape's record, opened for reading for the length of the scope.
template <class Read>
auto ReadShapeRecord(uint64_t handle, Read read)
{
    // The reader must stay alive until read returns, so the callback's result must not point into
    // the record.
    const StoreObjectReader reader(handle);
    const auto* record = reader.as<CNorvaShape>();
    if (record == nullptr) {
        throw framework_error();
    }
    return read(*record);
}
} // namespace

Shape::Shape(NativeModelPtr model) : NorvaObject(std::move(model))
{
    SetTypeCode(kShapeTypeCode);
}

Shape::Shape(NativeModelPtr model, uint64_t handle) : NorvaObject(std::move(model), handle)
{
    SetTypeCode(kShapeTypeCode);
}

Shape::~Shape()
{
    m_fill.reset();
    m_lineStyle.reset();
}

LineStyleSmartPtr Shape::GetLineStyle()
{
    if (m_lineStyleRead) {
        return m_lineStyle;
    }
    const auto color = static_cast<uint32_t>(GetIntegralMember(L"LineColor"));
    const double weight = GetDoubleMember(L"LineWeight");
    const auto dash = static_cast<uint32_t>(GetIntegralMember(L"LineStyle"));
    const auto lineType = static_cast<uint32_t>(GetIntegralMember(L"LineType"));
    // Line type 0 becomes compound 1, a single line; other values pass unchanged, so 3 stays 3.
    const uint32_t compound = lineType == 0 ? 1 : lineType;
    // A dash member of -1 arrives here as 0xFFFFFFFF after the cast and, like a missing colour,
    // means no line style.
    m_lineStyle = IsNoColor(color) || dash == 0xFFFFFFFFu
                      ? nullptr
                      : std::make_shared<LineStyle>(weight, EngineColor(color), dash, compound);
    m_lineStyleRead = true;
    return m_lineStyle;
}

FillStyleSmartPtr Shape::GetFillStyle()
{
    // A fill already read is returned before the model check, so it stays available after the
    // model closes.
    if (m_fillRead) {
        return m_fill;
    }
    CheckModelOpen(m_model);
    const uint64_t fillRecord = GetReferenceMember(L"Fill");
    FillStyleSmartPtr fill;
    if (fillRecord != 0) {
        const StoreObjectReader reader(fillRecord);
        // A record of another class leaves the fill empty rather than raising, unlike the alt text
        // and annotation id reads.
        if (const auto* record = reader.as<CNorvaFill>()) {
            fill = FillFromRecord(m_model, *record);
        }
    }
    m_fill = std::move(fill);
    m_fillRead = true;
    return m_fill;
}

std::wstring Shape::GetAltText()
{
    CheckModelOpen(m_model);
    return ReadShapeRecord(m_handle, [](const CNorvaShape& record) { return record.GetAltText(); });
}

uint32_t Shape::GetAnnotID()
{
    CheckModelOpen(m_model);
    return ReadShapeRecord(m_handle, [](const CNorvaShape& record) { return record.GetAnnotID(); });
}

std::shared_ptr<Shape> Shape::DynamicCast(const NorvaObjectSmartPtr& object)
{
    return std::dynamic_pointer_cast<Shape>(object);
}

NorvaObjectSmartPtr MakeShape(const NativeModelPtr& model, uint64_t handle, uint32_t typeCode, uint64_t)
{
    return MakeWithHandle<Shape>(model, handle, typeCode);
}

} // namespace NorvaFramework::Model::Plumbing
