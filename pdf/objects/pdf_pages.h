// A node of the page tree: its page count, its Kids, and the boxes,
// rotation and resources that pages below it inherit.
#pragma once

#include "foundation/plumbing_interfaces.h"
#include "pdf/objects/pdf_dictionary.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfKids;
class PdfRectangle;

class PdfPages : public PdfDictionary, public NorvaFramework::Plumbing::IPagesCollection {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfPages);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfPages);

    // Count truncated toward zero; 0 when absent or no number.
    int32_t GetPageCount() override;
    std::shared_ptr<PdfKids> GetKids() const;
    // The node's own box, else the nearest ancestor's; empty when none has it.
    std::shared_ptr<PdfRectangle> GetMediaBox() const;
    std::shared_ptr<PdfRectangle> GetCropBox() const;
    std::shared_ptr<PdfRectangle> GetBleedBox() const;
    std::shared_ptr<PdfRectangle> GetTrimBox() const;
    std::shared_ptr<PdfRectangle> GetArtBox() const;
    int32_t GetRotation() const;
    std::shared_ptr<PdfPages> GetParent() const;
    std::shared_ptr<PdfDictionary> GetResources() const;
    uint32_t CalcMemorySize() override { return BaseMemorySize() + 8; }

    NF_PDF_DYNAMIC_CAST(PdfPages);
    static std::shared_ptr<PdfPages> DynamicCast(std::shared_ptr<NorvaFramework::Plumbing::IPagesCollection> pages)
    {
        return std::dynamic_pointer_cast<PdfPages>(std::move(pages));
    }

private:
    std::shared_ptr<PdfRectangle> Box(const char* key) const;
    // The first result of own() on this node and up its Parent chain; a
    // chain that comes back to a node it passed ends there.
    template <class R, class Own>
    R Inherited(Own&& own) const;
};

} // namespace NorvaFramework::Pdf::Plumbing
