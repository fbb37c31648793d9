// The PDF document: the abstract document's engine work done by the PDF
// engine, and the security state the engine reports when a file is loaded.
#pragma once

#include "foundation/document.h"
#include "foundation/engine_failure.h"
#include "runtime/crossing.h"

#include "runtime/collection_types.h"

#include <cstdint>
#include <functional>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace NorvaFramework {
class PageRange;
}

namespace NorvaFramework::Pdf::Plumbing {
class PdfArray;
class PdfDictionary;
class PdfFont;
class PdfItem;
class PdfPage;
class PdfPages;
using PdfFontsCollection = std::vector<std::shared_ptr<PdfFont>>;
using PdfPagesCollection = std::vector<std::shared_ptr<PdfPage>>;
} // namespace NorvaFramework::Pdf::Plumbing

namespace NorvaFramework::Interop {
class IXmlWriter;
}

namespace NorvaFramework::Pdf {
class Catalog;
}

namespace NorvaFramework::Pdf {

class Info;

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

    // The catalog: made on first use, kept until the document is closed
    // (pdf_document_catalog.cpp).
    std::shared_ptr<NorvaFramework::Plumbing::ICatalog> GetCatalog() override;
    uint32_t Close() override;
    virtual void Emit(Interop::IXmlWriter& writer);

    // Page list and saving (pdf_document_pages.cpp).
    struct CPdfPageEnumerator {
        // False stops the walk.
        virtual bool OnPage(std::shared_ptr<Plumbing::PdfPage> page) = 0;

    protected:
        ~CPdfPageEnumerator() = default;
    };
    // The page cache, filled on first use: the object stays the document's
    // for its whole life, emptied when the pages change (saves, appends, a
    // new open), so a holder of it never dangles.
    const Plumbing::PdfPagesCollection& GetPages();
    // Pages first to last (1-based, inclusive), fewer when the document
    // has fewer; std::out_of_range "InvalidParameter" unless
    // 1 <= first <= last.
    Plumbing::PdfPagesCollection GetPages(int32_t first, int32_t last);
    // True when the whole subtree was visited.
    bool EnumeratePages(std::shared_ptr<Plumbing::PdfPages> node, CPdfPageEnumerator& enumerator);
    uint32_t GetPageCount();
    using NorvaFramework::Plumbing::Document::Save;
    // Cuts the document down to the range's pages and saves it optimised;
    // a range that names none of its pages is refused, and a failed save
    // puts the pages back.
    void Save(NorvaFramework::Plumbing::OverwriteMode mode, std::shared_ptr<PageRange> range);
    // The other document's pages, outlines and named destinations follow
    // this document's; the other is only read.
    void Append(std::shared_ptr<PdfDocument> other);
    // Every path that changes the document's pages or writes it empties
    // the cache; the next GetPages walks the tree again.
    void ResetPageCache();

    // Document information (pdf_document_info.cpp): the one Info of the
    // open document, made on first use; a later open makes a new one.
    std::shared_ptr<Info> GetInfo();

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

    // Document services (pdf_document_services.cpp) and the font inventory
    // (pdf_document_fonts.cpp).
    void RemoveStructTreeRoot();
    // Up to the first kHeaderLines lines of the file, each after a line
    // feed; a line is cut after kHeaderLineBytes bytes and its rest read as
    // the next line, so that a file without line ends is not read whole.
    std::string GetHeader();
    std::wstring GetVersion();
    bool IsLinearized();
    std::shared_ptr<Plumbing::PdfArray> GetID();
    void SetOutputID(const BytesArray& first, const BytesArray& second);
    void DecodeAllStreams();
    int AddTextWatermark(const std::wstring& text, const std::wstring& url, bool serifFont, float angle, bool fill,
                         uint32_t color, bool stroke, float lineWeight, int32_t placement, int32_t option1,
                         int32_t option2);
    int RecognizeDocument(const std::wstring& language, int32_t mode, int32_t ocrType, bool autoRotate,
                          int32_t imageCompression, void* context);
    Plumbing::PdfFontsCollection GetFonts();

    static constexpr int kHeaderLines = 24;
    static constexpr std::size_t kHeaderLineBytes = 1024;

private:
    using FontsByHandle = std::map<void*, std::shared_ptr<Plumbing::PdfFont>>;
    using VisitedDictionaries = std::set<void*>;
    void CollectPageTreeFonts(std::shared_ptr<Plumbing::PdfItem> node, FontsByHandle& fonts,
                              VisitedDictionaries& visited);
    void CollectResourceFonts(std::shared_ptr<Plumbing::PdfItem> resources, FontsByHandle& fonts,
                              VisitedDictionaries& visited);
    void CollectFontDictionaryFonts(std::shared_ptr<Plumbing::PdfItem> fontResources, FontsByHandle& fonts);

private:
    void* Handle() const;
    void RequireOpenNativeDocument() const;
    std::shared_ptr<Plumbing::PdfDictionary> WrapDictionary(void* item);
    std::shared_ptr<Plumbing::PdfDictionary> EngineDictionary(const wchar_t* scopeText, uint32_t (*get)(void*, void**),
                                                              EngineFailureFormat<2> failureFormat);
    void TraceHandle(const wchar_t* format) const;

    uint32_t m_authenticationMode = 0;
    EncryptionAlgorithm m_encryptionAlgorithm = EncryptionAlgorithm::Undefined;
    uint32_t m_permissions = 0;

    // The catalog of the open document, empty until first asked for.
    std::shared_ptr<Catalog> m_catalog;

    // Page list and saving.
    bool EnumeratePages(const std::shared_ptr<Plumbing::PdfPages>& node, CPdfPageEnumerator& enumerator, int depth);
    Plumbing::PdfPagesCollection m_pageCache;
    // The engine document the cache was filled from: a cache of another
    // (closed) one is not this document's page list.
    std::shared_ptr<NorvaFramework::Plumbing::NativeDocument> m_pageCacheDocument;

    // Document information.
    std::shared_ptr<Info> m_info;

    // Document services: the header as read for the native document it was
    // read under; another open reads it again.
    std::string m_header;
    std::weak_ptr<NorvaFramework::Plumbing::NativeDocument> m_headerDocument;
};

using PdfDocumentSmartPtr = std::shared_ptr<PdfDocument>;
// A list of documents, as batches of them (the transformers') hand it out.
using PdfDocumentsCollection = std::vector<PdfDocumentSmartPtr>;

} // namespace NorvaFramework::Pdf

NF_TYPE_NAME(NorvaFramework::Pdf::PdfDocument);
