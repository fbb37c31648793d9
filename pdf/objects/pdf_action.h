// Action dictionaries: every action's type S and destination D, the go-to
// action, and the URI action. An action is data: nothing here opens,
// launches or runs what an action names.
#pragma once

#include "pdf/objects/pdf_dictionary.h"

namespace NorvaFramework::Pdf::Plumbing {

class PdfAction : public PdfDictionary {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfAction);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfAction);

    // S as a name or a text string; empty when absent or of another kind.
    std::wstring GetS() const;
    // D as its direct item; empty when absent.
    PdfItemSmartPtr GetD() const;
    void Emit(Interop::IXmlWriter& writer) override;

    NF_PDF_DYNAMIC_CAST(PdfAction);

protected:
    PdfAction(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind);
    PdfAction(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle);
};

class PdfGoTo : public PdfAction {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfGoTo);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfGoTo);

    NF_PDF_DYNAMIC_CAST(PdfGoTo);
};

class PdfUriDictionary : public PdfAction {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfUriDictionary);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfUriDictionary);

    // The URI text string as stored, whatever its scheme; empty when absent
    // or not a string.
    std::wstring GetUri() const;

    NF_PDF_DYNAMIC_CAST(PdfUriDictionary);
};

// The factory's action: a PdfUriDictionary for S "URI", a PdfGoTo for
// "GoTo", else a PdfAction.
PdfItemSmartPtr MakeActionOfType(const std::shared_ptr<NativeDocument>& nativeDocument, void* handle);

// A text entry of a dictionary: a string's bytes decoded as a PDF text
// string, empty when the entry is absent or of another kind.
std::wstring TextStringEntry(const PdfItemSmartPtr& direct);

} // namespace NorvaFramework::Pdf::Plumbing
