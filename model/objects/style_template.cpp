/*
 * Gives templates their name and base from the style's store record, and their formatting through
 * style views made once in the constructors. Each record read first checks the model and handle,
 * then opens the record anew, so nothing read from it is kept. The two factories at the end make
 * the text and paragraph kinds from an engine handle.
 */
#include "model/objects/style_template.h"

#include "engines/norvacore/norvacore_text.h"
#include "model/model_object_makers.h"
#include "model/objects/style_reads.h"

namespace NorvaFramework::Model::Plumbing {

namespace {

// Run before each record read, so that a closed model or a 0 handle raises before the store is
// asked.
void CheckTemplate(const NativeModelPtr& model, uint64_t handle)
{
    CheckModelOpen(model);
    if (handle == 0) {
        throw framework_error();
    }
}

} // namespace

StyleTemplate::StyleTemplate(NativeModelPtr model, uint64_t handle) : NorvaObject(std::move(model), handle)
{
    // Stands only for a plain template; the derived constructors run later and replace it with 3
    // or 4.
    m_typeCode = 103;
}

std::wstring StyleTemplate::GetName()
{
    CheckTemplate(m_model, m_handle);
    return ReadRecord<CNorvaDocStyle>(m_handle, [](const CNorvaDocStyle& record) {
        // The name is copied while the record is still open; a null name becomes an empty string.
        const wchar_t* name = record.GetStyleName();
        return name != nullptr ? std::wstring(name) : std::wstring();
    });
}

std::shared_ptr<StyleTemplate> StyleTemplate::GetStyleBasedOn()
{
    CheckTemplate(m_model, m_handle);
    // Only the handle leaves the callback, so the record is closed again before the wrapper of the
    // base is made.
    const uint64_t base =
        ReadRecord<CNorvaDocStyle>(m_handle, [](const CNorvaDocStyle& record) { return record.GetStyleBasedOn(); });
    return base != 0 ? std::dynamic_pointer_cast<StyleTemplate>(MakeModelObject(m_model, base, 0)) : nullptr;
}

std::shared_ptr<StyleTemplate> StyleTemplate::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<StyleTemplate>(std::move(object));
}

TextStyleTemplate::TextStyleTemplate(NativeModelPtr model, uint64_t handle) : StyleTemplate(model, handle)
{
    m_typeCode = 3;
    // The model is moved only here, after the base constructor has taken its own copy.
    m_textStyle = std::make_shared<TextStyle>(std::move(model), handle, kParagraphLevel);
}

TextStyleTemplate::~TextStyleTemplate() = default;

std::shared_ptr<TextStyleTemplate> TextStyleTemplate::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<TextStyleTemplate>(std::move(object));
}

ParagraphStyleTemplate::ParagraphStyleTemplate(NativeModelPtr model, uint64_t handle) : TextStyleTemplate(model, handle)
{
    m_typeCode = 4;
    m_paragraphStyle = std::make_shared<ParagraphStyle>(std::move(model), handle, kParagraphLevel);
}

ParagraphStyleTemplate::~ParagraphStyleTemplate() = default;

std::shared_ptr<ParagraphStyleTemplate> ParagraphStyleTemplate::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<ParagraphStyleTemplate>(std::move(object));
}

NorvaObjectSmartPtr MakeTextStyleTemplate(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    // The type code passed in is not used, since the constructor sets its own.
    return std::make_shared<TextStyleTemplate>(model, handle);
}

NorvaObjectSmartPtr MakeParagraphStyleTemplate(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return std::make_shared<ParagraphStyleTemplate>(model, handle);
}

} // namespace NorvaFramework::Model::Plumbing
