// Saving: the visible pages, in their order, become one new file. The file
// is written beside the target and moved over it only when whole, so a
// failed save loses neither the target nor the model's state.
#include "pages/pages_model.h"

#include "engines/pageedit/pageedit.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "foundation/path_helpers.h"
#include "pdf/document/pdf_document.h"

#include <algorithm>

namespace NorvaFramework::Model::Pdf::Pages {

bool PagesModelBase::Save(const std::wstring& path, bool selectedOnly, bool saveCopy, bool)
{
    std::vector<pageedit::ComposedPage> pages;
    IPageHoldersCollection visible = GetVisiblePages();
    for (std::size_t i = 0; i < visible.size(); ++i) {
        if (selectedOnly &&
            std::find(m_selection.begin(), m_selection.end(), static_cast<int32_t>(i)) == m_selection.end()) {
            continue;
        }
        PdfPageHolderSmartPtr holder = PdfPageHolder::DynamicCast(visible[i]);
        if (!holder || !holder->GetSource()) {
            continue;
        }
        void* handle = NorvaFramework::Plumbing::NativeDocument::GetNativeHandle(holder->GetSource()->GetDocument());
        pages.push_back({handle, static_cast<uint32_t>(holder->GetOriginalIndex())});
    }
    // Nothing to write deletes nothing: the target stays as it is.
    if (pages.empty()) {
        return false;
    }
    pageedit::ComposedInfo info;
    if (m_description) {
        info.title = m_description->GetTitle();
        info.author = m_description->GetAuthor();
        info.subject = m_description->GetSubject();
        info.keywords = m_description->GetKeywords();
    }
    info.producer = m_producer;
    const std::wstring target = NormalizePathSeparators(path);
    if (pageedit::WriteComposedPdf(pages, info, target) != EngineStatusCode::Success) {
        return false;
    }
    if (!saveCopy) {
        if (m_description) {
            m_description->SetModified(false);
        }
        if (m_initialView) {
            m_initialView->SetModified(false);
        }
    }
    return true;
}

} // namespace NorvaFramework::Model::Pdf::Pages
