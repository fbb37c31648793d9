/*
 * Gives access to the text box's content as a section, fetched from the engine at the first
 * request and then kept. The engine supplies a collection handle, which is wrapped and must prove
 * to be a Section before it is stored. The kept section counts in the text box's memory size.
 */
#include "model/objects/text_box.h"

#include "engines/norvacore/norvacore_frames.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "model/model_object_makers.h"
#include "model/objects/frame_makers.h"

#include <cinttypes>
#include <cstdio>

namespace NorvaFramework::Model::Plumbing {

namespace {
constexpr uint32_t kTextBoxTypeCode = 16;
} // namespace

TextBox::TextBox(NativeModelPtr model) : Shape(std::move(model))
{
    SetTypeCode(kTextBoxTypeCode);
}

uint32_t TextBox::CalcMemorySize()
{
    // The section's size afresh, not its cache.
    return static_cast<uint32_t>(sizeof(*this) + (m_content ? m_content->CalcMemorySize() : 0u));
}

Section& TextBox::ContentSection()
{
    // The model and handle are checked even when the section is already kept, so a closed model
    // raises here too.
    CheckModelOpen(m_model);
    if (m_handle == 0) {
        throw framework_error();
    }
    if (m_content) {
        return *m_content;
    }
    uint64_t collection = 0;
    const EngineStatus status = NorvaTextBoxCollection(m_handle, &collection);
    if (status != EngineStatusCode::Success) {
        char text[2048];
        std::snprintf(text, sizeof(text), "NorvaTextBoxCollection(%" PRIx64 ", ...) == %s", m_handle,
                      StatusName(status).c_str());
        throw framework_error(text);
    }
    // The cast gives an empty pointer when the wrapper is of another type, and that raises below.
    SectionSmartPtr content = Section::DynamicCast(MakeModelObject(m_model, collection, 0));
    if (!content) {
        throw framework_error();
    }
    // Stored only after the checks have passed, so a failed call leaves nothing behind and the
    // next one starts again.
    m_content = std::move(content);
    RefreshMemorySize();
    return *m_content;
}

std::shared_ptr<TextBox> TextBox::DynamicCast(const NorvaObjectSmartPtr& object)
{
    return std::dynamic_pointer_cast<TextBox>(object);
}

NorvaObjectSmartPtr MakeTextBox(const NativeModelPtr& model, uint64_t handle, uint32_t typeCode, uint64_t)
{
    return MakeWithHandle<TextBox>(model, handle, typeCode);
}

} // namespace NorvaFramework::Model::Plumbing
