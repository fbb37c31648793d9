/*
 * Reads and writes the entries of a PDF catalog's viewer-preferences dictionary, which the
 * constructor looks up once and then holds. The scalar getters resolve an entry through Entry and
 * turn a missing or differently typed one into a default. Their setters go through WritableEntry,
 * which makes an absent entry of the wanted kind, and then mark the document dirty. Name-valued
 * entries are mapped to enumerations by their position in the name tables, and macros build the
 * typed property pairs on these helpers. The print page range is also kept as an object once read,
 * so its setter renews both the array and the kept range.
 */
#include "pdf/document/viewer_preferences.h"

#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "foundation/tracer.h"
#include "pdf/document/document_dictionaries.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_boolean.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_pages.h"

#include <boost/format.hpp>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace NorvaFramework::Pdf {

using NorvaFramework::Plumbing::NativeDocument;
using Plumbing::PdfArray;
using Plumbing::PdfBoolean;
using Plumbing::PdfDictionary;
using Plumbing::PdfItem;
using Plumbing::PdfItemSmartPtr;
using Plumbing::PdfName;
using Plumbing::PdfNumber;
using Plumbing::PdfObjectType;

namespace {

// The names of an enumeration's values, in value order.
constexpr const wchar_t* kPageModes[] = {L"UseNone", L"UseOutlines", L"UseThumbs", L"UseOC", L"UseAttachments"};
// A name's index is the number of its enumerator: R2L stands at 1 because ReadingDirection::R2L is
// 1. Reordering a table without its enumeration would change what is read and written.
constexpr const wchar_t* kDirections[] = {L"L2R", L"R2L"};
// CropBox must stay first, since index 0 is what a missing or unknown name reads as.
constexpr const wchar_t* kPageBoxes[] = {L"CropBox", L"MediaBox", L"BleedBox", L"TrimBox", L"ArtBox"};
// The PrintScaling setter passes 1 as its fallback, so a value of 7 is written as "None", while an
// unknown name in the file still reads as AppDefault.
constexpr const wchar_t* kScalings[] = {L"AppDefault", L"None"};
constexpr const wchar_t* kDuplexes[] = {L"Simplex", L"DuplexFlipShortEdge", L"DuplexFlipLongEdge"};

// The value whose name is the text (compared whole, case-sensitive), or 0.
template <std::size_t N>
int32_t ValueOf(const wchar_t* const (&names)[N], const std::wstring& text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            return static_cast<int32_t>(i);
        }
    }
    // Also reached with the empty text that GetNameValue gives for a missing entry, so the first
    // name of each table is the default.
    return 0;
}

// The name of a value; a value out of range is the first name, except where
// the caller gives another.
template <std::size_t N>
const wchar_t* NameOf(const wchar_t* const (&names)[N], int32_t value, int32_t otherwise = 0)
{
    // With kDirections (N is 2), 1 gives "R2L", while 2 and -1 give names[otherwise]. The fallback
    // index is not checked, so it must lie within the table.
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : names[otherwise];
}

// Takes the scoped enumerations, which do not convert to int32_t by themselves. The inner call
// passes an int32_t, for which the overload above is the more specialised one, so this does not
// call itself.
template <class E, std::size_t N>
const wchar_t* NameOf(const wchar_t* const (&names)[N], E value, int32_t otherwise = 0)
{
    return NameOf(names, static_cast<int32_t>(value), otherwise);
}

const wchar_t* TrueFalse(bool value)
{
    return value ? L"true" : L"false";
}

// Limits the setter only; the getter returns whatever number the file holds.
constexpr int32_t kMostCopies = 5;

} // namespace

