// The page list of a PDF document, its range save and the appending of
// another document.
#include "pdf/document/pdf_document.h"

#include "engines/pdfvault/pdfvault.h"
#include "foundation/engine_failure.h"
#include "foundation/exceptions.h"
#include "foundation/page_range.h"
#include "foundation/tracer.h"
#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_kids.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/pdf_page.h"
#include "pdf/objects/pdf_pages.h"
#include "pdf/objects/pdf_reference.h"

#include <limits>
#include <memory>
#include <stdexcept>

namespace NorvaFramework::Pdf {

using Plumbing::NativeDocument;
using Plumbing::PdfItem;
using Plumbing::PdfItemSmartPtr;
using Plumbing::PdfPage;
using Plumbing::PdfPages;
using Plumbing::PdfPagesCollection;

namespace {

// Upper bound for the full page list: GetPages() asks for pages 1 to this number, and the walk
// ends there.
constexpr int32_t kMostPages = 1000000;
// Page trees nest a few levels; one nested deeper than this is cut there,
// so that a tree whose Kids lead back into it ends.
constexpr int kMostTreeDepth = 256;

// The two engine item types that EnumeratePages unwraps before it looks for a dictionary.
constexpr int32_t kEngineObject = 1;
constexpr int32_t kEngineReference = 2;

// A failed query gives 0, which matches neither constant above, so the item is then taken as it
// stands.
int32_t EngineTypeOf(const PdfItemSmartPtr& item)
{
    int32_t type = 0;
    if (PdfObjectGetType(item->GetHandle(), &type) != EngineStatusCode::Success) {
        return 0;
    }
    return type;
}

// The pages first to last of the walk.
struct PageEnumerator final : PdfDocument::CPdfPageEnumerator {
    PageEnumerator(PdfPagesCollection* result, int32_t first, int32_t last) : result(result), first(first), last(last)
    {
    }

    // Counts pages from 1 and returns false to end the walk. For first 2 and last 3, page 1 is
    // counted but not stored, pages 2 and 3 are stored, and the fourth call finds counter at 4 and
    // stops.
    bool OnPage(std::shared_ptr<PdfPage> page) override
    {
        if (counter > last) {
            return false;
        }
        if (counter >= first) {
            result->push_back(std::move(page));
        }
        ++counter;
        return true;
    }

    PdfPagesCollection* result;
    int32_t first;
    int32_t last;
    int32_t counter = 1;
};

// The page tree as it was before a range save cut it, for the save that
// fails to put back.
class PageTreeCopy {
public:
    explicit PageTreeCopy(void* document) : m_document(document)
    {
        CheckEngineStatus(PdfDocumentCopyPageTree(document, &m_copy), "PdfDocumentCopyPageTree(%1%, %2%) == %3%",
                          document, static_cast<void*>(m_copy));
    }
    ~PageTreeCopy() { PdfPageTreeCopyRelease(m_copy); }
    // The destructor releases m_copy, so a copied object would release it twice.
    PageTreeCopy(const PageTreeCopy&) = delete;
    PageTreeCopy& operator=(const PageTreeCopy&) = delete;

    // Called while a failure is on its way, which is the one to report: a
    // restore that fails too is traced.
    void Restore() const noexcept
    {
        const EngineStatus status = PdfDocumentRestorePageTree(m_document, m_copy);
        if (status != EngineStatusCode::Success) {
            TraceFormat(TraceLevel::Error, L"PdfDocumentRestorePageTree(%llx) == %u",
                        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(m_document)), status);
        }
    }

private:
    void* m_document;
    PdfPageTreeCopy* m_copy = nullptr;
};

} // namespace

// The pages and the document they came from are dropped together; GetPages relies on the two
// matching.
void PdfDocument::ResetPageCache()
{
    m_pageCache.clear();
    m_pageCacheDocument.reset();
}

// Returns a reference into the cache, whose contents last only until the next ResetPageCache. An
// empty list doesn't count as cached, so a document without pages is walked again on each call.
const PdfPagesCollection& PdfDocument::GetPages()
{
    TraceScope scope(L"PdfDocument::GetPages()");
    RequireOpenNativeDocument();
    // Pages cached for an earlier engine document must not be handed out after another one has
    // been opened.
    if (m_pageCacheDocument != GetNativeDocument()) {
        ResetPageCache();
    }
    if (m_pageCache.empty()) {
        m_pageCache = GetPages(1, kMostPages);
        m_pageCacheDocument = GetNativeDocument();
    }
    return m_pageCache;
}

