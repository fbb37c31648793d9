#include "pdf/objects/pdf_annot.h"

#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfwerk/pdfwerk_annotations.h"
#include "interop/norva_rect.h"
#include "pdf/objects/pdf_action.h"
#include "pdf/objects/pdf_item_pool.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/pdf_text_codecs.h"

#include <map>

namespace NorvaFramework::Pdf::Plumbing {

namespace {

// The typed annotation of a wrapped item, none when the document gives no
// object database or the item is no dictionary.
std::unique_ptr<Pdfwerk_Annotations::CPdfAnnot> TypedAnnotation(const std::shared_ptr<NativeDocument>& document,
                                                                 void* handle)
{
    PdfObjectDBHandle database = nullptr;
    if (PdfDocumentGetObjectDB(NativeDocument::GetHandle(document), &database) != EngineStatusCode::Success) {
        database = nullptr;
    }
    int32_t type = 0;
    const bool dictionary = PdfObjectGetType(handle, &type) == EngineStatusCode::Success &&
                            type == static_cast<int32_t>(PdfObjectType::Dictionary);
    return Pdfwerk_Annotations::CPdfAnnot::CreateTypedAnnotation(database, dictionary ? handle : nullptr);
}

} // namespace

PdfAnnot::PdfAnnot(std::shared_ptr<NorvaFramework::Plumbing::Document> document)
    : PdfAnnot(std::move(document), PdfObjectType::Annot)
{
}

PdfAnnot::PdfAnnot(std::shared_ptr<NativeDocument> nativeDocument, void* handle)
    : PdfAnnot(std::move(nativeDocument), PdfObjectType::Annot, handle)
{
}

PdfAnnot::PdfAnnot(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind)
    : PdfDictionary(std::move(document), kind)
{
}

PdfAnnot::PdfAnnot(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle)
    : PdfDictionary(std::move(nativeDocument), kind, handle),
      m_annot(TypedAnnotation(GetNativeDocument(), m_handle))
{
}

PdfAnnot::~PdfAnnot() = default;

bool PdfAnnot::TypedEntry(const char* key, PdfObjectType type, CPdfItem& entry) const
{
    // The typed annotation holds engine handles of the document: after a
    // close it is not asked.
    RequireOpen();
    return m_annot && m_annot->GetEntry(key, static_cast<int32_t>(type), entry);
}

std::wstring PdfAnnot::TypedText(const char* key) const
{
    CPdfItem entry;
    return TypedEntry(key, PdfObjectType::String, entry) ? DecodePdfTextString(entry.bytes) : std::wstring();
}

std::wstring PdfAnnot::GetSubtype() const
{
    CPdfItem entry;
    return TypedEntry("Subtype", PdfObjectType::Name, entry) ? DecodePdfName(entry.bytes) : std::wstring();
}

Interop::RectangleF PdfAnnot::GetRect() const
{
    CNorvaRect rect(0, 0, 0, 0);
    CPdfItem entry;
    if (TypedEntry("Rect", PdfObjectType::Array, entry) && PdfItemToRect(entry, rect) != 0) {
        rect = CNorvaRect(0, 0, 0, 0);
    }
    return Interop::RectangleF(rect.left, rect.top, rect.right, rect.bottom);
}

std::wstring PdfAnnot::GetModified() const
{
    return TypedText("M");
}

std::wstring PdfAnnot::GetContents() const
{
    return TypedText("Contents");
}

std::shared_ptr<PdfObject> PdfAnnot::GetParentAnnotationObj()
{
    return nullptr;
}

std::shared_ptr<PdfObject> PdfAnnot::EntryObject(const char* key) const
{
    return GetIndirectionObject(GetDictionaryValue(std::string(key)));
}

NF_PDF_DEFINE_CONSTRUCTORS(PdfLink, PdfAnnot, Link)

std::shared_ptr<PdfAction> PdfLink::GetA()
{
    if (!m_action) {
        if (PdfItemSmartPtr value = GetDictionaryValue(std::string("A"), L"Action")) {
            m_action = PdfAction::DynamicCast(GetIndirectionItem(std::move(value), L"Action"));
            RefreshSize();
        }
    }
    return m_action;
}

PdfItemSmartPtr GetDestEntry(const PdfDictionary& dictionary)
{
    return PdfItem::GetIndirectionItem(dictionary.GetDictionaryValue(std::string("Dest")));
}

PdfItemSmartPtr PdfLink::GetDest() const
{
    return GetDestEntry(*this);
}

uint32_t PdfLink::CalcMemorySize()
{
    return BaseMemorySize() + 24 + (m_action ? m_action->GetMemorySize() : 0);
}

NF_PDF_DEFINE_CONSTRUCTORS(PdfPopupAnnot, PdfAnnot, Popup)

std::shared_ptr<PdfObject> PdfPopupAnnot::GetParentAnnotationObj()
{
    return EntryObject("Parent");
}

NF_PDF_DEFINE_CONSTRUCTORS(PdfMarkupAnnot, PdfMarkupAnnot, Markup)

PdfMarkupAnnot::PdfMarkupAnnot(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind)
    : PdfAnnot(std::move(document), kind)
{
}

PdfMarkupAnnot::PdfMarkupAnnot(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle)
    : PdfAnnot(std::move(nativeDocument), kind, handle)
{
}

std::wstring PdfMarkupAnnot::TextEntry(const char* key) const
{
    return TextStringEntry(Resolved(key));
}

std::wstring PdfMarkupAnnot::GetT() const
{
    return TextEntry("T");
}

std::wstring PdfMarkupAnnot::GetRC() const
{
    return TextEntry("RC");
}

std::wstring PdfMarkupAnnot::GetCreationDate() const
{
    return TextEntry("CreationDate");
}

std::wstring PdfMarkupAnnot::GetSubj() const
{
    return TextEntry("Subj");
}

std::shared_ptr<PdfObject> PdfMarkupAnnot::GetParentAnnotationObj()
{
    return EntryObject("IRT");
}

NF_PDF_DEFINE_CONSTRUCTORS(PdfTextAnnot, PdfMarkupAnnot, Text)
NF_PDF_DEFINE_CONSTRUCTORS(PdfFreeTextAnnot, PdfMarkupAnnot, FreeText)
NF_PDF_DEFINE_CONSTRUCTORS(PdfLineAnnot, PdfMarkupAnnot, Line)
NF_PDF_DEFINE_CONSTRUCTORS(PdfSquareAnnot, PdfMarkupAnnot, Square)
NF_PDF_DEFINE_CONSTRUCTORS(PdfCircleAnnot, PdfMarkupAnnot, Circle)
NF_PDF_DEFINE_CONSTRUCTORS(PdfPolygonAnnot, PdfMarkupAnnot, Polygon)
NF_PDF_DEFINE_CONSTRUCTORS(PdfPolyLineAnnot, PdfMarkupAnnot, PolyLine)
NF_PDF_DEFINE_CONSTRUCTORS(PdfHighlightAnnot, PdfMarkupAnnot, Highlight)
NF_PDF_DEFINE_CONSTRUCTORS(PdfUnderlineAnnot, PdfMarkupAnnot, Underline)
NF_PDF_DEFINE_CONSTRUCTORS(PdfSquigglyAnnot, PdfMarkupAnnot, Squiggly)
NF_PDF_DEFINE_CONSTRUCTORS(PdfStrikeOutAnnot, PdfMarkupAnnot, StrikeOut)
NF_PDF_DEFINE_CONSTRUCTORS(PdfStampAnnot, PdfMarkupAnnot, Stamp)
NF_PDF_DEFINE_CONSTRUCTORS(PdfCaretAnnot, PdfMarkupAnnot, Caret)
NF_PDF_DEFINE_CONSTRUCTORS(PdfInkAnnot, PdfMarkupAnnot, Ink)
NF_PDF_DEFINE_CONSTRUCTORS(PdfFileAttachmentAnnot, PdfMarkupAnnot, FileAttachment)
NF_PDF_DEFINE_CONSTRUCTORS(PdfSoundAnnot, PdfMarkupAnnot, Sound)

namespace {

using AnnotMaker = PdfItemSmartPtr (*)(const std::shared_ptr<NativeDocument>&, void*);

template <class T>
PdfItemSmartPtr MakeAnnot(const std::shared_ptr<NativeDocument>& document, void* handle)
{
    return MakePooled<T>(document, handle);
}

const std::map<std::wstring, AnnotMaker>& Subtypes()
{
    static const std::map<std::wstring, AnnotMaker> subtypes{
        {DecodePdfName("Link"), &MakeAnnot<PdfLink>},
        {DecodePdfName("Popup"), &MakeAnnot<PdfPopupAnnot>},
        {DecodePdfName("Text"), &MakeAnnot<PdfTextAnnot>},
        {DecodePdfName("FreeText"), &MakeAnnot<PdfFreeTextAnnot>},
        {DecodePdfName("Line"), &MakeAnnot<PdfLineAnnot>},
        {DecodePdfName("Square"), &MakeAnnot<PdfSquareAnnot>},
        {DecodePdfName("Circle"), &MakeAnnot<PdfCircleAnnot>},
        {DecodePdfName("Polygon"), &MakeAnnot<PdfPolygonAnnot>},
        {DecodePdfName("PolyLine"), &MakeAnnot<PdfPolyLineAnnot>},
        {DecodePdfName("Highlight"), &MakeAnnot<PdfHighlightAnnot>},
        {DecodePdfName("Underline"), &MakeAnnot<PdfUnderlineAnnot>},
        {DecodePdfName("Squiggly"), &MakeAnnot<PdfSquigglyAnnot>},
        {DecodePdfName("StrikeOut"), &MakeAnnot<PdfStrikeOutAnnot>},
        {DecodePdfName("Stamp"), &MakeAnnot<PdfStampAnnot>},
        {DecodePdfName("Caret"), &MakeAnnot<PdfCaretAnnot>},
        {DecodePdfName("Ink"), &MakeAnnot<PdfInkAnnot>},
        {DecodePdfName("FileAttachment"), &MakeAnnot<PdfFileAttachmentAnnot>},
        {DecodePdfName("Sound"), &MakeAnnot<PdfSoundAnnot>},
    };
    return subtypes;
}

} // namespace

PdfItemSmartPtr MakeAnnotOfSubtype(const std::shared_ptr<NativeDocument>& nativeDocument, void* handle)
{
    // The provisional wrapper is the result unless its Subtype names a
    // subclass; only then is a second typed annotation made.
    auto annot = MakePooled<PdfAnnot>(nativeDocument, handle);
    const auto& subtypes = Subtypes();
    auto row = subtypes.find(annot->GetSubtype());
    return row != subtypes.end() ? row->second(nativeDocument, handle) : annot;
}

} // namespace NorvaFramework::Pdf::Plumbing
