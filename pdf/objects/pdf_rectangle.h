// A rectangle array [x1 y1 x2 y2] with its edges normalised.
#pragma once

#include "pdf/objects/pdf_array.h"

#include <array>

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
    double Edge(std::size_t first, std::size_t second, bool larger) const;

    // A front end reads the four edges one after the other: the numbers are
    // read in one engine call and kept while no item is edited
    // (PdfItemEditCount).
    mutable std::array<double, 4> m_numbers{};
    mutable uint64_t m_numbersEdits = 0;
    mutable bool m_numbersRead = false;
    mutable bool m_four = false;
};

} // namespace NorvaFramework::Pdf::Plumbing
