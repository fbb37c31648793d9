// Security of the organiser's document: the change the next save applies,
// owner authentication of the opened file, and a source over a protected
// file of the caller's made unprotected. Every right is proven against the
// file itself (its engine document), never read from the model's facts,
// which a front end can have stale; passwords reach neither a trace nor a
// failure text.
#include "pages/pages_model.h"

#include "foundation/exceptions.h"
#include "foundation/path_helpers.h"
#include "pdf/document/pdf_document.h"

namespace NorvaFramework::Model::Pdf::Pages {

namespace AuthenticationMode = NorvaFramework::Pdf::AuthenticationMode;
using NorvaFramework::Pdf::kPermissionsMask;

bool PagesModelBase::HoldsOwnerRights(NorvaFramework::Pdf::PdfDocument& document, const std::wstring& ownerPassword)
{
    return document.GetAuthenticationMode() != AuthenticationMode::User ||
           (!ownerPassword.empty() && document.CheckOwnerPassword(ownerPassword));
}

void PagesModelBase::ModifySecurity(int32_t algorithm, int32_t permissions, const std::wstring& ownerPassword,
                                    const std::wstring& openPassword, const std::wstring& securityPassword)
{
    if (!m_readOnlyInfo) {
        throw invalid_operation("DocumentMustBeOpen");
    }
    if (!IsSecurityEditable()) {
        throw invalid_operation("OperationNotPermitted");
    }
    if (algorithm < 0 || algorithm > static_cast<int32_t>(NorvaFramework::Pdf::EncryptionAlgorithm::AcrobatX) ||
        algorithm == 1) {
        throw std::invalid_argument("InvalidParameter");
    }
    // A user-password document does not say whether the user password also
    // opens it as owner: the file is asked.
    if (!HoldsOwnerRights(*GetSinglePDFSource(), securityPassword)) {
        throw invalid_operation("UserButMustBeOwner");
    }
    m_readOnlyInfo->SetEncryptionAlgorithm(static_cast<uint32_t>(algorithm));
    // Each access bit stands alone; bits beyond the eight of the standard
    // handler mean nothing and are not kept.
    m_readOnlyInfo->SetAccessPermissions(static_cast<uint32_t>(permissions) & kPermissionsMask);
    m_readOnlyInfo->SetPendingPasswords(securityPassword, ownerPassword, openPassword);
}

bool PagesModelBase::EnterOwnerAuthenticationMode()
{
    if (GetReadOnly()) {
        throw invalid_operation("ReadonlyObject");
    }
    if (!IsSinglePDFSource()) {
        throw invalid_operation("SourceFilesMustBeOne_");
    }
    PdfPageSourceSmartPtr source = PdfPageSource::DynamicCast(m_sources.front());
    // The document says how it was opened, not the facts the front end
    // sees: those may be stale or set by hand.
    if (m_claimedValidationMode != 1 || !m_readOnlyInfo ||
        source->GetDocument()->GetAuthenticationMode() != AuthenticationMode::User) {
        throw invalid_operation("");
    }
    const std::wstring path = m_originalPath;
    if (!source->EnterOwnerAuthenticationMode(this, path)) {
        return false;
    }
    OnPasswordEntered(std::make_shared<PasswordEnteredEventArgs>(m_readOnlyInfo->GetOpenPassword(), m_customData));
    return true;
}

IPageSourceSmartPtr PagesModelBase::CreateOwnerSource(const std::wstring& workingPath, const std::wstring& filePath)
{
    // 0xFFFF asks for the owner password whenever the user password opens
    // the file.
    constexpr int32_t kOwnerRequired = 0xFFFF;
    IPageSourceSmartPtr source = CreateSource(workingPath, filePath, kOwnerRequired, std::wstring());
    PdfPageSourceSmartPtr pdf = PdfPageSource::DynamicCast(source);
    if (!pdf || !m_sources.empty() || pdf->GetPassword() == nullptr) {
        return source;
    }
    std::shared_ptr<NorvaFramework::Pdf::PdfDocument> document = pdf->GetDocument();
    document->SetPath(NormalizePathSeparators(workingPath));
    // Without a handler the write drops the protection; it goes through a
    // temporary file of the document's own, removed on every path.
    document->SaveProtected(nullptr, 1, false);
    document->Close();
    source.reset();
    pdf.reset();
    return CreateSource(workingPath, filePath, kOwnerRequired, std::wstring());
}

} // namespace NorvaFramework::Model::Pdf::Pages