// Both bounds are 1-based and inclusive. A last beyond the end isn't an error: the result is just
// shorter. The cache answers only if it reaches last; otherwise the tree is walked and the cache
// left as it was.
PdfPagesCollection PdfDocument::GetPages(int32_t first, int32_t last)
{
    TraceScope scope(L"PdfDocument::GetPages()");
    if (first < 1 || first > last) {
        throw std::out_of_range("InvalidParameter");
    }
    RequireOpenNativeDocument();
    if (m_pageCacheDocument == GetNativeDocument() && m_pageCache.size() >= static_cast<std::size_t>(last)) {
        // Iterators are 0-based with an exclusive end: first 2 and last 4 copy indexes 1, 2 and 3.
        return PdfPagesCollection(m_pageCache.begin() + (first - 1), m_pageCache.begin() + last);
    }
    PdfPagesCollection result;
    std::shared_ptr<Plumbing::PdfDictionary> catalog = GetCatalogDictionary();
    if (!catalog) {
        return result;
    }
    static const std::wstring hint = L"Pages";
    auto root = PdfPages::DynamicCast(
        PdfItem::GetIndirectionItem(catalog->GetDictionaryValue(std::string("Pages"), hint), hint));
    if (root) {
        PageEnumerator enumerator(&result, first, last);
        EnumeratePages(root, enumerator);
    }
    return result;
}

bool PdfDocument::EnumeratePages(std::shared_ptr<PdfPages> node, CPdfPageEnumerator& enumerator)
{
    return EnumeratePages(node, enumerator, 0);
}

// The result tells the caller whether to go on: false comes only from the enumerator and is passed
// up through every level, while a null or too deep node returns true so that its siblings are
// still visited.
bool PdfDocument::EnumeratePages(const std::shared_ptr<PdfPages>& node, CPdfPageEnumerator& enumerator, int depth)
{
    if (!node) {
        return true;
    }
    std::shared_ptr<Plumbing::PdfKids> kids = node->GetKids();
    // A node without Kids counts as damaged and fails the whole walk, unlike a single unusable
    // kid, which is skipped below.
    if (!kids) {
        throw invalid_operation("BadDataOpeningFile");
    }
    if (depth >= kMostTreeDepth) {
        return true;
    }
    static const std::wstring pageHint = L"Pages|Page";
    const int32_t count = kids->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        PdfItemSmartPtr item = kids->Get(i);
        if (!item) {
            continue;
        }
        // Declared inside the loop so that a direct kid doesn't inherit the reference of the one
        // before it.
        PdfItemSmartPtr reference;
        if (EngineTypeOf(item) == kEngineObject) {
            auto object = Plumbing::PdfObject::DynamicCast(item);
            item = object ? object->GetItem() : nullptr;
        }
        // Follows references until something else turns up. The last reference passed is kept,
        // because the page has to remember how the tree pointed to it. An unresolvable one leaves
        // item null and the kid is skipped.
        while (item && EngineTypeOf(item) == kEngineReference) {
            reference = item;
            auto asReference = Plumbing::PdfReference::DynamicCast(item);
            std::shared_ptr<Plumbing::PdfObject> object = asReference ? asReference->GetObject() : nullptr;
            item = object ? object->GetItem(pageHint) : nullptr;
        }
        auto dictionary = item ? Plumbing::PdfDictionary::DynamicCast(item) : nullptr;
        if (!dictionary) {
            continue;
        }
        if (auto below = PdfPages::DynamicCast(dictionary)) {
            if (!EnumeratePages(below, enumerator, depth + 1)) {
                return false;
            }
        } else if (auto page = PdfPage::DynamicCast(dictionary)) {
            page->SetOriginalReference(reference);
            if (!enumerator.OnPage(page)) {
                return false;
            }
        }
    }
    return true;
}

// Asks the engine directly and neither reads nor fills the page cache.
uint32_t PdfDocument::GetPageCount()
{
    void* handle = Handle();
    uint32_t count = 0;
    CheckEngineStatus(PdfDocumentPageCount(handle, &count), "PdfDocumentPageCount(%1%) == %2%", handle);
    return count;
}

