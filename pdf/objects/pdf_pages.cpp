/*
 * Reads what a page tree node holds or inherits, and cuts pages out of the tree. Boxes, rotation
 * and resources share one climb: Inherited puts a callback to the node and then to the ancestors
 * ParentOf finds, until one gives a value. RetainPages works on the engine's tree instead: it
 * lists the pages with CollectPageTreePages, marks those not in the caller's list and has the
 * engine remove them by index.
 */
#include "pdf/objects/pdf_pages.h"

#include "engines/pdfvault/pdfvault_page_tree.h"
#include "foundation/exceptions.h"
#include "pdf/objects/pdf_kids.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_rectangle.h"

#include <optional>
#include <set>

namespace NorvaFramework::Pdf::Plumbing {

NF_PDF_DEFINE_CONSTRUCTORS(PdfPages, PdfDictionary, Pages)

namespace {

// The value may stand in the dictionary itself or behind a reference, so the hint goes to both
// steps.
PdfItemSmartPtr Lookup(const PdfDictionary& item, const char* key, const std::wstring& typeHint = std::wstring())
{
    return PdfItem::GetIndirectionItem(item.GetDictionaryValue(std::string(key), typeHint), typeHint);
}

} // namespace

// What ends the climb is an optional that holds something, not the value in it: an own() that
// returns 0 stops here, one that returns nullopt goes on to the parent. With no answer on the
// whole chain the result is R(), that is 0 or an empty pointer.
template <class R, class Own>
R PdfPages::Inherited(const PdfDictionary& start, Own&& own)
{
    // Nodes are told apart by engine handle. The start is entered first, so a chain A, B, A asks A
    // and B once each and then ends.
    std::set<void*> passed{start.GetHandle()};
    if (auto found = own(start)) {
        return *found;
    }
    for (auto node = ParentOf(start); node && passed.insert(node->GetHandle()).second; node = node->GetParent()) {
        if (auto found = own(*node)) {
            return *found;
        }
    }
    return R();
}

int32_t PdfPages::GetPageCount()
{
    auto count = PdfNumber::DynamicCast(Resolved("Count"));
    return count ? count->GetTruncatedValue() : 0;
}

std::shared_ptr<PdfKids> PdfPages::GetKids() const
{
    return PdfKids::DynamicCast(Resolved("Kids", L"Kids"));
}

std::shared_ptr<PdfRectangle> PdfPages::Box(const char* key) const
{
    using Result = std::shared_ptr<PdfRectangle>;
    // A missing box must become nullopt: an optional holding an empty pointer would count as found
    // and hide the ancestor's box.
    return Inherited<Result>(*this, [key](const PdfDictionary& node) -> std::optional<Result> {
        auto box = OwnBoxOf(node, key);
        return box ? std::optional(box) : std::nullopt;
    });
}

std::shared_ptr<PdfRectangle> PdfPages::GetMediaBox() const
{
    return Box("MediaBox");
}

std::shared_ptr<PdfRectangle> PdfPages::GetCropBox() const
{
    return Box("CropBox");
}

std::shared_ptr<PdfRectangle> PdfPages::GetBleedBox() const
{
    return Box("BleedBox");
}

std::shared_ptr<PdfRectangle> PdfPages::GetTrimBox() const
{
    return Box("TrimBox");
}

std::shared_ptr<PdfRectangle> PdfPages::GetArtBox() const
{
    return Box("ArtBox");
}

int32_t PdfPages::GetRotation() const
{
    // A Rotate entry of another kind stops the search with 0.
    return Inherited<int32_t>(*this, [](const PdfDictionary& node) -> std::optional<int32_t> {
        PdfItemSmartPtr rotate = Lookup(node, "Rotate");
        // Only a missing Rotate passes the question upward. A node with Rotate 0 under a parent
        // with 90 gives 0. The number is cut to an integer but not brought into one turn, so 450
        // stays 450.
        if (!rotate) {
            return std::nullopt;
        }
        auto number = PdfNumber::DynamicCast(rotate);
        return number ? number->GetTruncatedValue() : 0;
    });
}

std::shared_ptr<PdfPages> PdfPages::GetParent() const
{
    return ParentOf(*this);
}

std::shared_ptr<PdfDictionary> PdfPages::GetResources() const
{
    return ResourcesOf(*this);
}

std::shared_ptr<PdfPages> PdfPages::ParentOf(const PdfDictionary& item)
{
    return PdfPages::DynamicCast(Lookup(item, "Parent", L"Pages"));
}

std::shared_ptr<PdfRectangle> PdfPages::OwnBoxOf(const PdfDictionary& item, const char* key)
{
    return PdfRectangle::DynamicCast(Lookup(item, key, L"RectangleF"));
}

std::shared_ptr<PdfDictionary> PdfPages::ResourcesOf(const PdfDictionary& item)
{
    using Result = std::shared_ptr<PdfDictionary>;
    // Unlike Rotate, a Resources entry that is no dictionary counts as absent, and the climb goes
    // on.
    return Inherited<Result>(item, [](const PdfDictionary& node) -> std::optional<Result> {
        auto resources = PdfDictionary::DynamicCast(Lookup(node, "Resources"));
        return resources ? std::optional(resources) : std::nullopt;
    });
}

// The place of a page in this list is the index RetainPages hands to the engine, so the walk's
// order must be kept and no leaf dropped.
std::vector<void*> PdfPages::CollectPageTreePages(const PdfObjectTable& table, void* node)
{
    std::vector<void*> pages;
    for (const PageTreeLeaf& leaf : WalkPageTree(table, node)) {
        pages.push_back(leaf.page);
    }
    return pages;
}

// Every check that can throw here comes before the one engine call that removes, so a refused list
// leaves the tree as it was.
void PdfPages::RetainPages(const PdfPagesCollection& pages)
{
    if (pages.empty() || !ContainsKey(std::string("Kids"))) {
        return;
    }
    void* document = NativeDocument::GetHandle(GetNativeDocument());
    if (document == nullptr || GetPdfObjectType() != static_cast<uint32_t>(PdfObjectType::Dictionary)) {
        return;
    }
    // Empty pointers in the list are skipped. A list of nothing else leaves this set empty and, if
    // the node has pages, ends in the exception below. A page listed twice counts once.
    std::set<void*> kept;
    for (const PdfPageSmartPtr& page : pages) {
        if (page) {
            // Another document's page matches none of ours: keeping it would
            // remove every page.
            if (page->GetNativeDocument() != GetNativeDocument()) {
                throw invalid_operation("InvalidParameter");
            }
            kept.insert(page->GetHandle());
        }
    }
    const std::vector<void*> walked = CollectPageTreePages(PdfObjectTable(document), m_handle);
    // Indexes count from 0 in walk order: with pages A, B, C and only B kept, this becomes 0, 2.
    std::vector<uint32_t> removed;
    for (std::size_t index = 0; index < walked.size(); ++index) {
        if (kept.count(walked[index]) == 0) {
            removed.push_back(static_cast<uint32_t>(index));
        }
    }
    // A list of which no page lies below the node is refused the same way.
    if (!walked.empty() && removed.size() == walked.size()) {
        throw invalid_operation("InvalidParameter");
    }
    if (!removed.empty()) {
        // The engine's answer is not ours to judge: what it could not remove
        // stays in the tree, and the tree stays one the engine can write.
        PdfDocumentRemovePagesByIndex(document, m_handle, removed.data(), static_cast<uint32_t>(removed.size()));
    }
}

} // namespace NorvaFramework::Pdf::Plumbing
