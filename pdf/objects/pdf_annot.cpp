/*
 * Wraps annotation dictionaries and picks the class of each from its Subtype. MakeAnnotOfSubtype
 * first makes a plain PdfAnnot and reads the Subtype through it; if a table row matches, it makes
 * that class on the same handle and moves the finished reads across. The common entries come from
 * a typed annotation that is made on first use and kept, while the extra entries of links, pop-ups
 * and markup annotations are looked up in the dictionary itself. The cached Subtype holds only
 * while the edit count of PDF items stays the same.
 */
#include "pdf/objects/pdf_annot.h"

#include "engines/pdfvault/pdfvault.h"
#include "engines/pdfwerk/pdfwerk_annotations.h"
#include "interop/norva_rect.h"
#include "pdf/objects/pdf_action.h"
#include "pdf/objects/pdf_item_pool.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/pdf_text_codecs.h"

#include <algorithm>
#include <string_view>

namespace NorvaFramework::Pdf::Plumbing {

namespace {

// The typed annotation of a wrapped item, none when the document gives no
// object database or the item is no dictionary.
std::unique_ptr<Pdfwerk_Annotations::CPdfAnnot> TypedAnnotation(const std::shared_ptr<NativeDocument>& document,
                                                                void* handle)
{
    PdfObjectDBHandle database = nullptr;
    if (PdfDocumentGetObjectDB(NativeDocument::GetHandle(document), &database) != EngineStatusCode::Success) {
        // A failed call gives no promise about what it left in the variable, so it is put back to
        // null.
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
    : PdfDictionary(std::move(nativeDocument), kind, handle)
{
}

// Defaulted here and not in the header, because the unique_ptr member needs the complete CPdfAnnot
// to delete it and the header only declares that class.
PdfAnnot::~PdfAnnot() = default;

bool PdfAnnot::TypedEntry(const char* key, PdfObjectType type, CPdfItem& entry) const
{
    // The typed annotation holds engine handles of the document: after a
    // close it is not asked.
    RequireOpen();
    // The flag is set even when no typed annotation comes back, so a failed attempt is not
    // repeated on each read. With a null handle it stays unset, and the entry reads as absent.
    if (!m_annotMade && m_handle != nullptr) {
        m_annot = TypedAnnotation(GetNativeDocument(), m_handle);
        m_annotMade = true;
    }
    return m_annot && m_annot->GetEntry(key, static_cast<int32_t>(type), entry);
}

std::wstring PdfAnnot::TypedText(const char* key) const
{
    CPdfItem entry;
    return TypedEntry(key, PdfObjectType::String, entry) ? DecodePdfTextString(entry.bytes) : std::wstring();
}

const std::string* PdfAnnot::SubtypeBytes() const
{
    RequireOpen();
    // The count is taken before the read. Should an edit happen meanwhile, the stamp is already
    // old and the next call reads again.
    const uint64_t edits = PdfItemEditCount();
    if (!m_subtypeRead || m_subtypeEdits != edits) {
        CPdfItem entry;
        // Cleared first and set last, so that if the read throws, the cache counts as unread.
        m_subtypeRead = false;
        m_subtypeFound = TypedEntry("Subtype", PdfObjectType::Name, entry);
        m_subtype = std::move(entry.bytes);
        m_subtypeEdits = edits;
        m_subtypeRead = true;
    }
    // The pointer leads into this wrapper's own member: it is good only until the next refresh, a
    // move by TakeReadsOf or the end of the wrapper. Null means no Subtype name, which differs
    // from an empty one.
    return m_subtypeFound ? &m_subtype : nullptr;
}

// Spares the subclass wrapper a second read from the engine. Both wrappers must stand for the same
// handle, as the typed annotation was made from it. The edit stamp moves along with the bytes, so
// a later edit still forces a new read.
void PdfAnnot::TakeReadsOf(PdfAnnot& other)
{
    m_annot = std::move(other.m_annot);
    m_annotMade = other.m_annotMade;
    m_subtypeRead = other.m_subtypeRead;
    m_subtypeFound = other.m_subtypeFound;
    m_subtypeEdits = other.m_subtypeEdits;
    m_subtype = std::move(other.m_subtype);
    // With its flags cleared, the other wrapper makes its reads afresh if it is used again,
    // instead of answering from moved-out members.
    other.m_annotMade = false;
    other.m_subtypeRead = false;
}

std::wstring PdfAnnot::GetSubtype() const
{
    const std::string* bytes = SubtypeBytes();
    return bytes != nullptr ? DecodePdfName(*bytes) : std::wstring();
}

Interop::RectangleF PdfAnnot::GetRect() const
{
    CNorvaRect rect(0, 0, 0, 0);
    CPdfItem entry;
    // A nonzero result from PdfItemToRect counts as failure. The rectangle is then set back to
    // zeros so that no half-read edges get out; a missing entry gives the same zeros.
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
            // CalcMemorySize adds the size of the kept action, so the link's size has to be worked
            // out again after the lookup.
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

// The class stands as its own base here, so the public constructors delegate to the protected ones
// below with the kind Markup. The subtype classes reach those same constructors with their own
// kinds.
NF_PDF_DEFINE_CONSTRUCTORS(PdfMarkupAnnot, PdfMarkupAnnot, Markup)

PdfMarkupAnnot::PdfMarkupAnnot(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind)
    : PdfAnnot(std::move(document), kind)
{
}

PdfMarkupAnnot::PdfMarkupAnnot(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle)
    : PdfAnnot(std::move(nativeDocument), kind, handle)
{
}

// Unlike TypedText, this looks the entry up in the dictionary and resolves it, without going
// through the typed annotation.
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

using AnnotMaker = std::shared_ptr<PdfAnnot> (*)(const std::shared_ptr<NativeDocument>&, void*);

// Gives each class a function of one common signature, so that the table can hold plain function
// pointers.
template <class T>
std::shared_ptr<PdfAnnot> MakeAnnot(const std::shared_ptr<NativeDocument>& document, void* handle)
{
    return MakePooled<T>(document, handle);
}

struct SubtypeRow {
    std::string_view name;
    AnnotMaker maker;
};

// MakerOf compares whole names, so Text does not catch FreeText and the order of the rows does not
// change the result. A new subtype class needs a row here, or its annotations come out as plain
// PdfAnnot.
constexpr SubtypeRow kSubtypes[] = {
    {"Link", &MakeAnnot<PdfLink>},
    {"Popup", &MakeAnnot<PdfPopupAnnot>},
    {"Text", &MakeAnnot<PdfTextAnnot>},
    {"FreeText", &MakeAnnot<PdfFreeTextAnnot>},
    {"Line", &MakeAnnot<PdfLineAnnot>},
    {"Square", &MakeAnnot<PdfSquareAnnot>},
    {"Circle", &MakeAnnot<PdfCircleAnnot>},
    {"Polygon", &MakeAnnot<PdfPolygonAnnot>},
    {"PolyLine", &MakeAnnot<PdfPolyLineAnnot>},
    {"Highlight", &MakeAnnot<PdfHighlightAnnot>},
    {"Underline", &MakeAnnot<PdfUnderlineAnnot>},
    {"Squiggly", &MakeAnnot<PdfSquigglyAnnot>},
    {"StrikeOut", &MakeAnnot<PdfStrikeOutAnnot>},
    {"Stamp", &MakeAnnot<PdfStampAnnot>},
    {"Caret", &MakeAnnot<PdfCaretAnnot>},
    {"Ink", &MakeAnnot<PdfInkAnnot>},
    {"FileAttachment", &MakeAnnot<PdfFileAttachmentAnnot>},
    {"Sound", &MakeAnnot<PdfSoundAnnot>},
};

// The class of a Subtype name's bytes, compared after name decoding: bytes
// without escapes are their own decoded text.
AnnotMaker MakerOf(const std::string& bytes)
{
    // A '#' starts an escape in a PDF name. Link is compared as it stands, while L#69nk is decoded
    // first and then matches the same row. Where char is signed, the test for c > 0 also sends
    // bytes above 127 to the decoder.
    const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0 && c != '#'; });
    const std::wstring decoded = plain ? std::wstring() : DecodePdfName(bytes);
    for (const SubtypeRow& row : kSubtypes) {
        // The form of equal with four iterators compares lengths too, so a longer name with the
        // same beginning does not match.
        if (plain ? bytes == row.name
                  : std::equal(decoded.begin(), decoded.end(), row.name.begin(), row.name.end(),
                               [](wchar_t w, char c) { return w == static_cast<unsigned char>(c); })) {
            return row.maker;
        }
    }
    return nullptr;
}

} // namespace

PdfItemSmartPtr MakeAnnotOfSubtype(const std::shared_ptr<NativeDocument>& nativeDocument, void* handle)
{
    // The provisional wrapper is the result unless its Subtype names a
    // subclass, which then takes over what it has read.
    auto annot = MakePooled<PdfAnnot>(nativeDocument, handle);
    const std::string* subtype = annot->SubtypeBytes();
    const AnnotMaker maker = subtype != nullptr ? MakerOf(*subtype) : nullptr;
    if (maker == nullptr) {
        return annot;
    }
    std::shared_ptr<PdfAnnot> typed = maker(nativeDocument, handle);
    // The bytes that subtype points to are moved away here, so it must not be read after this
    // call. The maker has been chosen by then.
    typed->TakeReadsOf(*annot);
    return typed;
}

} // namespace NorvaFramework::Pdf::Plumbing
