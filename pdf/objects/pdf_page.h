// A page of the page tree: its parent node, resources and contents, the
// five boxes with their inheritance, rotation, user unit, annotations and
// the date of its last change.
#pragma once

#include "interop/bitmap.h"
#include "interop/geometry.h"
#include "pdf/objects/pdf_dictionary.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace pixelkit {
class CxImage;
}

namespace NorvaFramework::Pdf::Plumbing {

class PdfArray;
class PdfDate;
class PdfPages;
class PdfRectangle;

} // namespace NorvaFramework::Pdf::Plumbing

// The scanned-image members hand out the imaging layer's image, which this
// layer knows by name only.
namespace NorvaFramework::Imaging {
class Image;
}

namespace NorvaFramework::Pdf::Plumbing {

class PdfPage : public PdfDictionary {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfPage);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfPage);
    ~PdfPage() override;

    std::shared_ptr<PdfPages> GetParent() const;
    std::shared_ptr<PdfDictionary> GetResources() const;
    // The entry with indirection followed: a stream or an array of them.
    PdfItemSmartPtr GetContents() const;
    // The Kids element through which the document's page list reached the
    // page, when that element is a reference; empty otherwise.
    PdfItemSmartPtr GetOriginalReference() const { return m_originalReference; }
    // For the document's page list, which knows the reference.
    void SetOriginalReference(PdfItemSmartPtr reference);

    // The getters never write to the page. A box the page has is its own
    // entry; an inherited box, and the default [0 0 612 792], is a new
    // rectangle that belongs to no container, with the numbers in their
    // order. CropBox falls back to MediaBox, the other three to CropBox.
    std::shared_ptr<PdfRectangle> GetMediaBox() const;
    std::shared_ptr<PdfRectangle> GetCropBox() const;
    std::shared_ptr<PdfRectangle> GetBleedBox() const;
    std::shared_ptr<PdfRectangle> GetTrimBox() const;
    std::shared_ptr<PdfRectangle> GetArtBox() const;
    // The box's numbers copied in their order (an element that is no number
    // is refused before anything changes); empty sets a present entry to
    // null.
    void SetMediaBox(std::shared_ptr<PdfRectangle> box);
    void SetCropBox(std::shared_ptr<PdfRectangle> box);
    // The crop box clipped to the media box, as computed: boxes that do not
    // overlap give left above right or bottom above top.
    Interop::RectangleF GetVisibleBox() const;

    // The page's own Rotate, else the nearest ancestor's, truncated toward
    // zero as read (a file's 270.9 reads 270, its 45 reads 45); 0 when none.
    int32_t GetRotation() const;
    // A multiple of 90 (negative ones and those past 360 included), else
    // invalid_operation "InvalidParameter".
    void SetRotation(int32_t rotation);
    // The page's own UserUnit number, else 1.0; nothing is inherited.
    double GetUserUnit() const;
    // Above 0 and finite, else invalid_operation "InvalidParameter".
    void SetUserUnit(double unit);

    // The Annots array, kept once found; empty while the page has none.
    std::shared_ptr<PdfArray> GetAnnots();
    // The page's annotations become the array's elements (the same items,
    // in order), in an array of the page's own; the page's own array given
    // again changes nothing. Empty sets a present entry to null.
    void SetAnnots(std::shared_ptr<PdfArray> annots);
    // Empty when absent, no string or no valid date.
    std::shared_ptr<PdfDate> GetLastModified() const;

    // The engine's text layout of the page, kept by the engine per document
    // and page: every wrapper of the page sees the same layout and
    // selection. Rectangles are in the page's own space (points, y up); the
    // options are the engine's and are passed on as given.
    void BuildLayout();
    void ResetLayout();
    void LoadPage();
    // The number of hits (matchCase, wholeWords); the first is selected.
    int32_t SearchText(const std::wstring& text, bool matchCase, bool wholeWords);
    // Option false: the words inside the rectangle become the selection;
    // true adds them. Whether the selection holds text.
    bool SelectText(Interop::RectangleF rectangle, bool option);
    // As SelectText, character by character.
    bool SelectTextWithRect(Interop::RectangleF rectangle, bool option);
    bool CanSelectTextWithRect(Interop::RectangleF rectangle);
    // Hit `index` of the last search becomes the selection; its bounds.
    Interop::RectangleF SetTextSelection(int32_t index);
    // Empty, raising nothing, when the engine fails.
    std::wstring GetSelectedText();

    // The scanned-page flags, asked of the engine once per wrapper (a failed
    // ask is tried again by the next getter).
    bool IsScanned();
    bool IsVectorText();
    bool HasInvisibleText();
    void LoadScannedPageInfo();

    // The page as it shows, rendered at `resolution` dots per inch. The
    // engine's graphics mode is process-wide: it is switched to `mode` for
    // the call and back afterwards, also when the drawing fails. A
    // resolution of 0 (or beyond 2^31 - 1), or one whose bitmap would pass
    // 2^31 bytes, is invalid_operation "InvalidParameter".
    Interop::Bitmap DrawBitmap(uint32_t resolution, int32_t mode = 1, int32_t cacheUse = 1);
    // The same into the caller's image, in mode 1 with cache use 1.
    bool DrawToImage(uint32_t resolution, int32_t, int32_t, pixelkit::CxImage& image);
    // Onto a device context, here the engine's raster surface: the short
    // forms draw through the surface's world transform and clip box. A null
    // surface is std::invalid_argument "ArgumentNull".
    bool DrawToHDC(void* hdc);
    bool DrawToHDC(int32_t mode, void* hdc, int32_t option);
    bool DrawToHDC(int32_t mode, void* hdc, double m11, double m12, double m21, double m22, double dx, double dy,
                   Interop::RectangleF clip, int32_t option);

    void Emit(Interop::IXmlWriter& writer) override;
    uint32_t CalcMemorySize() override;

    // The members that make or read the page's scanned image are defined
    // beside the image class (imaging/pdf_page_scan.cpp), which this layer
    // does not see. Each call asks the engine for a new image: empty, with
    // the statistics left as they were, when the engine has none.
    std::shared_ptr<Imaging::Image> GetScannedImage();
    std::shared_ptr<Imaging::Image> GetScannedImage(int32_t& pageStatistics);
    // The engine's statistics of the scan, 0 when it has none.
    int32_t GetPageStatistics();
    // The angles the image's analysis finds (its failures are raised): the
    // rotation truncated toward zero, and the skew; 0 for a page the engine
    // has no scan of.
    int32_t AutoRotate();
    double Deskew();

    NF_PDF_DYNAMIC_CAST(PdfPage);

