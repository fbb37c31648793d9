/*
 * Rewrites path separators for display, and wipes password text before its storage is given up,
 * both when a new password replaces it and when the arguments are destroyed.
 */
#include "pages/event_args.h"

#include "engines/npal/npal_secure_text.h"
#include "foundation/path_helpers.h"

#include <algorithm>

namespace NorvaFramework::Model::Pdf::Pages {

std::wstring PathForFrontEnd(const std::wstring& path)
{
    std::wstring shown = path;
    if (SupportPlatformIndependentPaths.load()) {
        std::replace(shown.begin(), shown.end(), L'/', L'\\');
    }
    return shown;
}

OfferPasswordEventArgs::~OfferPasswordEventArgs()
{
    norva::pal::WipeText(m_password);
}

void OfferPasswordEventArgs::SetPassword(const std::wstring& password)
{
    // The wipe must come before the assignment, which may free or reuse the old buffer and leave
    // earlier characters in memory.
    norva::pal::WipeText(m_password);
    m_password = password;
}

PasswordEnteredEventArgs::~PasswordEnteredEventArgs()
{
    norva::pal::WipeText(m_password);
}

void PasswordEnteredEventArgs::SetPassword(const std::wstring& password)
{
    norva::pal::WipeText(m_password);
    m_password = password;
}

} // namespace NorvaFramework::Model::Pdf::Pages
