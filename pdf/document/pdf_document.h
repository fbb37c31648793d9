// The PDF document: the abstract document's engine work done by the PDF
// engine, and the security state the engine reports when a file is loaded.
#pragma once

#include "foundation/document.h"
#include "foundation/engine_failure.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace NorvaFramework::Pdf::Plumbing {
class PdfDictionary;
}

namespace NorvaFramework::Pdf {

class PdfSecurityHandler;

enum class EncryptionAlgorithm : uint32_t {
    Undefined = 0,
    Acrobat3 = 2,
    Acrobat5 = 3,
    Acrobat7 = 4,
    Acrobat9 = 5,
    AcrobatX = 6,
};

// AuthenticationMode values; the engine reports 2 for the owner password.
namespace AuthenticationMode {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t User = 1;
inline constexpr uint32_t Owner = 2;
} // namespace AuthenticationMode

// The eight user-access bits of the standard security handler.
inline constexpr uint32_t kPermissionsMask = 0xF3C;

class PdfDocument : public NorvaFramework::Plumbing::Document {
public:
    PdfDocument();
    explicit PdfDocument(const std::wstring& path);
    ~PdfDocument() override;

    const std::wstring& GetExtension() override;
    void CreateNativeObject() override;
    uint32_t OpenNativeObject(const std::wstring& password) override;
    uint32_t SaveNativeObject() override;
    uint32_t SaveOptimizedNativeObject() override;
    uint32_t CalcMemorySize() override;

    // Writes to a fresh temporary file, then copies it over the path; every
    // failure but a closed document comes back as a status.
    uint32_t SaveNativeObject(bool optimized);

    bool IsPdfLoaded() const;
    void* NativeDataBase();

    // The catalog (root) and the document information dictionaries.
    std::shared_ptr<Plumbing::PdfDictionary> GetCatalogDictionary();
    std::shared_ptr<Plumbing::PdfDictionary> GetInfoDictionary();

    uint32_t GetAuthenticationMode() const { return m_authenticationMode; }
    EncryptionAlgorithm GetEncryptionAlgorithm() const { return m_encryptionAlgorithm; }
    uint32_t GetPermissions() const { return m_permissions; }

    static std::shared_ptr<PdfDocument> DynamicCast(std::shared_ptr<NorvaFramework::Plumbing::Document> document);

    // Password protection (pdf_document_security.cpp). A protected save
    // writes the handler's protection, or, with no handler or a base-class
    // one, none at all; either needs owner rights.
    void SaveProtected(std::shared_ptr<PdfSecurityHandler> handler, NorvaFramework::Plumbing::OverwriteMode mode,
                       bool optimized);
    void SaveAsProtected(const std::wstring& path, std::shared_ptr<PdfSecurityHandler> handler,
                         NorvaFramework::Plumbing::OverwriteMode mode, bool optimized);
    uint32_t SaveProtectedNativeObject(std::shared_ptr<PdfSecurityHandler> handler,
                                       NorvaFramework::Plumbing::OverwriteMode mode, bool optimized);
    uint32_t EnterOwnerAuthenticationMode(const std::wstring& ownerPassword);
    std::wstring InquireUserPasswordByOwnerPassword(const std::wstring& ownerPassword);
    bool CheckOwnerPassword(const std::wstring& password);
    bool CheckUserPassword(const std::wstring& password);
    // The engine's write (given the engine document) into a fresh temporary
    // file, copied over the path; the temporary file is deleted on every
    // path, and every failure but a closed document is a status.
    uint32_t SaveThroughTemporary(const std::function<uint32_t(void*)>& write);
    // The security state of the loaded file as the engine reports it now
    // (after loading, or after an elevation to owner rights).
    uint32_t ReadSecurityState();

private:
    void* Handle() const;
    void RequireOpenNativeDocument() const;
    std::shared_ptr<Plumbing::PdfDictionary> WrapDictionary(void* item);
    std::shared_ptr<Plumbing::PdfDictionary> EngineDictionary(const wchar_t* scopeText,
                                                              uint32_t (*get)(void*, void**),
                                                              EngineFailureFormat<2> failureFormat);
    void TraceHandle(const wchar_t* format) const;

    uint32_t m_authenticationMode = 0;
    EncryptionAlgorithm m_encryptionAlgorithm = EncryptionAlgorithm::Undefined;
    uint32_t m_permissions = 0;
};

using PdfDocumentSmartPtr = std::shared_ptr<PdfDocument>;

} // namespace NorvaFramework::Pdf
