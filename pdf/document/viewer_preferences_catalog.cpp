// The catalog's viewer-preferences getter and the static Create over a
// catalog: the catalog declares them, this class defines them.
#include "pdf/document/catalog.h"
#include "pdf/document/viewer_preferences.h"

#include "foundation/tracer.h"
#include "pdf/objects/pdf_dictionary.h"

namespace NorvaFramework::Pdf {

std::shared_ptr<ViewerPreferences> ViewerPreferences::Create(std::shared_ptr<Catalog> catalog)
{
    return catalog ? catalog->GetViewerPreferences(true) : nullptr;
}

std::shared_ptr<ViewerPreferences> Catalog::GetViewerPreferences(bool create)
{
    TraceScope scope(L"Catalog::GetViewerPreferences()");
    // Only a creating call may change the document, so only that one requires it to be open.
    if (create) {
        RequireOpen();
    }
    bool changed = false;
    if (m_viewerPreferences) {
        auto current = m_catalogDictionary
                           ? Plumbing::PdfDictionary::DynamicCast(Plumbing::PdfItem::GetIndirectionItem(
                                 m_catalogDictionary->GetDictionaryValue(std::string("ViewerPreferences"))))
                           : nullptr;
        const auto& held = m_viewerPreferences->GetDictionary();
        // The kept object is dropped when it has no dictionary or when the catalog now names
        // another one. If the entry is gone, current is empty and the object stays. The reference
        // held points into that object and must not be used after the reset.
        if (!held || (current && current->GetHandle() != held->GetHandle())) {
            m_viewerPreferences.reset();
            changed = true;
        }
    }
    if (!m_viewerPreferences) {
        // An entry of any kind counts as present and is not overwritten.
        if (create && m_catalogDictionary && !HasKey("ViewerPreferences")) {
            m_catalogDictionary->Add(L"ViewerPreferences", std::make_shared<Plumbing::PdfDictionary>(m_nativeDocument));
            MarkDirty();
        }
        // Tested again so that a dictionary added just above is found too; the constructor reads
        // it from the catalog, so adding must come first.
        if (HasKey("ViewerPreferences")) {
            m_viewerPreferences = std::make_shared<ViewerPreferences>(m_nativeDocument);
            changed = true;
        }
    }
    if (changed) {
        RefreshSize();
    }
    return m_viewerPreferences;
}

} // namespace NorvaFramework::Pdf
