/*
 * Loads the bookmark tree link by link as it is asked for, and walks it without recursion. Linked
 * turns a dictionary entry into a wrapper and stores it in the node; Walk goes through these
 * getters, so walking also fills the stores. Emitting and counting are callbacks given to Walk.
 * Sizing and releasing instead go through Links() and touch what is already loaded, reading no
 * further entries.
 */
#include "pdf/objects/pdf_outline.h"

#include "pdf/objects/pdf_action.h"
#include "pdf/objects/pdf_number.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/pdf_reference.h"
#include "pdf/objects/pdf_string.h"

#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

namespace NorvaFramework::Pdf::Plumbing {

namespace {

const std::wstring& OutlineItemHint()
{
    static const std::wstring hint = L"OutlineItem";
    return hint;
}

} // namespace

PdfOutlineNode::PdfOutlineNode(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind)
    : PdfDictionary(std::move(document), kind)
{
}

PdfOutlineNode::PdfOutlineNode(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle)
    : PdfDictionary(std::move(nativeDocument), kind, handle)
{
}

void PdfOutlineNode::ReleaseLinks() noexcept
{
    // Released one by one: a long sibling chain kept through Next would
    // otherwise be destroyed by one nested destructor call per item.
    std::vector<std::shared_ptr<PdfOutlineItem>> pending;
    // Moves the pointers out, which leaves the node's own links empty.
    auto take = [&pending](PdfOutlineNode& node) {
        for (std::shared_ptr<PdfOutlineItem>* link : node.Links()) {
            if (link != nullptr && *link) {
                pending.push_back(std::move(*link));
            }
        }
    };
    take(*this);
    while (!pending.empty()) {
        // This local is the last owner when the count below is 1. Its links have moved to pending
        // before it dies at the end of the pass, so its destructor finds nothing to release and
        // the nesting stays shallow.
        std::shared_ptr<PdfOutlineItem> item = std::move(pending.back());
        pending.pop_back();
        // An item someone else still holds keeps its links; they go with it.
        if (item.use_count() == 1) {
            take(*item);
        }
    }
}

std::shared_ptr<PdfOutlineItem> PdfOutlineNode::Linked(std::shared_ptr<PdfOutlineItem>& kept, const char* key)
{
    // A missing or unsuitable entry leaves kept null, so the next call reads the dictionary again.
    if (!kept) {
        PdfItemSmartPtr value = GetDictionaryValue(std::string(key), OutlineItemHint());
        if (value) {
            kept = PdfOutlineItem::DynamicCast(GetIndirectionItem(std::move(value), OutlineItemHint()));
        }
    }
    return kept;
}

std::shared_ptr<PdfOutlineItem> PdfOutlineNode::GetFirst()
{
    return Linked(m_first, "First");
}

std::shared_ptr<PdfOutlineItem> PdfOutlineNode::GetLast()
{
    return Linked(m_last, "Last");
}

int32_t PdfOutlineNode::GetOpenItems() const
{
    auto count = PdfNumber::DynamicCast(Resolved("Count"));
    return count ? count->GetTruncatedValue() : 0;
}

uint32_t PdfOutlineNode::LinkedSize()
{
    // The outermost call works out every kept item's size, deepest first;
    // the calls that makes find the sizes below them cached.
    static thread_local bool settling = false;
    if (!settling) {
        // Stays set through the sum below too. GetMemorySize can come back here through
        // CalcMemorySize, and such a nested call then skips the collecting and just adds up its
        // links.
        settling = true;
        // Clears the flag on every way out, an exception included; otherwise later calls on this
        // thread would skip the collecting.
        struct Reset {
            ~Reset() { settling = false; }
        } reset;
        std::vector<PdfOutlineNode*> order;
        std::vector<PdfOutlineNode*> pending{this};
        while (!pending.empty()) {
            PdfOutlineNode* node = pending.back();
            pending.pop_back();
            // This node is left out because its own size is what is being worked out.
            if (node != this) {
                order.push_back(node);
            }
            // An item whose size is cached answers from its cache, whatever
            // is below it.
            for (std::shared_ptr<PdfOutlineItem>* link : node->Links()) {
                if (link != nullptr && *link && !(*link)->m_sized) {
                    pending.push_back(link->get());
                }
            }
        }
        // A node enters order before those found through it, so going backwards sizes the far end
        // first. For a loaded chain A, B, C the order is C, B, A, and each finds the size it needs
        // already cached.
        for (auto node = order.rbegin(); node != order.rend(); ++node) {
            (*node)->GetMemorySize();
        }
    }
    uint32_t size = 0;
    for (std::shared_ptr<PdfOutlineItem>* link : Links()) {
        if (link != nullptr && *link) {
            size += (*link)->GetMemorySize();
        }
    }
    m_sized = true;
    return size;
}

template <class Open, class Close>
void PdfOutlineNode::Walk(PdfOutlineItem* first, Open&& open, Close&& close)
{
    // Keyed by engine handle, because one dictionary reached by two links has two wrappers.
    std::unordered_set<void*> met;
    // A link back to the starting node ends its chain. When the walk starts at this very item, its
    // handle must stay out, or the item would be skipped.
    if (first != this) {
        met.insert(m_handle);
    }
    std::vector<PdfOutlineItem*> opened;
    PdfOutlineItem* item = first;
    for (;;) {
        while (item != nullptr && met.insert(item->GetHandle()).second) {
            const bool down = open(*item);
            opened.push_back(item);
            // The kept link owns the item for as long as its holder lives.
            item = down ? item->GetFirst().get() : nullptr;
        }
        if (opened.empty()) {
            return;
        }
        // Nothing is left below the innermost open item, so it is closed and its sibling comes
        // next. With A holding A1 and followed by B: open A, open A1, close A1, close A, open B,
        // close B.
        PdfOutlineItem* done = opened.back();
        opened.pop_back();
        close(*done);
        item = done->GetNext().get();
    }
}

void PdfOutlineNode::EmitChain(PdfOutlineItem* first, Interop::IXmlWriter& writer)
{
    Walk(
        first,
        [&writer](PdfOutlineItem& item) {
            // The element stays open until the close callback, so the children written in between
            // land inside it. Going down does not depend on Count.
            item.EmitOpening(writer);
            return true;
        },
        [&writer](PdfOutlineItem&) { writer.WriteEndElement(); });
}

NF_PDF_DEFINE_CREATING_CONSTRUCTOR(PdfOutlineItem, PdfOutlineNode, OutlineItem)
NF_PDF_DEFINE_WRAPPING_CONSTRUCTOR(PdfOutlineItem, PdfOutlineNode, OutlineItem)

PdfOutlineItem::~PdfOutlineItem()
{
    // Called here because in the base destructor Links() would no longer reach this class's
    // override, and m_next and m_prev would already be gone.
    ReleaseLinks();
}

std::wstring PdfOutlineItem::GetTitle() const
{
    auto title = PdfString::DynamicCast(Resolved("Title"));
    return title ? title->GetValue() : std::wstring();
}

std::shared_ptr<PdfOutlineItem> PdfOutlineItem::GetNext()
{
    return Linked(m_next, "Next");
}

std::shared_ptr<PdfOutlineItem> PdfOutlineItem::GetPrev()
{
    return Linked(m_prev, "Prev");
}

uint32_t PdfOutlineItem::LinkId(const char* key) const
{
    PdfItemSmartPtr value = GetDictionaryValue(std::string(key));
    if (!value) {
        return 0;
    }
    // The entry may come wrapped in an object; one level is taken off before the type is tested.
    // An entry "12 0 R" gives 12.
    if (value->GetPdfObjectType() == static_cast<uint32_t>(PdfObjectType::Object)) {
        auto object = std::dynamic_pointer_cast<PdfObject>(value);
        value = object ? object->GetItem() : nullptr;
    }
    if (!value || value->GetPdfObjectType() != static_cast<uint32_t>(PdfObjectType::Reference)) {
        return 0;
    }
    auto reference = std::dynamic_pointer_cast<PdfReference>(value);
    return reference ? static_cast<uint32_t>(reference->GetObjectId()) : 0;
}

PdfItemSmartPtr PdfOutlineItem::GetParent() const
{
    return Resolved("Parent");
}

std::shared_ptr<PdfAction> PdfOutlineItem::GetA()
{
    // An action that was not found is not remembered, so the next call looks again.
    if (!m_a) {
        static const std::wstring hint = L"Action";
        PdfItemSmartPtr value = GetDictionaryValue(std::string("A"), hint);
        if (value) {
            m_a = PdfAction::DynamicCast(GetIndirectionItem(std::move(value), hint));
            RefreshSize();
        }
    }
    return m_a;
}

PdfItemSmartPtr PdfOutlineItem::GetDest() const
{
    return Resolved("Dest");
}

void PdfOutlineItem::EmitOpening(Interop::IXmlWriter& writer)
{
    writer.WriteStartElement(L"OutlineItem");
    writer.WriteNamedValue(L"Title", GetTitle().c_str());
    writer.WriteNamedValue(L"OpenItems", std::to_wstring(GetOpenItems()).c_str());
    if (std::shared_ptr<PdfAction> action = GetA()) {
        action->Emit(writer);
    }
}

void PdfOutlineItem::Emit(Interop::IXmlWriter& writer)
{
    // Starts at this item itself, so its following siblings are written too.
    EmitChain(this, writer);
}

uint32_t PdfOutlineItem::CalcMemorySize()
{
    const uint32_t linked = LinkedSize();
    // Counts the action only if GetA has already found it.
    return BaseMemorySize() + 80 + linked + (m_a ? m_a->GetMemorySize() : 0);
}

NF_PDF_DEFINE_CREATING_CONSTRUCTOR(PdfOutlines, PdfOutlineNode, Outlines)
NF_PDF_DEFINE_WRAPPING_CONSTRUCTOR(PdfOutlines, PdfOutlineNode, Outlines)

PdfOutlines::~PdfOutlines()
{
    ReleaseLinks();
}

int32_t PdfOutlines::CountVisibleItems()
{
    int64_t visible = 0;
    Walk(
        GetFirst().get(),
        [&visible](PdfOutlineItem& item) {
            ++visible;
            // With A open (Count 2, two childless children) and B closed (Count -3) at the top,
            // the result is 1 + 2 + 1 = 4.
            return item.GetOpenItems() > 0;
        },
        [](PdfOutlineItem&) {});
    return static_cast<int32_t>(std::min<int64_t>(visible, std::numeric_limits<int32_t>::max()));
}

void PdfOutlines::Emit(Interop::IXmlWriter& writer)
{
    writer.WriteStartElement(L"Outlines");
    writer.WriteNamedValue(L"Count", std::to_wstring(CountVisibleItems()).c_str());
    // A second walk with a fresh set of met items: it reuses the links the count loaded and also
    // goes below closed items, so more elements may be written than Count says.
    EmitChain(GetFirst().get(), writer);
    writer.WriteEndElement();
}

uint32_t PdfOutlines::CalcMemorySize()
{
    return BaseMemorySize() + 32 + LinkedSize();
}

} // namespace NorvaFramework::Pdf::Plumbing
