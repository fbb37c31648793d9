// An action dictionary (the A entry of links and outline items): its type S
// and destination D, and its "Action" element.
#pragma once

#include "pdf/objects/pdf_dictionary.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfAction : public PdfDictionary {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfAction);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfAction);

    // S as a name or a text string; empty for any other kind.
    std::wstring GetS() const;
    PdfItemSmartPtr GetD() const;
    void Emit(Interop::IXmlWriter& writer) override;

    NF_PDF_DYNAMIC_CAST(PdfAction);
};

} // namespace NorvaFramework::Pdf::Plumbing

NF_TYPE_NAME(NorvaFramework::Pdf::Plumbing::PdfAction);
