/*
 * Reads one run's text, page number flag and referenced objects from its paragraph, by handle and
 * index. Text, flag and inline shape are read at every call; the hyperlink and the bookmarks are
 * kept once found, and an absent one is looked up again next time.
 */
#include "model/objects/run.h"

#include "model/norva_object.h"
#include "model/objects/bookmark.h"
#include "model/objects/font.h"
#include "model/objects/hyperlink.h"
#include "model/objects/shape.h"
#include "model/objects/style_reads.h"

namespace NorvaFramework::Model::Plumbing {

Run::Run(NativeModelPtr model, uint64_t paragraph, uint32_t index)
    : m_paragraph(paragraph), m_model(std::move(model)), m_index(index)
{
    // The style is built from the members, since the model parameter has already been moved from.
    m_textStyle = std::make_shared<TextStyle>(m_model, m_paragraph, m_index);
}

Run::~Run() = default;

uint32_t Run::CalcMemorySize()
{
    uint32_t size = sizeof(*this);
    if (m_hyperlink) {
        size += m_hyperlink->GetMemorySize();
    }
    return size;
}

std::wstring Run::GetText()
{
    CheckModelOpen(m_model);
    std::wstring text = ReadStringMember(m_paragraph, L"Text", m_index);
    // The conversion needs the run's font; without one the text is returned as read.
    if (NativeModel::GetTransformPrivateUnicode(m_model)) {
        if (const FontSmartPtr font = m_textStyle->GetFont()) {
            return font->TransformPrivateToUnicode(text);
        }
    }
    return text;
}

bool Run::GetIsPageNumberField()
{
    CheckModelOpen(m_model);
    return ReadIntegralMember(m_paragraph, L"IsPageNumberField", m_index) != 0;
}

std::shared_ptr<NorvaObject> Run::ReadReference(const wchar_t* name)
{
    // Makes no model check of its own, so a caller has to run CheckModelOpen first, as those below
    // do.
    return ReadReferencedObject(m_model, m_paragraph, name, m_index);
}

std::shared_ptr<Shape> Run::GetInlineShape()
{
    CheckModelOpen(m_model);
    return std::dynamic_pointer_cast<Shape>(ReadReference(L"InlineShape"));
}

std::shared_ptr<Hyperlink> Run::GetHyperlink()
{
    // Checked even when the link is already kept, so a closed model raises instead of handing out
    // the kept link.
    CheckModelOpen(m_model);
    if (!m_hyperlink) {
        m_hyperlink = std::dynamic_pointer_cast<Hyperlink>(ReadReference(L"HyperLink"));
        // The size counts the hyperlink, so it is refreshed when one is first kept.
        if (m_hyperlink) {
            RefreshMemorySize();
        }
    }
    return m_hyperlink;
}

// kept refers to the member to fill, so both bookmark getters share this lookup. An object of
// another type casts to null and is not kept.
std::shared_ptr<Bookmark> Run::KeptBookmark(std::shared_ptr<Bookmark>& kept, const wchar_t* name)
{
    CheckModelOpen(m_model);
    if (!kept) {
        kept = std::dynamic_pointer_cast<Bookmark>(ReadReference(name));
    }
    return kept;
}

std::shared_ptr<Bookmark> Run::GetBookmarkStart()
{
    return KeptBookmark(m_bookmarkStart, L"BookmarkStart");
}

std::shared_ptr<Bookmark> Run::GetBookmarkEnd()
{
    return KeptBookmark(m_bookmarkEnd, L"BookmarkEnd");
}

} // namespace NorvaFramework::Model::Plumbing
