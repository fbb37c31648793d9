// A rectangle array [x1 y1 x2 y2] with its edges normalised.
#pragma once

#include "pdf/objects/pdf_array.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfRectangle : public PdfArray {
public:
    explicit PdfRectangle(std::shared_ptr<NorvaFramework::Plumbing::Document> document);
    PdfRectangle(std::shared_ptr<NorvaFramework::Plumbing::Document> document, double x, double y, double width,
                 double height);
    // The document may be empty.
    PdfRectangle(std::shared_ptr<NativeDocument> nativeDocument, double x, double y, double width, double height);
    PdfRectangle(std::shared_ptr<NativeDocument> nativeDocument, void* handle);

    // 0 unless the array holds exactly four elements; an element that is no
    // number counts as 0.
    double GetLeft() const;
    double GetTop() const;
    double GetRight() const;
    double GetBottom() const;

    NF_PDF_DYNAMIC_CAST(PdfRectangle);

private:
    void Fill(double x1, double y1, double x2, double y2);
    // The smaller or larger of two elements.
    double Edge(int32_t first, int32_t second, bool larger) const;
};

} // namespace NorvaFramework::Pdf::Plumbing
