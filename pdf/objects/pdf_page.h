// A page of the page tree: its parent node, resources and contents, the
// five boxes with their inheritance, rotation, user unit, annotations and
// the date of its last change.
#pragma once

#include "interop/geometry.h"
#include "pdf/objects/pdf_dictionary.h"

#include <functional>
#include <memory>
#include <vector>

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
    std::shared_ptr<PdfRectangle> OwnBox(const char* key) const;
    // The page's own box, else a copy of the nearest ancestor's.
    std::shared_ptr<PdfRectangle> OwnOrInherited(const char* key,
                                                 std::shared_ptr<PdfRectangle> (PdfPages::*inherited)() const) const;
    // The same, else the crop box.
    std::shared_ptr<PdfRectangle>
    OwnInheritedOrCrop(const char* key, std::shared_ptr<PdfRectangle> (PdfPages::*inherited)() const) const;
    void SetBox(const char* key, const std::shared_ptr<PdfRectangle>& box);
    void SetNumber(const char* key, double value);
    // The key's entry replaced by a new item of the engine type, which
    // fill completes; when fill fails the entry the page had is put back.
    void ReplaceEntry(const char* key, int32_t type, const std::function<void(void* entry)>& fill);

    std::shared_ptr<PdfArray> m_annots;
    PdfItemSmartPtr m_originalReference;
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
