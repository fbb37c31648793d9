// The protection a protected save applies: the PDF standard security
// handler's passwords, encryption algorithm and user permissions. The base
// class stands for "no protection" (a protected save with it removes the
// file's protection); certificate security exists as a type only and is
// refused by every save.
#pragma once

#include "foundation/memory_size.h"
#include "pdf/document/pdf_document.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Pdf {

class PdfSecurityHandler : public MemorySized {
public:
    PdfSecurityHandler() : PdfSecurityHandler(0) {}
    ~PdfSecurityHandler() override = default;
    uint32_t CalcMemorySize() override { return 32; }

    uint32_t GetObjectType() const { return m_objectType; }
    EncryptionAlgorithm GetEncryptionAlgorithm() const { return m_encryptionAlgorithm; }
    uint32_t GetPermissions() const { return m_permissions; }
    bool GetIsOwner() const { return m_isOwner; }

protected:
    explicit PdfSecurityHandler(uint32_t objectType) : m_objectType(objectType) {}

    uint32_t m_objectType;
    EncryptionAlgorithm m_encryptionAlgorithm = EncryptionAlgorithm::Undefined;
    uint32_t m_permissions = kPermissionsMask;
    bool m_isOwner = false;
};

using PdfSecurityHandlerSmartPtr = std::shared_ptr<PdfSecurityHandler>;

// The passwords are wiped from memory when they are replaced and when the
// handler goes.
class PdfPasswordSecurityHandler : public PdfSecurityHandler {
public:
    PdfPasswordSecurityHandler() : PdfSecurityHandler(1) {}
    ~PdfPasswordSecurityHandler() override;
    PdfPasswordSecurityHandler(const PdfPasswordSecurityHandler&) = delete;
    PdfPasswordSecurityHandler& operator=(const PdfPasswordSecurityHandler&) = delete;
    uint32_t CalcMemorySize() override { return 96; }

    const std::wstring& GetOpenPassword() const { return m_openPassword; }
    void SetOpenPassword(const std::wstring& password) { Replace(m_openPassword, password); }
    const std::wstring& GetOwnerPassword() const { return m_ownerPassword; }
    void SetOwnerPassword(const std::wstring& password) { Replace(m_ownerPassword, password); }

    void SetEncryptionAlgorithm(EncryptionAlgorithm algorithm) { m_encryptionAlgorithm = algorithm; }
    // No mask: the value is stored as given.
    void SetPermissions(uint32_t permissions) { m_permissions = permissions; }

    static std::shared_ptr<PdfPasswordSecurityHandler> DynamicCast(PdfSecurityHandlerSmartPtr handler);

private:
    static void Replace(std::wstring& field, const std::wstring& password);

    std::wstring m_openPassword;
    std::wstring m_ownerPassword;
};

class PdfCertificateSecurityHandler : public PdfSecurityHandler {
public:
    PdfCertificateSecurityHandler() : PdfSecurityHandler(2) {}

    static std::shared_ptr<PdfCertificateSecurityHandler> DynamicCast(PdfSecurityHandlerSmartPtr handler);
};

} // namespace NorvaFramework::Pdf

NF_TYPE_NAME(NorvaFramework::Pdf::PdfSecurityHandler);
NF_TYPE_NAME(NorvaFramework::Pdf::PdfPasswordSecurityHandler);
NF_TYPE_NAME(NorvaFramework::Pdf::PdfCertificateSecurityHandler);
