#include "pages/records.h"

#include "engines/npal/npal_secure_text.h"

namespace NorvaFramework::Model::Pdf::Pages::Plumbing {

namespace {
uint32_t TextBytes(const std::wstring& text)
{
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

ReadOnlyInfo::~ReadOnlyInfo()
{
    norva::pal::WipeText(m_openPassword);
}

uint32_t ReadOnlyInfo::CalcMemorySize()
{
    return 160 + TextBytes(m_version) + TextBytes(m_creator) + TextBytes(m_producer);
}

void ReadOnlyInfo::ResetFacts()
{
    m_isTagged = m_wasRepaired = m_securityChanged = m_isLinearized = false;
    m_sizeInBytes = 0;
    m_firstPageWidth = m_firstPageHeight = 0;
    m_accessPermissions = m_encryptionAlgorithm = m_authenticationMode = 0;
}

void ReadOnlyInfo::SetOpenPassword(const std::wstring& password)
{
    norva::pal::WipeText(m_openPassword);
    m_openPassword = password;
}

} // namespace NorvaFramework::Model::Pdf::Pages::Plumbing