ViewerPreferences::ViewerPreferences(std::shared_ptr<NativeDocument> nativeDocument)
    : m_nativeDocument(std::move(nativeDocument))
{
    // The catalog is not kept, only the dictionary found in it. If the catalog's entry is later
    // replaced, this object still works on the old dictionary; Catalog::GetViewerPreferences
    // compares handles to notice that.
    std::shared_ptr<PdfDictionary> catalog = GetCatalogDictionary();
    if (catalog) {
        // The entry may be an indirect reference, so it is resolved before the cast. Anything that
        // is no dictionary leaves m_dictionary empty.
        m_dictionary = PdfDictionary::DynamicCast(
            PdfItem::GetIndirectionItem(catalog->GetDictionaryValue(std::string("ViewerPreferences"))));
    }
}

ViewerPreferences::~ViewerPreferences() = default;

std::shared_ptr<PdfDictionary> ViewerPreferences::GetCatalogDictionary()
{
    TraceScope scope(L"ViewerPreferences::GetCatalogDictionary()");
    return CatalogDictionaryOf(m_nativeDocument);
}

// The setters call this after their write, so one that returns early or raises does not reach it.
void ViewerPreferences::SetDirty()
{
    MarkEngineDocumentDirty(m_nativeDocument);
}

PdfItemSmartPtr ViewerPreferences::Entry(const std::wstring& key)
{
    // Without a dictionary each key reads as absent, so GetBoolean and GetNameValue need no check
    // of their own.
    return m_dictionary ? PdfItem::GetIndirectionItem(m_dictionary->GetDictionaryValue(key)) : nullptr;
}

PdfItemSmartPtr ViewerPreferences::WritableEntry(const std::wstring& key, PdfObjectType kind)
{
    if (!m_dictionary) {
        return nullptr;
    }
    // Only an absent key gets a new entry; one that is present is judged by its kind below and not
    // replaced.
    if (!m_dictionary->ContainsKey(key)) {
        m_dictionary->AddPdfType(key, kind);
    }
    PdfItemSmartPtr entry = Entry(key);
    // The kind is that of the resolved object, so a reference to a boolean passes as a boolean and
    // the caller then changes the referenced object. An entry that resolves to nothing is refused
    // as well.
    if (!entry || entry->GetPdfObjectType() != static_cast<uint32_t>(kind)) {
        // Another writer's entry is kept, and the caller told so.
        throw invalid_operation("PdfItemTypeInvalid");
    }
    return entry;
}

bool ViewerPreferences::GetBoolean(const std::wstring& key)
{
    auto value = PdfBoolean::DynamicCast(Entry(key));
    // A missing entry and one that is no boolean both read as false.
    return value && value->GetValue();
}

void ViewerPreferences::SetBoolean(const std::wstring& key, bool value)
{
    // An absent entry reads as false, so setting false adds nothing to the dictionary.
    // WritableEntry, with its kind check, is reached only when the value as read would change.
    if (GetBoolean(key) == value) {
        return;
    }
    // The result is empty when there is no dictionary; then nothing is written and the document is
    // not marked.
    if (auto entry = PdfBoolean::DynamicCast(WritableEntry(key, PdfObjectType::Boolean))) {
        entry->SetValue(value);
        SetDirty();
    }
}

std::wstring ViewerPreferences::GetNameValue(const std::wstring& key)
{
    auto name = PdfName::DynamicCast(Entry(key));
    // The empty text matches no table name, so ValueOf turns it into 0.
    return name ? name->GetValue() : std::wstring();
}

// Writes without comparing first. SetPageBox makes the comparison itself before calling this; the
// choice setters do not.
void ViewerPreferences::SetNameValue(const std::wstring& key, const std::wstring& name)
{
    if (auto entry = PdfName::DynamicCast(WritableEntry(key, PdfObjectType::Name))) {
        entry->SetValue(name);
        SetDirty();
    }
}

PageBox ViewerPreferences::GetPageBox(const std::wstring& key)
{
    return static_cast<PageBox>(ValueOf(kPageBoxes, GetNameValue(key)));
}

void ViewerPreferences::SetPageBox(const std::wstring& key, PageBox value)
{
    // A missing box reads as CropBox, so setting CropBox on it writes no entry.
    if (GetPageBox(key) == value) {
        return;
    }
    // A number outside the enumeration, such as 9, is written as "CropBox", the first name.
    SetNameValue(key, NameOf(kPageBoxes, value));
}

