/*
 * Keeps the rules behind the document-level records: when a description counts as modified, when a
 * view needs nothing written, and how long passwords stay in memory. A security change enters
 * through SetPendingPasswords, is applied by a save while its flag is up, and ends in
 * ClearPendingSecurity, which resetting and destruction run too.
 */
#include "pages/records.h"

#include "engines/npal/npal_secure_text.h"
#include "foundation/exceptions.h"
#include "pages/live_registry.h"
#include "pages/pages_model.h"

namespace NorvaFramework::Model::Pdf::Pages::Plumbing {

namespace {
uint32_t TextBytes(const std::wstring& text)
{
    // Capacity, not length: a cleared text still counts the room it keeps.
    return static_cast<uint32_t>(text.capacity() * sizeof(wchar_t));
}
} // namespace

uint32_t Description::CalcMemorySize()
{
    return 48 + TextBytes(m_title) + TextBytes(m_author) + TextBytes(m_subject) + TextBytes(m_keywords);
}

void Description::Reset()
{
    m_title.clear();
    m_author.clear();
    m_subject.clear();
    m_keywords.clear();
    m_modified = false;
}

void Description::Store(std::wstring& field, const std::wstring& text)
{
    if (field != text) {
        field = text;
        m_modified = true;
    }
}

bool InitialView::IsDefault(const PagesModelBase* model) const
{
    // The registry is asked with the bare pointer, so a closed model is refused before
    // IndexToTargetID reads it.
    if (model == nullptr || !LiveModels().Contains(model)) {
        throw invalid_operation("DontUsePagesModelAfterClose");
    }
    return m_OpenToPageTargetID == static_cast<uint32_t>(model->IndexToTargetID(0)) && m_Percent == 100.0 &&
           !m_HideMenuBar && !m_HideToolBars && !m_HideWindowControls && !m_CenterWindowOnScreen &&
           !m_DisplayDocumentTitle && !m_OpenInFullScreenMode && !m_ResizeWindowToInitialPage && m_NavigationTab == 0 &&
           m_InitialPageLayout == 0 && m_Magnification == 0;
}

ReadOnlyInfo::~ReadOnlyInfo()
{
    norva::pal::WipeText(m_openPassword);
    ClearPendingSecurity();
}

void ReadOnlyInfo::SetPendingPasswords(const std::wstring& security, const std::wstring& owner,
                                       const std::wstring& open)
{
    // Wipes the old texts before they are replaced and lowers the flag, which therefore has to be
    // raised last.
    ClearPendingSecurity();
    m_securityPassword = security;
    m_newOwnerPassword = owner;
    m_newOpenPassword = open;
    m_securityChanged = true;
}

void ReadOnlyInfo::ClearPendingSecurity()
{
    norva::pal::WipeText(m_securityPassword);
    norva::pal::WipeText(m_newOwnerPassword);
    norva::pal::WipeText(m_newOpenPassword);
    m_securityChanged = false;
}

uint32_t ReadOnlyInfo::CalcMemorySize()
{
    return 160 + TextBytes(m_version) + TextBytes(m_creator) + TextBytes(m_producer);
}

void ReadOnlyInfo::ResetFacts()
{
    m_isTagged = m_wasRepaired = m_isLinearized = false;
    // A change not yet saved is dropped here, so the next save keeps the existing protection.
    ClearPendingSecurity();
    m_sizeInBytes = 0;
    m_firstPageWidth = m_firstPageHeight = 0;
    m_accessPermissions = m_encryptionAlgorithm = m_authenticationMode = 0;
}

void ReadOnlyInfo::SetOpenPassword(const std::wstring& password)
{
    // Assigning a longer text may free the old buffer as it is, so it is wiped first.
    norva::pal::WipeText(m_openPassword);
    m_openPassword = password;
}

} // namespace NorvaFramework::Model::Pdf::Pages::Plumbing
