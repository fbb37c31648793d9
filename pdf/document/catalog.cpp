/*
 * Reads and edits the root dictionary of an open PDF document. The constructor resolves the root,
 * and most lookups then go through Entry, which follows references and casts to the wrapper asked
 * for. Larger parts such as pages, outlines and the open action are fetched on first use and kept,
 * and the reported size is refreshed when that set changes. Edits of the dictionary change the
 * entry first and mark the document dirty afterwards. The document may be closed while the catalog
 * still exists, so methods that need the engine handle check for that first.
 */
#include "pdf/document/catalog.h"

#include "engines/pdfvault/pdfvault.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/tracer.h"
#include "pdf/document/optional_content_properties.h"
#include "pdf/document/pdf_document.h"
#include "pdf/document/viewer_preferences.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_boolean.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_outline.h"
#include "pdf/objects/pdf_pages.h"
#include "pdf/objects/pdf_string.h"

#include <cwctype>
#include <sstream>
#include <stdexcept>

namespace NorvaFramework::Pdf {

using NorvaFramework::Plumbing::NativeDocument;
using Plumbing::PdfDictionary;
using Plumbing::PdfItem;
using Plumbing::PdfItemSmartPtr;
using Plumbing::PdfObjectType;

namespace {

// The position is the value of PageLayout, by a plain cast in both directions, so reordering the
// names changes what is read and written.
constexpr const wchar_t* kPageLayoutNames[] = {L"SinglePage",     L"OneColumn",   L"TwoColumnLeft",
                                               L"TwoColumnRight", L"TwoPageLeft", L"TwoPageRight"};
// Indexed by PageMode in the same way. The order is not that of the mode list used for saving
// pages: 3 is FullScreen here and UseAttachments there.
constexpr const wchar_t* kPageModeNames[] = {L"UseNone",    L"UseOutlines", L"UseThumbs",
                                             L"FullScreen", L"UseOC",       L"UseAttachments"};
// A value outside a table writes the table's first name.
constexpr Catalog::Choice kPageLayout{"PageLayout", kPageLayoutNames};
// Both tables are walked with the one Choice::kCount, so they must stay equally long.
constexpr Catalog::Choice kPageMode{"PageMode", kPageModeNames};

// True for a PDF null object only; a missing item, an empty pointer, gives false.
bool IsNullItem(const PdfItemSmartPtr& item)
{
    return item && item->GetPdfObjectType() == static_cast<uint32_t>(PdfObjectType::Null);
}

} // namespace

// Throws for a closed document or a failed engine call, but returns null when the root is not a
// dictionary. Callers have to expect that.
std::shared_ptr<PdfDictionary> ReadCatalogDictionary(const std::shared_ptr<NativeDocument>& nativeDocument,
                                                     const wchar_t* scopeText)
{
    TraceScope scope(L"%ls", scopeText);
    if (!NativeDocument::IsValidNativeDocument(nativeDocument)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    void* handle = NativeDocument::GetHandle(nativeDocument);
    PdfItemHandle root = nullptr;
    const EngineStatus status = PdfDocumentGetRoot(handle, &root);
    // A success without a root is a failure too, written with its status.
    if (status != EngineStatusCode::Success || root == nullptr) {
        throw framework_error(FormatEngineFailure("PdfDocumentGetRoot(%1%, %2%) == %3%", status, handle, root));
    }
    // The root can be a reference, so it is resolved before the cast.
    return PdfDictionary::DynamicCast(PdfItem::GetIndirectionItem(Plumbing::MakePdfItem(root, nativeDocument)));
}

Catalog::Catalog(std::shared_ptr<NativeDocument> nativeDocument)
    : ICatalog(1), m_nativeDocument(std::move(nativeDocument))
{
    TraceScope scope(L"Catalog::Catalog(document)");
    // Reads the member because the parameter has been moved from. A null result does not fail
    // construction: lookups then find nothing, and edits throw in RequireDictionary.
    m_catalogDictionary = ReadCatalogDictionary(m_nativeDocument, L"Info::GetCatalogDictionary()");
}

Catalog::~Catalog()
{
    TraceScope scope(L"Catalog::~Catalog()");
    // The wrappers go first and the document last, since they were made from it.
    m_viewerPreferences.reset();
    m_optionalContentProperties.reset();
    m_openAction.reset();
    m_pages.reset();
    m_outlines.reset();
    m_catalogDictionary.reset();
    m_nativeDocument.reset();
}

std::shared_ptr<Catalog> Catalog::Create(std::shared_ptr<PdfDocument> document)
{
    if (!document) {
        throw std::invalid_argument("ArgumentNull");
    }
    // Null when the document's catalog is of another class.
    return DynamicCast(document->GetCatalog());
}

std::shared_ptr<Catalog> Catalog::DynamicCast(std::shared_ptr<NorvaFramework::Plumbing::ICatalog> catalog)
{
    return std::dynamic_pointer_cast<Catalog>(std::move(catalog));
}

void Catalog::RequireOpen() const
{
    if (!NativeDocument::IsValidNativeDocument(m_nativeDocument)) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
}

// Guards edits, which cannot treat a missing dictionary as a missing entry the way Entry does.
void Catalog::RequireDictionary() const
{
    if (!m_catalogDictionary) {
        throw framework_error("Catalog object is broken");
    }
}

void Catalog::MarkDirty()
{
    RequireOpen();
    void* handle = NativeDocument::GetHandle(m_nativeDocument);
    CheckEngineStatus(PdfDocumentSetDirty(handle, 1), "PdfDocumentSetDirty(%1%, %2%) == %3%", handle, true);
}

// Null means no dictionary, no such key or a value of another kind; a caller that must tell these
// apart asks HasKey as well. The hint goes to both the lookup and the resolving, so that a
// referenced value is wrapped for it too.
template <class Wrapper>
std::shared_ptr<Wrapper> Catalog::Entry(const char* key, const std::wstring& typeHint) const
{
    if (!m_catalogDictionary) {
        return nullptr;
    }
    PdfItemSmartPtr value = m_catalogDictionary->GetDictionaryValue(std::string(key), typeHint);
    if (!value) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<Wrapper>(PdfItem::GetIndirectionItem(std::move(value), typeHint));
}

// Looks at the key alone, so an entry of an unexpected kind counts as present.
bool Catalog::HasKey(const char* key) const
{
    return m_catalogDictionary && m_catalogDictionary->ContainsKey(std::string(key));
}

// PDF treats a null value like an absent entry, so this removes it in effect. Callers must have
// run RequireDictionary, and they get the failure as a result so that they can mark the document
// before throwing.
bool Catalog::ReplaceByNull(const char* key)
{
    void* entry = nullptr;
    return PdfDictionaryCreateEntry(m_catalogDictionary->GetHandle(), static_cast<int32_t>(PdfObjectType::Null), key,
                                    &entry) == EngineStatusCode::Success;
}

int32_t Catalog::GetCurrentPage()
{
    TraceScope scope(L"Catalog::GetCurrentPage()");
    RequireOpen();
    void* handle = NativeDocument::GetHandle(m_nativeDocument);
    int32_t page = 0;
    CheckEngineStatus(PdfDocumentGetCurrentPage(handle, &page), "PdfDocumentGetCurrentPage(%1%, %2%) == %3%", handle,
                      page);
    return page;
}

void Catalog::SetCurrentPage(int32_t page)
{
    TraceScope scope(L"Catalog::SetCurrentPage()");
    const auto pages = GetPages();
    // Pages count from 1: of five pages, 1 to 5 pass, while 0 and 6 throw.
    if (!pages || page < 1 || page > pages->GetPageCount()) {
        throw invalid_operation("BadDataOpeningFile");
    }
    RequireOpen();
    // Setting the page that is already current ends here, without a call to change it.
    if (GetCurrentPage() == page) {
        return;
    }
    void* handle = NativeDocument::GetHandle(m_nativeDocument);
    CheckEngineStatus(PdfDocumentSetCurrentPage(handle, page), "PdfDocumentSetCurrentPage(%1%, %2%) == %3%", handle,
                      page);
}

std::shared_ptr<PdfDictionary> Catalog::GetDests()
{
    return Entry<PdfDictionary>("Dests");
}

std::shared_ptr<PdfDictionary> Catalog::GetNames()
{
    return Entry<PdfDictionary>("Names");
}

std::shared_ptr<NorvaFramework::Plumbing::IPagesCollection> Catalog::GetPages()
{
    // Only a found collection is kept; after a null result the next call looks again.
    if (!m_pages) {
        m_pages = Entry<Plumbing::PdfPages>("Pages", L"Pages");
        RefreshSize();
    }
    return m_pages;
}

void Catalog::RemoveViewerPreferences()
{
    TraceScope scope(L"Catalog::RemoveViewerPreferences()");
    RequireOpen();
    RequireDictionary();
    // Nothing to remove, so the document is not marked dirty.
    if (!HasKey("ViewerPreferences")) {
        return;
    }
    const bool replaced = ReplaceByNull("ViewerPreferences");
    MarkDirty();
    if (!replaced) {
        throw invalid_operation("Catalog::RemoveViewerPreferences()");
    }
    // A kept wrapper would go on standing for the entry just removed.
    if (m_viewerPreferences) {
        m_viewerPreferences.reset();
        RefreshSize();
    }
}

PdfItemSmartPtr Catalog::GetOpenAction()
{
    TraceScope scope(L"Catalog::GetOpenAction()");
    if (!m_openAction) {
        PdfItemSmartPtr item = Entry<PdfItem>("OpenAction");
        // An open action is either a destination array or an action dictionary. The first read
        // shows which; a dictionary is read again with the hint to get the wrapper for an action.
        if (PdfDictionary::DynamicCast(item)) {
            item = Entry<PdfItem>("OpenAction", L"Action");
        }
        // A null object, as SetOpenAction leaves it on removal, reads as no action and is not
        // kept.
        if (item && !IsNullItem(item)) {
            m_openAction = std::move(item);
            RefreshSize();
        }
    }
    return m_openAction;
}

void Catalog::SetOpenAction(PdfItemSmartPtr action)
{
    TraceScope scope(L"Catalog::SetOpenAction()");
    RequireOpen();
    // A null pointer means removal, and without an entry there is nothing to do or to mark.
    if (!action) {
        RequireDictionary();
        if (!HasKey("OpenAction")) {
            return;
        }
        const bool replaced = ReplaceByNull("OpenAction");
        MarkDirty();
        if (!replaced) {
            throw invalid_operation("Catalog::SetOpenAction()");
        }
    } else if (PdfDictionary::DynamicCast(action) || Plumbing::PdfArray::DynamicCast(action)) {
        // Only the two forms PDF allows get here; another kind throws below with the entry
        // unchanged.
        RequireDictionary();
        m_catalogDictionary->Add(L"OpenAction", action);
        MarkDirty();
    } else {
        throw invalid_operation("Catalog::SetOpenAction()");
    }
    // The next read takes the entry as it now is, in the class its content
    // calls for.
    m_openAction.reset();
    RefreshSize();
}

std::shared_ptr<Plumbing::PdfOutlines> Catalog::GetOutlines()
{
    TraceScope scope(L"Catalog::GetOutlines()");
    if (!m_outlines) {
        PdfItemSmartPtr item = Entry<PdfItem>("Outlines");
        if (item) {
            const auto dictionary = PdfDictionary::DynamicCast(item);
            // Only a dictionary with entries is read again as outlines; an empty one stays as
            // first read.
            if (dictionary && dictionary->GetCount() > 0) {
                item = Entry<PdfItem>("Outlines", L"Outlines");
            }
            m_outlines = Plumbing::PdfOutlines::DynamicCast(item);
            RefreshSize();
        }
    }
    return m_outlines;
}

std::shared_ptr<OptionalContentProperties> Catalog::GetOptionalContentProperties()
{
    // Built only when the key exists, so a document without optional content gives null and asking
    // adds nothing to the file.
    if (!m_optionalContentProperties && HasKey("OCProperties")) {
        m_optionalContentProperties = std::make_shared<OptionalContentProperties>(m_nativeDocument);
        RefreshSize();
    }
    return m_optionalContentProperties;
}

std::wstring Catalog::GetVersion()
{
    TraceScope scope(L"Catalog::GetVersion()");
    PdfItemSmartPtr version = Entry<PdfItem>("Version");
    if (const auto name = Plumbing::PdfName::DynamicCast(version)) {
        return name->GetValue();
    }
    // The entry should be a name, but a number is accepted and turned into text, so 1.7 reads as
    // "1.7".
    if (const auto number = Plumbing::PdfNumber::DynamicCast(version)) {
        std::wostringstream text;
        text << number->GetValue();
        return text.str();
    }
    return std::wstring();
}

std::wstring Catalog::GetType()
{
    return m_catalogDictionary ? m_catalogDictionary->GetType() : std::wstring();
}

bool Catalog::IsTagged()
{
    TraceScope scope(L"Catalog::IsTagged()");
    const auto markInfo = Entry<PdfDictionary>("MarkInfo");
    if (!markInfo) {
        return false;
    }
    const PdfItemSmartPtr marked = PdfItem::GetIndirectionItem(markInfo->GetDictionaryValue(std::string("Marked")));
    if (const auto flag = Plumbing::PdfBoolean::DynamicCast(marked)) {
        return flag->GetValue();
    }
    // A text is accepted in place of a boolean, in any letter case: "True" counts as tagged, "yes"
    // does not.
    if (const auto text = Plumbing::PdfString::DynamicCast(marked)) {
        std::wstring value = text->GetValue();
        for (wchar_t& c : value) {
            c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        }
        return value == L"TRUE";
    }
    return false;
}

int32_t Catalog::ReadChoice(const Choice& choice)
{
    const auto name = Entry<Plumbing::PdfName>(choice.key);
    if (!name) {
        // A missing entry, one of another kind and an unknown name all read as 0, which is
        // SinglePage or UseNone, the defaults of the PDF standard.
        return 0;
    }
    const std::wstring value = name->GetValue();
    for (int32_t i = 0; i < Choice::kCount; ++i) {
        if (value == choice.names[i]) {
            return i;
        }
    }
    return 0;
}

void Catalog::WriteChoice(const Choice& choice, int32_t value)
{
    // Compares with what ReadChoice makes of the entry. Writing 0 where there is no entry
    // therefore adds none and leaves the document unmarked.
    if (ReadChoice(choice) == value) {
        return;
    }
    RequireDictionary();
    const std::string key = choice.key;
    if (!HasKey(choice.key)) {
        // Creates the entry as a name for the code below to fill, so new and existing entries are
        // written the same way. Widening the key character by character suits its plain ASCII
        // letters.
        m_catalogDictionary->AddPdfType(std::wstring(key.begin(), key.end()), PdfObjectType::Name);
    }
    const auto name = Entry<Plumbing::PdfName>(choice.key);
    if (!name) {
        // Writing over a value of another kind would lose it unasked.
        throw invalid_operation("PdfItemTypeInvalid");
    }
    // With six names, 9 gives position 0. As 9 differs from anything ReadChoice returns, such a
    // value passes the comparison above on each call.
    name->SetValue(choice.names[value >= 0 && value < Choice::kCount ? value : 0]);
    MarkDirty();
}

PageLayout Catalog::GetPageLayout()
{
    TraceScope scope(L"Catalog::GetPageLayout()");
    return static_cast<PageLayout>(ReadChoice(kPageLayout));
}

void Catalog::SetPageLayout(PageLayout value)
{
    TraceScope scope(L"Catalog::SetPageLayout()");
    WriteChoice(kPageLayout, static_cast<int32_t>(value));
}

PageMode Catalog::GetPageMode()
{
    TraceScope scope(L"Catalog::GetPageMode()");
    return static_cast<PageMode>(ReadChoice(kPageMode));
}

void Catalog::SetPageMode(PageMode value)
{
    TraceScope scope(L"Catalog::SetPageMode()");
    WriteChoice(kPageMode, static_cast<int32_t>(value));
}

uint32_t Catalog::CalcMemorySize()
{
    uint32_t size = sizeof(Catalog) + (m_nativeDocument ? m_nativeDocument->GetMemorySize() : 0);
    // Generic because the parts are of different classes. Parts not fetched yet add nothing, and
    // measuring does not fetch them.
    const auto add = [&size](const auto& part) {
        if (part) {
            size += part->GetMemorySize();
        }
    };
    add(m_optionalContentProperties);
    add(m_openAction);
    add(m_pages);
    add(m_outlines);
    add(m_viewerPreferences);
    add(m_catalogDictionary);
    return size;
}

// Not a pure read: the getters used here fetch and keep the parts, so the reported size can grow.
void Catalog::Emit(Interop::IXmlWriter& writer)
{
    TraceScope scope(L"Catalog::Emit()");
    writer.WriteStartElement(L"Catalog");
    // The index needs no check, since ReadChoice returns only positions inside the table.
    writer.WriteNamedValue(L"PageLayout", kPageLayoutNames[static_cast<int32_t>(GetPageLayout())]);
    writer.WriteNamedValue(L"PageMode", kPageModeNames[static_cast<int32_t>(GetPageMode())]);
    const std::wstring version = GetVersion();
    // Layout and mode have a default to show, but a version may be missing and is then left out.
    if (!version.empty()) {
        writer.WriteNamedValue(L"Version", version.c_str());
    }
    if (const auto preferences = GetViewerPreferences()) {
        preferences->Emit(writer);
    }
    if (const auto outlines = GetOutlines()) {
        outlines->Emit(writer);
    }
    if (const auto properties = GetOptionalContentProperties()) {
        properties->Emit(writer);
    }
    // Written even when there are no pages, so the element is present in either case.
    writer.WriteStartElement(L"Pages");
    if (const auto pages = Plumbing::PdfPages::DynamicCast(GetPages())) {
        pages->Emit(writer);
    }
    // Closes Pages; the next call closes Catalog.
    writer.WriteEndElement();
    writer.WriteEndElement();
}

} // namespace NorvaFramework::Pdf