// Property forms the method names and Key is the entry's name in the file. They are separate
// arguments because they can differ, as in HideToolBar and "HideToolbar".
#define NF_VIEWER_SWITCH(Property, Key)                                                                                \
    bool ViewerPreferences::Get##Property()                                                                            \
    {                                                                                                                  \
        TraceScope scope(L"ViewerPreferences::Get" #Property "()");                                                    \
        return GetBoolean(Key);                                                                                        \
    }                                                                                                                  \
    void ViewerPreferences::Set##Property(bool value)                                                                  \
    {                                                                                                                  \
        TraceScope scope(L"ViewerPreferences::Set" #Property "()");                                                    \
        SetBoolean(Key, value);                                                                                        \
    }
// PDF names are case-sensitive, so the keys must keep their exact spelling, such as the small b in
// "HideToolbar"; a key that follows the method's name would miss the existing entry.
NF_VIEWER_SWITCH(DisplayDocumentTitle, L"DisplayDocTitle")
NF_VIEWER_SWITCH(CenterWindow, L"CenterWindow")
NF_VIEWER_SWITCH(FitWindow, L"FitWindow")
NF_VIEWER_SWITCH(HideToolBar, L"HideToolbar")
NF_VIEWER_SWITCH(HideMenuBar, L"HideMenubar")
NF_VIEWER_SWITCH(HideWindowUI, L"HideWindowUI")
NF_VIEWER_SWITCH(PickTrayByPdfSize, L"PickTrayByPDFSize")
#undef NF_VIEWER_SWITCH

#define NF_VIEWER_PAGE_BOX(Property)                                                                                   \
    PageBox ViewerPreferences::Get##Property()                                                                         \
    {                                                                                                                  \
        TraceScope scope(L"ViewerPreferences::Get" #Property "()");                                                    \
        return GetPageBox(L"" #Property);                                                                              \
    }                                                                                                                  \
    void ViewerPreferences::Set##Property(PageBox value)                                                               \
    {                                                                                                                  \
        TraceScope scope(L"ViewerPreferences::Set" #Property "()");                                                    \
        SetPageBox(L"" #Property, value);                                                                              \
    }
NF_VIEWER_PAGE_BOX(ViewArea)
NF_VIEWER_PAGE_BOX(ViewClip)
NF_VIEWER_PAGE_BOX(PrintArea)
NF_VIEWER_PAGE_BOX(PrintClip)
#undef NF_VIEWER_PAGE_BOX

// The four choices write on every call, also an unchanged one.
#define NF_VIEWER_CHOICE(Type, Property, Key, Names, Otherwise)                                                        \
    Type ViewerPreferences::Get##Property()                                                                            \
    {                                                                                                                  \
        TraceScope scope(L"ViewerPreferences::Get" #Property "()");                                                    \
        return static_cast<Type>(ValueOf(Names, GetNameValue(Key)));                                                   \
    }                                                                                                                  \
    void ViewerPreferences::Set##Property(Type value)                                                                  \
    {                                                                                                                  \
        TraceScope scope(L"ViewerPreferences::Set" #Property "()");                                                    \
        SetNameValue(Key, NameOf(Names, value, Otherwise));                                                            \
    }
NF_VIEWER_CHOICE(NonFullScreenPageMode, NonFullScreenPageMode, L"NonFullScreenPageMode", kPageModes, 0)
NF_VIEWER_CHOICE(ReadingDirection, ReadingDirection, L"Direction", kDirections, 0)
NF_VIEWER_CHOICE(Duplex, Duplex, L"Duplex", kDuplexes, 0)
// Any value but AppDefault asks for no scaling.
NF_VIEWER_CHOICE(PrintScaling, PrintScaling, L"PrintScaling", kScalings, 1)
#undef NF_VIEWER_CHOICE

int32_t ViewerPreferences::GetNumberOfCopies()
{
    TraceScope scope(L"ViewerPreferences::GetNumberOfCopies()");
    auto number = PdfNumber::DynamicCast(Entry(L"NumCopies"));
    // One copy is the default for a missing entry or one that is no number. A stored 12 is
    // returned as 12, although the setter would refuse it.
    return number ? number->GetTruncatedValue() : 1;
}

void ViewerPreferences::SetNumberOfCopies(int32_t value)
{
    TraceScope scope(L"ViewerPreferences::SetNumberOfCopies()");
    // Checked before anything else, so a value out of range raises even when there is no
    // dictionary to write to.
    if (value < 1 || value > kMostCopies) {
        throw std::out_of_range("InvalidParameter");
    }
    // Setting 1 where there is no entry changes nothing, because the getter already reads 1.
    if (GetNumberOfCopies() == value) {
        return;
    }
    if (auto entry = PdfNumber::DynamicCast(WritableEntry(L"NumCopies", PdfObjectType::Number))) {
        entry->SetValue(value);
        SetDirty();
    }
}

int32_t ViewerPreferences::PageCount()
{
    std::shared_ptr<PdfDictionary> catalog = GetCatalogDictionary();
    static const std::wstring hint = L"Pages";
    auto pages = catalog ? Plumbing::PdfPages::DynamicCast(PdfItem::GetIndirectionItem(
                               catalog->GetDictionaryValue(std::string("Pages"), hint), hint))
                         : nullptr;
    // No catalog or no page tree counts as 0 pages. The cast selects GetPageCount as the pages
    // collection interface declares it.
    const int32_t count = pages ? static_cast<NorvaFramework::Plumbing::IPagesCollection&>(*pages).GetPageCount() : 0;
    // GetPrintPageRange turns the result into an unsigned vector size, where a count of -1 from a
    // damaged file would become enormous. The upper bound limits that allocation too.
    return std::clamp(count, 0, PageRunSet::MostDocumentPages);
}

std::shared_ptr<PageRange> ViewerPreferences::GetPrintPageRange()
{
    TraceScope scope(L"ViewerPreferences::GetPrintPageRange()");
    // An empty result is not remembered, so an entry that is no array is looked at again on each
    // call.
    if (!m_printPageRange) {
        // The key is tested apart from the cast to tell an absent entry, which means all pages,
        // from one of another kind, which gives no range.
        if (m_dictionary && m_dictionary->ContainsKey(std::string("PrintPageRange"))) {
            if (auto array = PdfArray::DynamicCast(Entry(L"PrintPageRange"))) {
                m_printPageRange = std::make_shared<PageRange>(PageRange::PagesFromPdfArray(array));
            }
        } else {
            // Page numbers start at 1, so a document of 3 pages gives 1, 2, 3. The list is kept as
            // made and does not follow pages added or removed later.
            PagesArray pages(static_cast<std::size_t>(PageCount()));
            for (std::size_t i = 0; i < pages.size(); ++i) {
                pages[i] = static_cast<int32_t>(i + 1);
            }
            m_printPageRange = std::make_shared<PageRange>(pages);
        }
        if (m_printPageRange) {
            RefreshMemorySize();
        }
    }
    return m_printPageRange;
}

void ViewerPreferences::SetPrintPageRange(std::shared_ptr<PageRange> range)
{
    TraceScope scope(L"ViewerPreferences::SetPrintPageRange()");
    // Comes before the dictionary check, so an empty range raises even on an object that could not
    // store it.
    if (!range) {
        throw std::invalid_argument("ArgumentNull");
    }
    if (!m_dictionary) {
        return;
    }
    // Checked before the array is built, so an entry of another kind stays untouched.
    if (m_dictionary->ContainsKey(std::string("PrintPageRange")) && !PdfArray::DynamicCast(Entry(L"PrintPageRange"))) {
        throw invalid_operation("PdfItemTypeInvalid");
    }
    // The pages as the document has them: an open run ("5-"), "odd" and
    // "even" end at its last page, and pages past it are left out.
    const PagesArray pages = range->ToArray(PageCount());
    auto array = std::make_shared<PdfArray>(m_nativeDocument);
    auto addPage = [&](int32_t page) {
        auto number = std::make_shared<PdfNumber>(m_nativeDocument);
        number->SetValue(page);
        array->Add(number);
    };
    // Each pass takes the longest run of consecutive pages from the current position and writes
    // its first and last page. Pages 1, 2, 3, 5 become the array 1, 3, 5, 5: a single page appears
    // twice, so the array's length stays even. The order is kept, so 3, 2 gives 3, 3, 2, 2. No
    // pages give an empty array.
    for (auto run = pages.begin(); run != pages.end();) {
        auto last = run;
        // The end test has to come first, since the second condition reads the element after last.
        while (std::next(last) != pages.end() && *std::next(last) == *last + 1) {
            ++last;
        }
        addPage(*run);
        addPage(*last);
        run = std::next(last);
    }
    m_dictionary->Add(L"PrintPageRange", array);
    // Built from the resolved pages and not from the caller's object. In a document of 8 pages,
    // "5-" is kept as 5, 6, 7, 8, matching the pair 5, 8 just written, and later changes to the
    // caller's range do not show here.
    m_printPageRange = std::make_shared<PageRange>(pages);
    RefreshMemorySize();
    SetDirty();
}

// Reads through the getters, so missing entries appear with their defaults, for example Duplex as
// "Simplex". The element names follow the properties and not the PDF keys, and the print page
// range is not written.
void ViewerPreferences::Emit(Interop::IXmlWriter& writer)
{
    TraceScope scope(L"ViewerPreferences::Emit()");
    writer.WriteStartElement(L"ViewerPreferences");
    writer.WriteNamedValue(L"CenterWindow", TrueFalse(GetCenterWindow()));
    writer.WriteNamedValue(L"DisplayDocumentTitle", TrueFalse(GetDisplayDocumentTitle()));
    writer.WriteNamedValue(L"Duplex", NameOf(kDuplexes, GetDuplex()));
    writer.WriteNamedValue(L"FitWindow", TrueFalse(GetFitWindow()));
    writer.WriteNamedValue(L"HideMenuBar", TrueFalse(GetHideMenuBar()));
    writer.WriteNamedValue(L"HideToolBar", TrueFalse(GetHideToolBar()));
    writer.WriteNamedValue(L"HideWindowUI", TrueFalse(GetHideWindowUI()));
    writer.WriteNamedValue(L"NonFullScreenPageMode", NameOf(kPageModes, GetNonFullScreenPageMode()));
    // The formatted string is a temporary that lives until the end of this statement, so its
    // pointer is valid only during the call.
    writer.WriteNamedValue(L"NumberOfCopies", (boost::wformat(L"%1%") % GetNumberOfCopies()).str().c_str());
    writer.WriteNamedValue(L"PickTrayByPdfSize", TrueFalse(GetPickTrayByPdfSize()));
    writer.WriteNamedValue(L"PrintArea", NameOf(kPageBoxes, GetPrintArea()));
    writer.WriteNamedValue(L"PrintClip", NameOf(kPageBoxes, GetPrintClip()));
    writer.WriteNamedValue(L"PrintScaling", NameOf(kScalings, GetPrintScaling()));
    writer.WriteNamedValue(L"ReadingDirection", NameOf(kDirections, GetReadingDirection()));
    writer.WriteNamedValue(L"ViewArea", NameOf(kPageBoxes, GetViewArea()));
    writer.WriteNamedValue(L"ViewClip", NameOf(kPageBoxes, GetViewClip()));
    writer.WriteEndElement();
}

// The kept page range is part of the sum, which is why both places that set m_printPageRange call
// RefreshMemorySize afterwards.
uint32_t ViewerPreferences::CalcMemorySize()
{
    return SizeWithHeld(64, m_printPageRange, m_nativeDocument, m_dictionary);
}

} // namespace NorvaFramework::Pdf
