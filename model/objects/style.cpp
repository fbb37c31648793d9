/*
 * Serves text and paragraph properties straight from the engine, keeping no values between calls.
 * Each read checks that the model is open, then asks for a named member at the style's handle and
 * index; the getters here map the raw numbers to the codes, colours and wrappers callers see. The
 * constructors run base first, so the most derived class has the last word on the object type.
 */
#include "model/objects/style.h"

#include "model/objects/font.h"
#include "model/objects/style_reads.h"
#include "model/objects/style_template.h"

namespace NorvaFramework::Model::Plumbing {

Style::Style(NativeModelPtr model, uint64_t handle, uint32_t index)
    : m_handle(handle), m_model(std::move(model)), m_index(index)
{
}

Style::~Style() = default;

uint32_t Style::CalcMemorySize()
{
    // Here this is a Style, and the derived text and paragraph styles add no fields of their own.
    return sizeof(*this);
}

// A style read after its model closed would hand the engine a handle of a
// deleted model.
int32_t Style::ReadIntegral(const wchar_t* name) const
{
    CheckModelOpen(m_model);
    return ReadIntegralMember(m_handle, name, m_index);
}

double Style::ReadDouble(const wchar_t* name) const
{
    CheckModelOpen(m_model);
    return ReadDoubleMember(m_handle, name, m_index);
}

TextStyle::TextStyle(NativeModelPtr model, uint64_t handle, uint32_t index) : Style(std::move(model), handle, index)
{
    m_objectType = 1;
}

int32_t TextStyle::GetCharacterPosition() const
{
    // The engine's sign becomes a code: 1 stays 1, -1 becomes 2, and other values give 0.
    switch (ReadIntegral(L"CharacterPosition")) {
    case 1:
        return 1;
    case -1:
        return 2;
    default:
        return 0;
    }
}

int32_t TextStyle::GetUnderlineType() const
{
    // Engine value 0 is reported as 1 and 2 to 5 pass through; the rest, an engine value of 1
    // included, give -1.
    const int32_t value = ReadIntegral(L"UnderlinedEffect");
    if (value == 0) {
        return 1;
    }
    return value >= 2 && value <= 5 ? value : -1;
}

Interop::Color TextStyle::ColorOf(const wchar_t* name) const
{
    // The lowest byte comes first: 0x00332211 gives 0x11, 0x22, 0x33 and 255. The value 0xFFFFFFFF
    // stands for no colour and gets 0 as its last component.
    const auto value = static_cast<uint32_t>(ReadIntegral(name));
    return Interop::Color(static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                          static_cast<uint8_t>((value >> 16) & 0xFF), value != 0xFFFFFFFFu ? 255 : 0);
}

std::shared_ptr<TextStyleTemplate> TextStyle::GetBasedOn() const
{
    CheckModelOpen(m_model);
    const NorvaObjectSmartPtr base = ReadReferencedObject(m_model, m_handle, L"BasedOn", m_index);
    // 3 and 4 are the codes that the text and paragraph style templates set in their constructors.
    if (!base || (base->GetObjectType() != 3 && base->GetObjectType() != 4)) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<TextStyleTemplate>(base);
}

std::shared_ptr<Font> TextStyle::GetFont() const
{
    // ReadReferencedObject does not check the model itself, so the check has to come first here.
    CheckModelOpen(m_model);
    return std::dynamic_pointer_cast<Font>(ReadReferencedObject(m_model, m_handle, L"Font", m_index));
}

std::shared_ptr<TextStyle> TextStyle::DynamicCast(std::shared_ptr<Style> style)
{
    return std::dynamic_pointer_cast<TextStyle>(std::move(style));
}

ParagraphStyle::ParagraphStyle(NativeModelPtr model, uint64_t handle, uint32_t index)
    : TextStyle(std::move(model), handle, index)
{
    m_objectType = 2;
}

std::shared_ptr<ParagraphStyle> ParagraphStyle::DynamicCast(std::shared_ptr<Style> style)
{
    return std::dynamic_pointer_cast<ParagraphStyle>(std::move(style));
}

} // namespace NorvaFramework::Model::Plumbing
