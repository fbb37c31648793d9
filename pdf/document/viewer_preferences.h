// The viewer-preferences dictionary of a PDF document (the catalog's
// "ViewerPreferences"): window and printing switches, the number of copies,
// name-valued choices, page boxes and the print page range.
#pragma once

#include "foundation/memory_size.h"
#include "foundation/page_range.h"
#include "interop/xml_writer.h"
#include "runtime/crossing.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NorvaFramework::Plumbing {
class NativeDocument;
}

namespace NorvaFramework::Pdf::Plumbing {
class PdfDictionary;
class PdfItem;
enum class PdfObjectType : uint32_t;
} // namespace NorvaFramework::Pdf::Plumbing

namespace NorvaFramework::Pdf {

class Catalog;

enum class NonFullScreenPageMode : int32_t {
    UseNone = 0,
    UseOutlines = 1,
    UseThumbs = 2,
    UseOC = 3,
    UseAttachments = 4
};
enum class ReadingDirection : int32_t { L2R = 0, R2L = 1 };
enum class PageBox : int32_t { CropBox = 0, MediaBox = 1, BleedBox = 2, TrimBox = 3, ArtBox = 4 };
enum class PrintScaling : int32_t { AppDefault = 0, None = 1 };
enum class Duplex : int32_t { Simplex = 0, DuplexFlipShortEdge = 1, DuplexFlipLongEdge = 2 };

class ViewerPreferences : public MemorySized {
public:
    // Raises what the catalog lookup raises. A catalog whose
    // "ViewerPreferences" is no dictionary gives an object without one: its
    // getters read the defaults and its setters change nothing.
    explicit ViewerPreferences(std::shared_ptr<NorvaFramework::Plumbing::NativeDocument> nativeDocument);
    ~ViewerPreferences() override;
    ViewerPreferences(const ViewerPreferences&) = delete;
    ViewerPreferences& operator=(const ViewerPreferences&) = delete;

    // The catalog's object (Catalog::GetViewerPreferences with create),
    // made with an empty dictionary when the catalog has none; empty for no
    // catalog.
    static std::shared_ptr<ViewerPreferences> Create(std::shared_ptr<Catalog> catalog);

    std::shared_ptr<Plumbing::PdfDictionary> GetCatalogDictionary();
    void SetDirty();
    // Empty when the catalog's entry is no dictionary.
    const std::shared_ptr<Plumbing::PdfDictionary>& GetDictionary() const { return m_dictionary; }

    // A setter that meets an entry of another kind than its own raises
    // invalid_operation "PdfItemTypeInvalid" and leaves it.
    bool GetBoolean(const std::wstring& key);
    void SetBoolean(const std::wstring& key, bool value);
    PageBox GetPageBox(const std::wstring& key);
    void SetPageBox(const std::wstring& key, PageBox value);

    bool GetDisplayDocumentTitle();
    void SetDisplayDocumentTitle(bool value);
    bool GetCenterWindow();
    void SetCenterWindow(bool value);
    bool GetFitWindow();
    void SetFitWindow(bool value);
    bool GetHideToolBar();
    void SetHideToolBar(bool value);
    bool GetHideMenuBar();
    void SetHideMenuBar(bool value);
    bool GetHideWindowUI();
    void SetHideWindowUI(bool value);
    bool GetPickTrayByPdfSize();
    void SetPickTrayByPdfSize(bool value);
    // The setter accepts 1 to 5 (std::out_of_range "InvalidParameter").
    int32_t GetNumberOfCopies();
    void SetNumberOfCopies(int32_t value);
    NonFullScreenPageMode GetNonFullScreenPageMode();
    void SetNonFullScreenPageMode(NonFullScreenPageMode value);
    ReadingDirection GetReadingDirection();
    void SetReadingDirection(ReadingDirection value);
    PageBox GetViewArea();
    void SetViewArea(PageBox value);
    PageBox GetViewClip();
    void SetViewClip(PageBox value);
    PageBox GetPrintArea();
    void SetPrintArea(PageBox value);
    PageBox GetPrintClip();
    void SetPrintClip(PageBox value);
    PrintScaling GetPrintScaling();
    void SetPrintScaling(PrintScaling value);
    Duplex GetDuplex();
    void SetDuplex(Duplex value);

    // Read once and kept; all pages when there is no entry, empty when the
    // entry is no array.
    std::shared_ptr<PageRange> GetPrintPageRange();
    // Writes the range's runs as pairs of first and last page into a new
    // "PrintPageRange" array (std::invalid_argument "ArgumentNull" for no
    // range) and keeps the range as the one read.
    void SetPrintPageRange(std::shared_ptr<PageRange> range);

    virtual void Emit(Interop::IXmlWriter& writer);
    uint32_t CalcMemorySize() override;

private:
    // The entry resolved, or empty.
    std::shared_ptr<Plumbing::PdfItem> Entry(const std::wstring& key);
    std::wstring GetNameValue(const std::wstring& key);
    void SetNameValue(const std::wstring& key, const std::wstring& name);
    // The entry of the kind, made when absent; empty without a dictionary.
    std::shared_ptr<Plumbing::PdfItem> WritableEntry(const std::wstring& key, Plumbing::PdfObjectType kind);
    int32_t PageCount();

    std::shared_ptr<PageRange> m_printPageRange;
    std::shared_ptr<NorvaFramework::Plumbing::NativeDocument> m_nativeDocument;
    std::shared_ptr<Plumbing::PdfDictionary> m_dictionary;
};

using ViewerPreferencesSmartPtr = std::shared_ptr<ViewerPreferences>;

} // namespace NorvaFramework::Pdf

NF_TYPE_NAME(NorvaFramework::Pdf::ViewerPreferences);
