// Opening a file into the model, and the facts of an opened PDF: its
// description, read-only facts, initial view, named destinations, claimed
// PDF/A level and page object numbers.
#include "pages/pages_model.h"

#include "engines/npal/npal.h"
#include "engines/pageedit/pageedit.h"
#include "foundation/exceptions.h"
#include "foundation/native_document.h"
#include "foundation/path_helpers.h"
#include "pdf/document/catalog.h"
#include "pdf/document/info.h"
#include "pdf/document/pdf_document.h"
#include "pdf/document/viewer_preferences.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_date.h"
#include "pdf/objects/pdf_dictionary.h"
#include "pdf/objects/pdf_name.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_page.h"
#include "pdf/objects/pdf_reference.h"
#include "pdf/objects/pdf_string.h"
#include "pdf/objects/pdf_text_codecs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>
#include <stdexcept>

namespace NorvaFramework::Model::Pdf::Pages {

namespace {

using NorvaFramework::Pdf::Catalog;
using NorvaFramework::Pdf::PageLayout;
using NorvaFramework::Pdf::PageMode;
using NorvaFramework::Pdf::Plumbing::PdfArray;
using NorvaFramework::Pdf::Plumbing::PdfDictionary;
using NorvaFramework::Pdf::Plumbing::PdfItem;

// Deeper name trees than this are no tree a writer makes.
constexpr int kMaxTreeDepth = 64;

// Takes either form a name may map to, the destination array itself or a dictionary holding it
// under D. The value and D are each resolved first, since either may be an indirect reference.
// Null means no usable destination, and both Initialize and ReadNameTree leave such an entry out.
std::shared_ptr<PdfArray> DestinationOf(const std::shared_ptr<PdfItem>& value)
{
    std::shared_ptr<PdfItem> item = PdfItem::GetIndirectionItem(value);
    if (auto array = PdfArray::DynamicCast(item)) {
        return array;
    }
    if (auto dictionary = PdfDictionary::DynamicCast(item); dictionary && dictionary->ContainsKey(std::wstring(L"D"))) {
        return PdfArray::DynamicCast(PdfItem::GetIndirectionItem(dictionary->GetDictionaryValue(std::wstring(L"D"))));
    }
    return nullptr;
}

// Every (key, destination) pair of the tree; a node met twice, or deeper
// than any writer nests, is not walked again.
void ReadNameTree(PdfNamedDestinationsCollection& destinations, const std::shared_ptr<PdfDictionary>& node,
                  std::set<void*>& visited, int depth)
{
    // The insert stands last so that a null or too deep node is neither dereferenced nor recorded.
    // The set is shared by the whole walk, so a kid pointing back to an ancestor ends here instead
    // of recursing forever.
    if (!node || depth > kMaxTreeDepth || !visited.insert(node->GetHandle()).second) {
        return;
    }
    if (auto names =
            PdfArray::DynamicCast(PdfItem::GetIndirectionItem(node->GetDictionaryValue(std::wstring(L"Names"))))) {
        // Names holds keys and values in turn. The i + 1 test drops a last key that has no value:
        // five entries give the pairs (0,1) and (2,3).
        for (int32_t i = 0; i + 1 < names->GetCount(); i += 2) {
            auto key =
                NorvaFramework::Pdf::Plumbing::PdfString::DynamicCast(PdfItem::GetIndirectionItem(names->Get(i)));
            std::shared_ptr<PdfArray> destination = DestinationOf(names->Get(i + 1));
            // A pair counts only when the key is a string and the value leads to an array. A key
            // met again replaces the earlier destination.
            if (key && destination) {
                destinations[NorvaFramework::Pdf::Plumbing::DecodePdfTextString(key->GetRawValue())] = destination;
            }
        }
    }
    // Kids are read even when the node also has Names. A kid that is no dictionary arrives as null
    // and is turned away by the test at the top.
    if (auto kids =
            PdfArray::DynamicCast(PdfItem::GetIndirectionItem(node->GetDictionaryValue(std::wstring(L"Kids"))))) {
        for (int32_t i = 0; i < kids->GetCount(); ++i) {
            ReadNameTree(destinations, PdfDictionary::DynamicCast(PdfItem::GetIndirectionItem(kids->Get(i))), visited,
                         depth + 1);
        }
    }
}

// The character of a one-character value of the XMP property, 0 when there
// is none: the element form first, then the attribute form.
char XmpValue(const std::string& text, const std::string& name)
{
    // The match is literal and allows no blanks, so it relies on ClaimedMode having stripped the
    // text beforehand.
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    std::size_t at = text.find(open);
    if (at != std::string::npos) {
        const std::size_t begin = at + open.size();
        const std::size_t end = text.find(close, begin);
        // Exactly one character must stand between the tags: in <pdfaid:part>2</pdfaid:part> the
        // closing tag is found at begin + 1 and '2' is returned. A missing closing tag or a longer
        // value gives 0, and the attribute form is then not tried.
        return end == begin + 1 ? text[begin] : 0;
    }
    at = text.find(name + "=");
    // Skips the name, the equals sign and the opening quote. For pdfaid:part="1" the name has 11
    // characters, so the value is at + 13 and the quotes at + 12 and at + 14 must be equal,
    // whichever kind they are. When nothing was found the unsigned sum merely wraps, and the test
    // on at rejects it before the text is read.
    const std::size_t value = at + name.size() + 2;
    if (at != std::string::npos && value + 1 < text.size() && text[value + 1] == text[value - 1]) {
        return text[value];
    }
    return 0;
}

// Reduces the XMP text to a part and a conformance letter and looks the pair up in a table. Part 2
// with U gives 6. The comparison is exact, so a lower-case letter, a missing property or empty
// metadata falls through to 1.
int32_t ClaimedMode(const std::string& metadata)
{
    // Blanks and line breaks go first, so that a value set on a line of its own still counts as
    // one character for XmpValue.
    std::string text;
    for (char c : metadata) {
        if (c != '\t' && c != '\n' && c != '\r' && c != ' ') {
            text += c;
        }
    }
    const char part = XmpValue(text, "pdfaid:part");
    const char conformance = XmpValue(text, "pdfaid:conformance");
    static const struct {
        char part;
        char conformance;
        int32_t mode;
    } kModes[] = {{'1', 'B', 2}, {'1', 'A', 3}, {'2', 'B', 4}, {'2', 'A', 5},
                  {'2', 'U', 6}, {'3', 'B', 7}, {'3', 'A', 8}, {'3', 'U', 9}};
    for (const auto& mode : kModes) {
        if (mode.part == part && mode.conformance == conformance) {
            return mode.mode;
        }
    }
    return 1;
}

using NorvaFramework::Pdf::Plumbing::PdfName;
using NorvaFramework::Pdf::Plumbing::PdfNumber;
using NorvaFramework::Pdf::Plumbing::PdfReference;
using NorvaFramework::Pdf::Plumbing::PdfString;

// A destination given as an array, a name or a string (these looked up
// among the named destinations); empty for anything else.
std::shared_ptr<PdfArray> DestinationFrom(const std::shared_ptr<PdfItem>& given,
                                          const PdfNamedDestinationsCollection& named)
{
    std::shared_ptr<PdfItem> item = PdfItem::GetIndirectionItem(given);
    if (auto array = PdfArray::DynamicCast(item)) {
        return array;
    }
    std::wstring key;
    if (auto name = PdfName::DynamicCast(item)) {
        key = name->GetValue();
    } else if (auto text = PdfString::DynamicCast(item)) {
        key = NorvaFramework::Pdf::Plumbing::DecodePdfTextString(text->GetRawValue());
    } else {
        return nullptr;
    }
    // Both spellings are tried because Initialize stores keys of the Dests dictionary with a
    // leading slash and keys of the name tree without one. For Intro the tree's entry is found
    // first, then /Intro.
    for (const std::wstring& candidate : {key, L"/" + key}) {
        if (auto found = named.find(candidate); found != named.end()) {
            return found->second;
        }
    }
    return nullptr;
}

// The destination of the catalog's open action: a destination itself, or a
// GoTo action's D (or Dest).
std::shared_ptr<PdfArray> OpenDestination(const std::shared_ptr<PdfItem>& action,
                                          const PdfNamedDestinationsCollection& named)
{
    std::shared_ptr<PdfItem> item = PdfItem::GetIndirectionItem(action);
    auto dictionary = PdfDictionary::DynamicCast(item);
    // Without a dictionary there is no action to read, so the item is taken as the destination
    // itself, be it an array, a name or a string.
    if (!dictionary) {
        return DestinationFrom(item, named);
    }
    auto kind = PdfName::DynamicCast(PdfItem::GetIndirectionItem(dictionary->GetDictionaryValue(std::wstring(L"S"))));
    // An action of another kind yields no destination, which ReadOpenAction turns into the first
    // page at magnification 0.
    if (!kind || kind->GetValue() != L"GoTo") {
        return nullptr;
    }
    // D takes precedence. Once it is present its result is final, and Dest is not consulted even
    // if D cannot be resolved.
    for (const wchar_t* key : {L"D", L"Dest"}) {
        if (dictionary->ContainsKey(std::wstring(key))) {
            return DestinationFrom(dictionary->GetDictionaryValue(std::wstring(key)), named);
        }
    }
    return nullptr;
}

// Tells an absent date from a broken one: an absent date takes the fallback, while an invalid one
// throws. FillFacts and OpenPDF do not catch that exception, so it reaches whoever opened the
// file.
Interop::DateTime DateOf(const std::shared_ptr<NorvaFramework::Pdf::Plumbing::PdfDate>& date,
                         const Interop::DateTime& fallback)
{
    if (!date) {
        return fallback;
    }
    if (!date->IsValid()) {
        throw invalid_operation("DateObjectInvalid");
    }
    return date->GetDateTime();
}

} // namespace

// Rebuilds what the model keeps about one document: named destinations, claimed level and page
// object numbers. The destinations come from two places, the catalog's Dests dictionary and the
// Dests tree under Names, and share one map that ReadOpenAction later searches.
void PagesModelBase::Initialize(std::shared_ptr<NorvaFramework::Plumbing::Document> document)
{
    std::shared_ptr<NorvaFramework::Pdf::PdfDocument> pdf = NorvaFramework::Pdf::PdfDocument::DynamicCast(document);
    if (!pdf) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    std::shared_ptr<Catalog> catalog = Catalog::DynamicCast(pdf->GetCatalog());
    // Cleared before the catalog is looked at, so that names of an earlier document do not survive
    // when the new one has no catalog or no destinations.
    m_namedDestinations.clear();
    if (catalog) {
        if (std::shared_ptr<PdfDictionary> dests = catalog->GetDests()) {
            for (int32_t i = 0; i < dests->GetCount(); ++i) {
                if (std::shared_ptr<PdfArray> destination = DestinationOf(dests->GetDictionaryValueByIndex(i))) {
                    // The slash marks the dictionary's names: Intro is stored as /Intro, beside an
                    // Intro from the name tree. DestinationFrom depends on this prefix.
                    m_namedDestinations[L"/" + dests->GetDictionaryKey(i)] = destination;
                }
            }
        }
        if (std::shared_ptr<PdfDictionary> names = catalog->GetNames()) {
            std::set<void*> visited;
            ReadNameTree(m_namedDestinations,
                         PdfDictionary::DynamicCast(
                             PdfItem::GetIndirectionItem(names->GetDictionaryValue(std::wstring(L"Dests")))),
                         visited, 0);
        }
    }
    void* handle = NorvaFramework::Plumbing::NativeDocument::GetNativeHandle(pdf);
    std::string metadata;
    pageedit::ReadMetadataText(handle, metadata);
    // Empty metadata is acceptable here and gives mode 1.
    m_claimedValidationMode = ClaimedMode(metadata);
    // The list is this document's alone: a second Initialize replaces it.
    std::vector<int32_t> numbers;
    // The numbers go into a local list first, so a failure throws with m_pageObjectNumbers
    // untouched. The destinations and the claimed mode have already been replaced by then.
    if (pageedit::GetPageObjectNumbers(handle, numbers) != EngineStatusCode::Success) {
        throw invalid_operation("BadDataOpeningFile");
    }
    m_pageObjectNumbers = std::move(numbers);
}

// The empty password makes the full overload fall back on the open password kept in
// m_readOnlyInfo, if there is one.
void PagesModelBase::OpenPDF(const std::wstring& path)
{
    OpenPDF(path, 3900, 2, std::wstring());
}

// Same requirements as the overload without a password; passing an empty password here has the
// same effect as calling that one.
void PagesModelBase::OpenPDF(const std::wstring& path, const std::wstring& password)
{
    OpenPDF(path, 3900, 2, password);
}

// Does the work for all three overloads: checks the request, empties the model, creates the
// source, inserts its pages and then reads the facts. Bad arguments and a missing file are
// reported by exception, whereas a null source leaves an empty model and no exception.
void PagesModelBase::OpenPDF(const std::wstring& path, int32_t permissionsRequired, int32_t authenticationRequired,
                             const std::wstring& password)
{
    const std::wstring normalized = NormalizePathSeparators(path);
    if (authenticationRequired == 1) {
        throw std::invalid_argument("Use permissionsRequired for User. Only None and Owner for authenticationRequired");
    }
    if (npal_File_Exists(normalized.c_str()) == 0) {
        throw file_not_found(normalized);
    }
    // Clear waits until both checks have passed, so a rejected call leaves the open document as it
    // was.
    Clear();
    // Made only when missing. An existing object is reused, so anyone sharing it sees the values
    // of the new file.
    if (!m_description) {
        m_description = std::make_shared<Plumbing::Description>();
    }
    if (!m_initialView) {
        m_initialView = std::make_shared<Plumbing::InitialView>();
    }
    std::wstring usedPassword = password;
    // The stored password is fetched before ResetFacts runs, so the reset has no say in which
    // password is tried.
    if (usedPassword.empty() && m_readOnlyInfo) {
        usedPassword = m_readOnlyInfo->GetOpenPassword();
    }
    if (m_readOnlyInfo) {
        m_readOnlyInfo->ResetFacts();
    } else {
        m_readOnlyInfo = std::make_shared<Plumbing::ReadOnlyInfo>();
    }
    IPageSourceSmartPtr source = CreateSource(normalized, permissionsRequired, usedPassword);
    if (!source) {
        // Without a source there are no facts to show, and dropping the object also drops its
        // password, so a later open with an empty password has nothing to fall back on.
        m_readOnlyInfo.reset();
    } else {
        InsertRange(0, IPageSourcesCollection{source});
        // Opening is not an undoable step. The stack is cleared after InsertRange so that nothing
        // the insertion may have recorded stays on it.
        m_undoStack.clear();
        // Both are reset for every kind of source, since FillFacts runs for PDF sources alone and
        // would otherwise leave another file's values standing.
        m_description->Reset();
        m_initialView->Reset();
        if (PdfPageSource::DynamicCast(source)) {
            FillFacts(source, normalized);
        }
    }
    m_authenticationRequired = static_cast<uint32_t>(authenticationRequired);
    m_permissionsRequired = static_cast<uint32_t>(permissionsRequired);
    RefreshMemorySize();
    // Comes last, so that listeners find the pages, facts, requirements and memory size already up
    // to date.
    NotifyModelChanged(4);
}

// Starts from the first page at magnification 0 and lets each readable part of the destination
// override that. It needs m_namedDestinations to belong to this document, because the open action
// may give only a name.
void PagesModelBase::ReadOpenAction(NorvaFramework::Pdf::Catalog& catalog,
                                    const std::shared_ptr<NorvaFramework::Pdf::PdfDocument>& document)
{
    m_initialView->SetMagnification(0);
    int32_t pageIndex = 0;
    std::shared_ptr<PdfArray> destination = OpenDestination(catalog.GetOpenAction(), m_namedDestinations);
    if (destination && destination->GetCount() > 0) {
        // The first element is deliberately not resolved: its object number is what identifies the
        // page. The position of that number in the page list is the page index, so with numbers 4,
        // 9, 12 a reference to 9 gives 1. An unlisted number, or an element that is no reference,
        // leaves page 0.
        if (auto reference = PdfReference::DynamicCast(destination->Get(0))) {
            std::vector<int32_t> numbers;
            pageedit::GetPageObjectNumbers(NorvaFramework::Plumbing::NativeDocument::GetNativeHandle(document),
                                           numbers);
            const auto found = std::find(numbers.begin(), numbers.end(), reference->GetObjectId());
            pageIndex = found == numbers.end() ? 0 : static_cast<int32_t>(found - numbers.begin());
        }
    }
    // Set before the early return, so a destination that names a page but no fit still selects its
    // page.
    m_initialView->SetOpenToPageTargetID(static_cast<uint32_t>(IndexToTargetID(pageIndex)));
    if (!destination || destination->GetCount() < 2) {
        return;
    }
    auto fit = PdfName::DynamicCast(PdfItem::GetIndirectionItem(destination->Get(1)));
    const std::wstring kind = fit ? fit->GetValue() : std::wstring();
    // A kind missing from this table keeps the magnification 0 set at the start, unless it is XYZ,
    // which is handled below.
    static const std::pair<const wchar_t*, uint32_t> kFits[] = {
        {L"Fit", 2}, {L"FitH", 3}, {L"FitV", 4}, {L"FitBH", 5}, {L"FitB", 5}};
    for (const auto& [name, magnification] : kFits) {
        if (kind == name) {
            m_initialView->SetMagnification(magnification);
        }
    }
    // An XYZ destination holds page, kind, left, top and zoom, so the zoom is element 4 and at
    // least five are needed. A zoom of 0 or one that is no number leaves the magnification at 0.
    if (kind == L"XYZ" && destination->GetCount() > 4) {
        auto zoom = PdfNumber::DynamicCast(PdfItem::GetIndirectionItem(destination->Get(4)));
        if (zoom && zoom->GetValue() != 0) {
            m_initialView->SetMagnification(1);
            // The factor becomes a percentage kept within 8 and 6400: 1.5 gives 150, 0.05 gives 5
            // and is raised to 8.
            m_initialView->SetPercent(std::clamp(zoom->GetValue() * 100.0, 8.0, 6400.0));
        }
    }
}

// Copies the facts of a PDF source into the description, read-only info and initial view. The
// caller must have created all three and made sure that the source is a PDF one, as OpenPDF does,
// because neither is tested here.
void PagesModelBase::FillFacts(const IPageSourceSmartPtr& source, const std::wstring& path)
{
    PdfPageSourceSmartPtr pdfSource = PdfPageSource::DynamicCast(source);
    m_readOnlyInfo->SetWasRepaired(pdfSource->GetWasRepaired());
    SetOriginalPath(GetFullPath(path));
    // Keeps its default value if the path cannot be converted or stat fails; DateOf then uses that
    // default for dates the document lacks.
    Interop::DateTime fileDate;
    m_fileReadOnly = false;
    struct stat facts {};
    std::string bytes;
    if (norva::pal::ToUTF8Exact(path, bytes) && ::stat(bytes.c_str(), &facts) == 0) {
        std::tm local{};
        localtime_r(&facts.st_mtime, &local);
        // The tm fields count years from 1900 and months from 0, so tm_year 124 and tm_mon 0 mean
        // January 2024.
        fileDate = Interop::DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                     local.tm_sec, true);
        m_fileReadOnly = ::access(bytes.c_str(), W_OK) != 0;
        m_readOnlyInfo->SetSizeInBytes(static_cast<uint64_t>(facts.st_size));
    }
    std::shared_ptr<NorvaFramework::Pdf::PdfDocument> document = pdfSource->GetDocument();
    std::shared_ptr<Catalog> catalog = Catalog::DynamicCast(document->GetCatalog());
    std::shared_ptr<NorvaFramework::Pdf::Info> info = document->GetInfo();
    if (info) {
        m_description->SetAuthor(info->GetAuthor());
        m_description->SetTitle(info->GetTitle());
        m_description->SetKeywords(info->GetKeywords());
        m_description->SetSubject(info->GetSubject());
        // What was read is the file's, not an edit.
        m_description->SetModified(false);
    }
    const uint32_t algorithm = static_cast<uint32_t>(document->GetEncryptionAlgorithm());
    const uint32_t mode = document->GetAuthenticationMode();
    m_readOnlyInfo->SetEncryptionAlgorithm(algorithm);
    m_readOnlyInfo->SetAuthenticationMode(mode);
    // Mode 0 without encryption and mode 2 both get 3900. Mode 0 with encryption and mode 1 get
    // the permissions written in the document, and any other mode gets 0.
    m_readOnlyInfo->SetAccessPermissions(mode == 0   ? (algorithm == 0 ? 3900 : document->GetPermissions())
                                         : mode == 1 ? document->GetPermissions()
                                         : mode == 2 ? 3900
                                                     : 0);
    if (info) {
        // The file's modification time stands in for either date when the document does not give
        // it.
        m_readOnlyInfo->SetCreationDate(DateOf(info->GetCreationDate(), fileDate));
        m_readOnlyInfo->SetModificationDate(DateOf(info->GetModificationDate(), fileDate));
        m_readOnlyInfo->SetProducer(info->GetProducer());
        m_readOnlyInfo->SetCreator(info->GetCreator());
    }
    m_readOnlyInfo->SetIsTagged(catalog && catalog->IsTagged());
    m_readOnlyInfo->SetVersion(document->GetVersion());
    m_readOnlyInfo->SetIsLinearized(document->IsLinearized());
    const auto& pages = document->GetPages();
    // With no first page there is no size to report, and the initial view keeps its reset values.
    if (pages.empty() || !pages.front()) {
        return;
    }
    const Interop::RectangleF box = pages.front()->GetVisibleBox();
    const double unit = pages.front()->GetUserUnit();
    // Page units are 1/72 inch, scaled by the user unit: a box 612 wide gives 8.5, or 17 with a
    // user unit of 2. The absolute value allows for a box whose corners are given in reverse.
    m_readOnlyInfo->SetFirstPageWidth(std::fabs(box.getRight() - box.getLeft()) / 72.0 * unit);
    m_readOnlyInfo->SetFirstPageHeight(std::fabs(box.getTop() - box.getBottom()) / 72.0 * unit);
    if (!catalog) {
        return;
    }
    // These tables translate the catalog's enumeration values, used as indexes, into the view's
    // own numbers: layout 2 becomes 3 and layout 4 becomes 2. Reordering an enumeration means
    // reordering its table. Values outside the table leave the view's setting alone.
    static const uint32_t kLayouts[] = {0, 1, 3, 5, 2, 4};
    static const uint32_t kTabs[] = {0, 1, 2, 0, 4, 3};
    static const uint32_t kNonFullScreenTabs[] = {0, 1, 2, 4, 3};
    const int32_t layout = static_cast<int32_t>(catalog->GetPageLayout());
    if (layout >= 0 && layout < 6) {
        m_initialView->SetInitialPageLayout(kLayouts[layout]);
    }
    const int32_t pageMode = static_cast<int32_t>(catalog->GetPageMode());
    if (pageMode >= 0 && pageMode < 6) {
        m_initialView->SetNavigationTab(kTabs[pageMode]);
    }
    m_initialView->SetOpenInFullScreenMode(catalog->GetPageMode() == PageMode::FullScreen);
    if (std::shared_ptr<NorvaFramework::Pdf::ViewerPreferences> preferences = catalog->GetViewerPreferences()) {
        m_initialView->SetHideToolBars(preferences->GetHideToolBar());
        m_initialView->SetHideMenuBar(preferences->GetHideMenuBar());
        m_initialView->SetHideWindowControls(preferences->GetHideWindowUI());
        m_initialView->SetResizeWindowToInitialPage(preferences->GetFitWindow());
        m_initialView->SetCenterWindowOnScreen(preferences->GetCenterWindow());
        m_initialView->SetDisplayDocumentTitle(preferences->GetDisplayDocumentTitle());
        const int32_t nonFullScreen = static_cast<int32_t>(preferences->GetNonFullScreenPageMode());
        // Reads back the full-screen flag set above, so that call must come first. For a
        // full-screen document this tab replaces the one derived from the page mode.
        if (m_initialView->GetOpenInFullScreenMode() && nonFullScreen >= 0 && nonFullScreen < 5) {
            m_initialView->SetNavigationTab(kNonFullScreenTabs[nonFullScreen]);
        }
    }
    ReadOpenAction(*catalog, document);
    // The view read is the file's, not an edit.
    m_initialView->SetModified(false);
}

} // namespace NorvaFramework::Model::Pdf::Pages
