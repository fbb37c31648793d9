// A node of the page tree: its page count, its Kids, and the boxes,
// rotation and resources that pages below it inherit.
#pragma once

#include "foundation/plumbing_interfaces.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_page.h"

class PdfObjectTable;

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
    // Keeps of the pages below this node those the list holds (the same
    // engine items) and removes the others from the document's page tree.
    // An empty list, a node without Kids or not of /Type /Pages changes
    // nothing.
    void RetainPages(const PdfPagesCollection& pages);
    // The engine items of the pages below the node, in document order.
    static std::vector<void*> CollectPageTreePages(const PdfObjectTable& table, void* node);
    // The lookups of Parent and Resources that pages and nodes share: the
    // Parent as a node (empty when it comes out as another class), and the
    // item's own Resources, else the nearest ancestor's.
    static std::shared_ptr<PdfPages> ParentOf(const PdfDictionary& item);
    static std::shared_ptr<PdfDictionary> ResourcesOf(const PdfDictionary& item);
    // The item's own box of the key (followed through references), without
    // looking up the chain; empty when absent or no array.
    static std::shared_ptr<PdfRectangle> OwnBoxOf(const PdfDictionary& item, const char* key);
    uint32_t CalcMemorySize() override { return BaseMemorySize() + 8; }

    NF_PDF_DYNAMIC_CAST(PdfPages);
    static std::shared_ptr<PdfPages> DynamicCast(std::shared_ptr<NorvaFramework::Plumbing::IPagesCollection> pages)
    {
        return std::dynamic_pointer_cast<PdfPages>(std::move(pages));
    }

private:
    std::shared_ptr<PdfRectangle> Box(const char* key) const;
    // The first result of own() on start and up its Parent chain; a chain
    // that comes back to a node it passed ends there.
    template <class R, class Own>
    static R Inherited(const PdfDictionary& start, Own&& own);
};

} // namespace NorvaFramework::Pdf::Plumbing
