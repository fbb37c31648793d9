/*
 * Reads a font's properties from its engine record on each call; nothing is cached in the wrapper.
 * The simple getters pass a small reader to ReadFont, which checks the model, opens the record and
 * replaces any later failure with the getter's own text. TransformPrivateToUnicode opens the
 * object by its ID instead, puts the font name before the text where it can, and hands the result
 * to the engine's conversion.
 */
#include "model/objects/font.h"

#include "engines/norvacore/norvacore_text.h"
#include "engines/npal/npal_privates.h"
#include "model/model_object_makers.h"
#include "model/objects/style_reads.h"

namespace NorvaFramework::Model::Plumbing {

namespace {

// Every failure after the liveness test reads as the operation's own text.
template <class Read>
decltype(auto) ReadFont(const NativeModelPtr& model, uint64_t handle, const char* failure, Read&& read)
{
    // Stands outside the try so that a failed model check reaches the caller unchanged.
    CheckModelOpen(model);
    try {
        return ReadRecord<CNorvaFont>(handle, std::forward<Read>(read));
    } catch (...) {
        throw framework_error(failure);
    }
}

// Closes an object CNorvaDocBase opened on every way out.
struct OpenedObject {
    CNDBObjectPtr object;
    // Runs on a throw as well as on a normal exit. The object is closed first, while the pointer
    // still refers to it; an empty pointer is left alone.
    ~OpenedObject()
    {
        if (object) {
            object->CloseObject();
            object.dispose();
        }
    }
};

} // namespace

Font::Font(NativeModelPtr model, uint64_t handle) : NorvaObject(std::move(model), handle)
{
    m_typeCode = 7;
}

std::wstring Font::GetName()
{
    return ReadFont(m_model, m_handle, "Font::GetName()", [](const CNorvaFont& font) {
        // The name is copied to a string inside the reader, so no pointer into the record outlives
        // the read. A null name becomes an empty string.
        const wchar_t* name = font.GetFontName();
        return name != nullptr ? std::wstring(name) : std::wstring();
    });
}

double Font::GetGlyphWidth(uint32_t glyph)
{
    return ReadFont(m_model, m_handle, "Font::GetGetGlyphWidth()",
                    [glyph](const CNorvaFont& font) { return font.GetGlyphWidth(glyph); });
}

bool Font::GetBold()
{
    // A weight of 400 is not bold; 401 is.
    return ReadFont(m_model, m_handle, "Font::GetBold()",
                    [](const CNorvaFont& font) { return font.GetFontWeight() > 400; });
}

bool Font::GetItalic()
{
    return ReadFont(m_model, m_handle, "Font::GetItalic()", [](const CNorvaFont& font) { return font.GetItalic(); });
}

bool Font::GetEastAsiaFont()
{
    return ReadFont(m_model, m_handle, "Font::GetEastAsiaFont()",
                    [](const CNorvaFont& font) { return font.IsEastAsiaFont(); });
}

std::wstring Font::TransformPrivateToUnicode(const std::wstring& text)
{
    CheckModelOpen(m_model);
    try {
        std::wstring result = text;
        const uint32_t id = GetID();
        // With ID 0, an object that does not open, another kind of font or an empty name, the text
        // goes to the conversion without a prefix; none of these is an error.
        if (id != 0) {
            OpenedObject opened{CNorvaDocBase::OpenObject(NativeModel::GetHandle(m_model), id, 1)};
            if (opened.object) {
                if (opened.object->m_readAssertion != 0) {
                    NDBAssertReadAllowed(opened.object.get());
                }
                const auto* font = dynamic_cast<const CNorvaFont*>(opened.object.get());
                if (font != nullptr && font->m_kind == CNorvaFont::kDocumentFont) {
                    const wchar_t* name = font->GetFontName();
                    if (name != nullptr && *name != 0) {
                        // For a font named Abc and the text x this gives "<", U+203D, then
                        // "Abc>x". The name is copied here, before the object is closed at the end
                        // of the enclosing block.
                        result = L"<\x203D" + std::wstring(name) + L">" + text;
                    }
                }
            }
        }
        return norva::pal::ToNoPrivates(result);
    } catch (...) {
        throw framework_error("Font::TransformPrivateToUnicode()");
    }
}

std::shared_ptr<Font> Font::DynamicCast(NorvaObjectSmartPtr object)
{
    return std::dynamic_pointer_cast<Font>(std::move(object));
}

NorvaObjectSmartPtr MakeFont(const NativeModelPtr& model, uint64_t handle, uint32_t, uint64_t)
{
    return std::make_shared<Font>(model, handle);
}

} // namespace NorvaFramework::Model::Plumbing
