#include "pdf/document/pdf_security_handler.h"

#include "engines/npal/npal_secure_text.h"

namespace NorvaFramework::Pdf {

PdfPasswordSecurityHandler::~PdfPasswordSecurityHandler()
{
    norva::pal::WipeText(m_ownerPassword);
    norva::pal::WipeText(m_openPassword);
}

void PdfPasswordSecurityHandler::Replace(std::wstring& field, const std::wstring& password)
{
    if (field == password) {
        return;
    }
    // Wiped first: assigning a longer text moves it to a new buffer and
    // frees the old one as it is.
    norva::pal::WipeText(field);
    field = password;
}

std::shared_ptr<PdfPasswordSecurityHandler> PdfPasswordSecurityHandler::DynamicCast(PdfSecurityHandlerSmartPtr handler)
{
    return std::dynamic_pointer_cast<PdfPasswordSecurityHandler>(std::move(handler));
}

std::shared_ptr<PdfCertificateSecurityHandler>
PdfCertificateSecurityHandler::DynamicCast(PdfSecurityHandlerSmartPtr handler)
{
    return std::dynamic_pointer_cast<PdfCertificateSecurityHandler>(std::move(handler));
}

} // namespace NorvaFramework::Pdf