private:
    // The box keys, in the order of kBoxKeys.
    enum class BoxKey : uint8_t { Media, Crop, Bleed, Trim, Art };
    // Where the page's box of a key was found: its own entry (the array's
    // handle), an ancestor's (the numbers a copy gets), or nowhere.
    struct FoundBox {
        enum class Where : uint8_t { Unknown, Nowhere, Own, Ancestor };
        Where where = Where::Unknown;
        void* handle = nullptr;
        double numbers[4] = {};
    };

    // A value read at an edit count of the engine, good while it stays.
    template <class T>
    struct KeptRead {
        uint64_t edits = 0;
        bool known = false;
        T value{};
        bool HeldAt(uint64_t now) const { return known && edits == now; }
        const T& Keep(uint64_t at, T read)
        {
            edits = at;
            known = true;
            value = read;
            return value;
        }
    };

    std::shared_ptr<PdfRectangle> OwnBox(const char* key) const;
    // The key's own box, else the first an ancestor has; kept per key while
    // the engine reports no edit of any item, so that every box getter and
    // every fallback after the first asks the engine nothing.
    FoundBox Find(BoxKey key) const;
    FoundBox Search(BoxKey key) const;
    // The first of the keys found, else the media box, else the default
    // [0 0 612 792]; after the handle and open checks.
    std::shared_ptr<PdfRectangle> BoxOf(std::initializer_list<BoxKey> keys) const;
    std::shared_ptr<PdfRectangle> MakeBox(const FoundBox& found) const;
    // A new rectangle of the numbers, in no container.
    std::shared_ptr<PdfRectangle> LooseBox(const double (&numbers)[4]) const;
    // The page's Parent chain as PdfPages::ParentOf walks it, nearest first,
    // ending where it comes back to a node it passed. Kept while the engine
    // reports no edit of any item: every box getter that falls back walks it.
    const std::vector<std::shared_ptr<PdfPages>>& Ancestors() const;
    void SetBox(const char* key, const std::shared_ptr<PdfRectangle>& box);
    void SetNumber(const char* key, double value);
    // The key's entry replaced by a new item of the engine type, which
    // fill completes; when fill fails the entry the page had is put back.
    void ReplaceEntry(const char* key, int32_t type, const std::function<void(void* entry)>& fill);
    // The checks of the layout and selection calls: handle, then open.
    void RequireLayoutPage() const;
    // The engine's rendering into `image`, with the mode switched for it.
    bool RenderPageToImage(uint32_t resolution, int32_t mode, int32_t cacheUse, pixelkit::CxImage& image);

    std::shared_ptr<PdfArray> m_annots;
    PdfItemSmartPtr m_originalReference;
    mutable std::vector<std::shared_ptr<PdfPages>> m_ancestors;
    // The engine's edit count m_ancestors was walked at; 0 before the walk.
    mutable uint64_t m_ancestorsEdits = 0;
    // The boxes found, the rotation read and the resources dictionary's
    // handle (null for none), each kept at the engine's edit count it was
    // read at: every edit of any item reads them again.
    mutable std::array<FoundBox, 5> m_boxes{};
    mutable uint64_t m_boxesEdits = 0;
    mutable KeptRead<int32_t> m_rotation;
    mutable KeptRead<void*> m_resources;
    // The engine writes the flags, non-zero meaning true.
    bool m_scannedPageInfoLoaded = false;
    int32_t m_isScanned = 0;
    int32_t m_isVectorText = 0;
    int32_t m_hasInvisibleText = 0;
};

using PdfPageSmartPtr = std::shared_ptr<PdfPage>;
using PdfPagesCollection = std::vector<PdfPageSmartPtr>;

} // namespace NorvaFramework::Pdf::Plumbing

NF_TYPE_NAME(NorvaFramework::Pdf::Plumbing::PdfPage);
