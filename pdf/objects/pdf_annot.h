// Annotation dictionaries: every annotation (its Subtype, Rect, M and
// Contents read through the writer engine's typed annotation), links with
// their action and destination, pop-ups, and the markup annotations with
// their author, rich text, dates, subject and the annotation they reply to;
// one class per subtype so that callers tell them apart by class or kind.
#pragma once

#include "interop/geometry.h"
#include "pdf/objects/pdf_dictionary.h"

namespace Pdfwerk_Annotations {
class CPdfAnnot;
}
struct CPdfItem;

namespace NorvaFramework::Pdf::Plumbing {

class PdfAction;

class PdfAnnot : public PdfDictionary {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfAnnot);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfAnnot);
    ~PdfAnnot() override;

    // Read through the typed annotation. A wrapper made empty (or one the
    // engine made no typed annotation for) answers as for an absent entry;
    // a closed document raises "DontUseNativeDocumentAfterClose".
    std::wstring GetSubtype() const;
    Interop::RectangleF GetRect() const;
    std::wstring GetModified() const;
    std::wstring GetContents() const;

    // The indirect object of the annotation this one belongs to; a plain
    // annotation or a link has none.
    virtual std::shared_ptr<PdfObject> GetParentAnnotationObj();
    uint32_t CalcMemorySize() override { return BaseMemorySize() + 8; }

    NF_PDF_DYNAMIC_CAST(PdfAnnot);

protected:
    PdfAnnot(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind);
    PdfAnnot(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle);
    // The indirect object an entry names (no hint), empty when absent.
    std::shared_ptr<PdfObject> EntryObject(const char* key) const;

private:
    friend PdfItemSmartPtr MakeAnnotOfSubtype(const std::shared_ptr<NativeDocument>& nativeDocument, void* handle);

    bool TypedEntry(const char* key, PdfObjectType type, CPdfItem& entry) const;
    std::wstring TypedText(const char* key) const;
    // The Subtype's bytes as the engine holds them, null when there is no
    // name; read once while no item is edited (PdfItemEditCount).
    const std::string* SubtypeBytes() const;
    // Takes over what another wrapper of the same dictionary has read.
    void TakeReadsOf(PdfAnnot& other);

    // Made on the first read (none for a wrapper made empty).
    mutable std::unique_ptr<Pdfwerk_Annotations::CPdfAnnot> m_annot;
    mutable bool m_annotMade = false;
    mutable bool m_subtypeRead = false;
    mutable bool m_subtypeFound = false;
    mutable uint64_t m_subtypeEdits = 0;
    mutable std::string m_subtype;
};

class PdfLink : public PdfAnnot {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfLink);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfLink);

    // A, read as an action; kept once found, looked up again while none is.
    std::shared_ptr<PdfAction> GetA();
    PdfItemSmartPtr GetDest() const;
    uint32_t CalcMemorySize() override;

    NF_PDF_DYNAMIC_CAST(PdfLink);

private:
    std::shared_ptr<PdfAction> m_action;
};

// The Dest entry of a link or an outline item as its direct item (an array,
// a name or a string as the file holds it), empty when absent.
PdfItemSmartPtr GetDestEntry(const PdfDictionary& dictionary);

class PdfPopupAnnot : public PdfAnnot {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfPopupAnnot);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfPopupAnnot);

    // From Parent.
    std::shared_ptr<PdfObject> GetParentAnnotationObj() override;

    NF_PDF_DYNAMIC_CAST(PdfPopupAnnot);
};

class PdfMarkupAnnot : public PdfAnnot {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfMarkupAnnot);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfMarkupAnnot);

    // Text strings; empty when absent or of another kind (a name too).
    std::wstring GetT() const;
    std::wstring GetRC() const;
    // As written, not parsed.
    std::wstring GetCreationDate() const;
    std::wstring GetSubj() const;
    // From IRT.
    std::shared_ptr<PdfObject> GetParentAnnotationObj() override;

    NF_PDF_DYNAMIC_CAST(PdfMarkupAnnot);

protected:
    PdfMarkupAnnot(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind);
    PdfMarkupAnnot(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle);

private:
    std::wstring TextEntry(const char* key) const;
};

// The markup subtypes: nothing of their own but their kind.
#define NF_PDF_MARKUP_SUBTYPE(Class)                                                                                   \
    class Class : public PdfMarkupAnnot {                                                                              \
    public:                                                                                                            \
        NF_PDF_CREATING_CONSTRUCTOR(Class);                                                                            \
        NF_PDF_WRAPPING_CONSTRUCTOR(Class);                                                                            \
        NF_PDF_DYNAMIC_CAST(Class);                                                                                    \
    }

NF_PDF_MARKUP_SUBTYPE(PdfTextAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfFreeTextAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfLineAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfSquareAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfCircleAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfPolygonAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfPolyLineAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfHighlightAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfUnderlineAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfSquigglyAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfStrikeOutAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfStampAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfCaretAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfInkAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfFileAttachmentAnnot);
NF_PDF_MARKUP_SUBTYPE(PdfSoundAnnot);

#undef NF_PDF_MARKUP_SUBTYPE

// The factory's annotation: the class the Subtype names (compared exactly,
// after name decoding), else a PdfAnnot.
PdfItemSmartPtr MakeAnnotOfSubtype(const std::shared_ptr<NativeDocument>& nativeDocument, void* handle);

} // namespace NorvaFramework::Pdf::Plumbing