// Cuts the page tree of the open document down to the range, saves it, and puts the tree back if
// anything fails. All checks on the range and the tree come before the first change.
void PdfDocument::Save(NorvaFramework::Plumbing::OverwriteMode mode, std::shared_ptr<PageRange> range)
{
    TraceScope scope(L"PdfDocument::Save()");
    if (!range) {
        throw std::invalid_argument("ArgumentNull");
    }
    const PdfPagesCollection all = GetPages();
    if (all.empty()) {
        throw invalid_operation("PagesArrayEmpty");
    }
    PdfPagesCollection kept;
    for (const int32_t number : range->ToArray(static_cast<int32_t>(all.size()))) {
        // Numbers outside the document are dropped: with 5 pages, 5 picks all[4] and 6 is ignored.
        if (number >= 1 && static_cast<std::size_t>(number) <= all.size()) {
            kept.push_back(all[static_cast<std::size_t>(number) - 1]);
        }
    }
    // Keeping nothing would be read as keeping everything.
    if (kept.empty()) {
        throw invalid_operation("InvalidParameter");
    }
    std::shared_ptr<Plumbing::PdfDictionary> catalog = GetCatalogDictionary();
    static const std::wstring hint = L"Pages";
    auto root = catalog ? PdfPages::DynamicCast(PdfItem::GetIndirectionItem(
                              catalog->GetDictionaryValue(std::string("Pages"), hint), hint))
                        : nullptr;
    if (!root) {
        throw invalid_operation("PagesArrayEmpty");
    }
    // Must be read before SetDirty(true) below, or the handler couldn't tell whether there were
    // unsaved changes earlier.
    const bool wasDirty = GetDirty();
    // Taken outside the try: if copying fails, nothing has been changed yet and there is nothing
    // to restore.
    const PageTreeCopy before(Handle());
    try {
        SetDirty(true);
        // The cached list describes the full tree and would be wrong once RetainPages has cut it.
        ResetPageCache();
        root->RetainPages(kept);
        ValidateBeforeSave(mode, false);
        SetRequiresOptimization(false);
        SetSaveFailureReason(std::string());
        const EngineStatus status = SaveOptimizedNativeObject();
        SetLastError(status);
        if (status == EngineStatusCode::Success) {
            // Restore isn't called on success, so the open document keeps the cut tree.
            SetDirty(false);
            return;
        }
        // Raised inside the try, so a failure reported as a status goes through the same restore
        // as a thrown one.
        ThrowSaveError(status, GetSaveFailureReason());
    } catch (...) {
        before.Restore();
        // Drops whatever was cached while the tree was cut, so that the next GetPages walks the
        // restored one.
        ResetPageCache();
        if (!wasDirty && NativeDocument::IsValidNativeDocument(GetNativeDocument())) {
            try {
                SetDirty(false);
            } catch (...) {
                // the failure being reported is the one that counts
            }
        }
        // The inner handler has ended by now, so this rethrows the original failure and not one
        // from SetDirty.
        throw;
    }
}

// Both documents must be loaded and still live. Only this one is marked as changed.
void PdfDocument::Append(std::shared_ptr<PdfDocument> other)
{
    TraceScope scope(L"PdfDocument::Append()");
    if (!other) {
        throw std::invalid_argument("ArgumentNull");
    }
    if (!IsPdfLoaded() || !other->IsPdfLoaded()) {
        throw invalid_operation("DocumentMustBeOpen");
    }
    if (!NativeDocument::IsValidNativeDocument(GetNativeDocument()) ||
        !NativeDocument::IsValidNativeDocument(other->GetNativeDocument())) {
        throw invalid_operation("DontUseNativeDocumentAfterClose");
    }
    void* handle = Handle();
    void* theirs = other->Handle();
    CheckEngineStatus(PdfDocumentAppend(handle, theirs), "PdfDocumentAppend(%1%, %2%) == %3%", handle, theirs);
    // The cache still lists the pages from before the append, and its document hasn't changed, so
    // GetPages wouldn't notice by itself.
    ResetPageCache();
    SetDirty(true);
}

} // namespace NorvaFramework::Pdf
