// A PDF array.
#pragma once

#include "pdf/objects/pdf_item.h"

namespace NorvaFramework::Pdf::Plumbing {

using PdfArrayItemsCollection = std::vector<PdfItemSmartPtr>;

class PdfArray : public PdfItem {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfArray);
    NF_PDF_OPTIONAL_CONSTRUCTOR(PdfArray);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfArray);

    int32_t GetCount() const;
    PdfItemSmartPtr Get(int32_t index) const;
    // Appends; returns the new element's index.
    int32_t Add(PdfItemSmartPtr item);
    // Below the count replaces the element, at the count appends; any other
    // index raises std::out_of_range "InvalidParameter".
    void Add(PdfItemSmartPtr item, int32_t index);
    PdfArrayItemsCollection GetPdfArrayItemsCollection() const;
    // Arrays are not emptied through the wrapper: invalid_operation "ReadonlyObject".
    void Clear();
    std::wstring ToString() override;

    NF_PDF_DYNAMIC_CAST(PdfArray);

protected:
    NF_PDF_CONTAINER_CONSTRUCTORS(PdfArray);
};

using PdfArraySmartPtr = std::shared_ptr<PdfArray>;
// The named destinations of a document, by name.
using PdfNamedDestinationsCollection = StringKeyedMap<PdfArray>;

} // namespace NorvaFramework::Pdf::Plumbing
NF_TYPE_NAME(NorvaFramework::Pdf::Plumbing::PdfArray);
