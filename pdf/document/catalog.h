// The document catalog (the root dictionary): the page tree, the open
// action, the outlines, the optional content, the viewer preferences, and
// the page layout and mode a viewer opens the document with.
#pragma once

#include "foundation/native_document.h"
#include "foundation/plumbing_interfaces.h"
#include "interop/xml_writer.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Pdf::Plumbing {
class PdfItem;
class PdfDictionary;
class PdfPages;
class PdfOutlines;
} // namespace NorvaFramework::Pdf::Plumbing

namespace NorvaFramework::Pdf {

class PdfDocument;
class OptionalContentProperties;
class ViewerPreferences;

enum class PageLayout : int32_t {
    SinglePage = 0,
    OneColumn = 1,
    TwoColumnLeft = 2,
    TwoColumnRight = 3,
    TwoPageLeft = 4,
    TwoPageRight = 5,
};

enum class PageMode : int32_t {
    UseNone = 0,
    UseOutlines = 1,
    UseThumbs = 2,
    FullScreen = 3,
    UseOC = 4,
    UseAttachments = 5,
};

// The root dictionary of an open document as a wrapper, the engine asked
// with the trace scope given; framework_error "PdfDocumentGetRoot(...)" when
// the engine gives no root, invalid_operation
// "DontUseNativeDocumentAfterClose" for a closed document. Empty when the
// root is no dictionary.
std::shared_ptr<Plumbing::PdfDictionary>
ReadCatalogDictionary(const std::shared_ptr<NorvaFramework::Plumbing::NativeDocument>& nativeDocument,
                      const wchar_t* scopeText);

class Catalog : public NorvaFramework::Plumbing::ICatalog {
public:
    explicit Catalog(std::shared_ptr<NorvaFramework::Plumbing::NativeDocument> nativeDocument);
    ~Catalog() override;
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    static std::shared_ptr<Catalog> Create(std::shared_ptr<PdfDocument> document);
    static std::shared_ptr<Catalog> DynamicCast(std::shared_ptr<NorvaFramework::Plumbing::ICatalog> catalog);

    int32_t GetCurrentPage() override;
    // invalid_operation "BadDataOpeningFile" for a page outside the tree.
    void SetCurrentPage(int32_t page);
    std::shared_ptr<Plumbing::PdfDictionary> GetDests();
    std::shared_ptr<Plumbing::PdfDictionary> GetNames();
    std::shared_ptr<NorvaFramework::Plumbing::IPagesCollection> GetPages() override;
    // The viewer preferences object, made on first use and kept while the
    // catalog's entry stays the same dictionary; with create, an empty
    // dictionary is added when the key is absent. Defined with the viewer
    // preferences class.
    std::shared_ptr<ViewerPreferences> GetViewerPreferences(bool create = false);
    // Leaves the key with a null value, and drops a cached viewer
    // preferences object, which would otherwise outlive its dictionary.
    void RemoveViewerPreferences();
    // A dictionary (an action) or an array (a destination); a null value
    // reads as no open action.
    std::shared_ptr<Plumbing::PdfItem> GetOpenAction();
    // An empty item clears the entry (the key stays, with a null value).
    void SetOpenAction(std::shared_ptr<Plumbing::PdfItem> action);
    std::shared_ptr<Plumbing::PdfOutlines> GetOutlines();
    std::shared_ptr<OptionalContentProperties> GetOptionalContentProperties();
    std::wstring GetVersion();
    std::wstring GetType();
    bool IsTagged();
    // The setters write a name; an entry of another kind is refused with
    // invalid_operation "PdfItemTypeInvalid" and left as it is.
    PageLayout GetPageLayout();
    void SetPageLayout(PageLayout value);
    PageMode GetPageMode();
    void SetPageMode(PageMode value);

    uint32_t CalcMemorySize() override;
    virtual void Emit(Interop::IXmlWriter& writer);

    // A catalog entry that holds one name of a table of six.
    struct Choice {
        static constexpr int32_t kCount = 6;
        const char* key;
        const wchar_t* const (&names)[kCount];
    };

    const std::shared_ptr<NorvaFramework::Plumbing::NativeDocument>& GetNativeDocument() const
    {
        return m_nativeDocument;
    }

private:
    template <class Wrapper>
    std::shared_ptr<Wrapper> Entry(const char* key, const std::wstring& typeHint = std::wstring()) const;
    bool HasKey(const char* key) const;
    // Replaces the key's value by a new null object: false when the engine
    // refused.
    bool ReplaceByNull(const char* key);
    void RequireOpen() const;
    void RequireDictionary() const;
    void MarkDirty();
    void RefreshSize() { RefreshMemorySize(); }
    // The entry's name as its index in the table, 0 for any other value.
    int32_t ReadChoice(const Choice& choice);
    void WriteChoice(const Choice& choice, int32_t value);

    std::shared_ptr<NorvaFramework::Plumbing::NativeDocument> m_nativeDocument;
    std::shared_ptr<ViewerPreferences> m_viewerPreferences;
    std::shared_ptr<OptionalContentProperties> m_optionalContentProperties;
    std::shared_ptr<Plumbing::PdfItem> m_openAction;
    std::shared_ptr<Plumbing::PdfPages> m_pages;
    std::shared_ptr<Plumbing::PdfOutlines> m_outlines;
    std::shared_ptr<Plumbing::PdfDictionary> m_catalogDictionary;
};

} // namespace NorvaFramework::Pdf

NF_TYPE_NAME(NorvaFramework::Pdf::Catalog);
