// The outline (bookmark tree): the root dictionary PdfOutlines and its item
// dictionaries PdfOutlineItem, linked by First, Last, Next and Prev. Each
// wrapper keeps what its getters found, so walking a link again costs no
// engine call; the links are new wrappers each, so the kept pointers never
// form a cycle even where the file's links do.
#pragma once

#include "pdf/objects/pdf_dictionary.h"

#include <array>

namespace NorvaFramework::Pdf::Plumbing {

class PdfAction;
class PdfOutlineItem;

// What the root and the items share: First and Last, the Count entry, and
// the walks over the links, which end at an item they met before and keep
// their depth on the heap.
class PdfOutlineNode : public PdfDictionary {
public:
    std::shared_ptr<PdfOutlineItem> GetFirst();
    std::shared_ptr<PdfOutlineItem> GetLast();
    // Count truncated toward zero (negative for a closed item), saturated to
    // 32 bits; 0 when absent or no number.
    int32_t GetOpenItems() const;

protected:
    PdfOutlineNode(std::shared_ptr<NorvaFramework::Plumbing::Document> document, PdfObjectType kind);
    PdfOutlineNode(std::shared_ptr<NativeDocument> nativeDocument, PdfObjectType kind, void* handle);

    // The kept link of key, or the entry read with the hint "OutlineItem"
    // and kept when it is an outline item.
    std::shared_ptr<PdfOutlineItem> Linked(std::shared_ptr<PdfOutlineItem>& kept, const char* key);
    // The sizes of the kept links (and of what they keep), each from its own
    // cache; worked out deepest first, so no size reaches far down the stack.
    uint32_t LinkedSize();
    // The cached links of this node, empty ones included.
    virtual std::array<std::shared_ptr<PdfOutlineItem>*, 4> Links() { return {&m_first, &m_last, nullptr, nullptr}; }

    // The items of the sibling chain from first, each once: an item met
    // before ends its chain. open(item) is called when an item is reached
    // and answers whether to go down to its First; close(item) after its
    // children, before its Next.
    template <class Open, class Close>
    void Walk(PdfOutlineItem* first, Open&& open, Close&& close);
    // Each item of the chain from first as its element, its children inside.
    void EmitChain(PdfOutlineItem* first, Interop::IXmlWriter& writer);
    // Empties the kept links without one nested destructor per item; each
    // class's destructor calls it while its Links() are still whole.
    void ReleaseLinks() noexcept;

    std::shared_ptr<PdfOutlineItem> m_first;
    std::shared_ptr<PdfOutlineItem> m_last;

private:
    // Whether the memory-size cache holds this node's size (sizes are never
    // 0): the walk of LinkedSize stops at such a node, so that an item whose
    // action is found late does not walk everything kept after it again.
    bool m_sized = false;
};

class PdfOutlineItem : public PdfOutlineNode {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfOutlineItem);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfOutlineItem);
    ~PdfOutlineItem() override;

    // Title decoded as a PDF text string; empty when absent or no string.
    std::wstring GetTitle() const;
    std::shared_ptr<PdfOutlineItem> GetNext();
    std::shared_ptr<PdfOutlineItem> GetPrev();
    // The object number of the reference stored under the key; 0 when the
    // entry is absent or direct.
    uint32_t GetFirstID() const { return LinkId("First"); }
    uint32_t GetNextID() const { return LinkId("Next"); }
    uint32_t GetLastID() const { return LinkId("Last"); }
    uint32_t GetPrevID() const { return LinkId("Prev"); }
    // Parent as the factory types it without hint; not kept.
    PdfItemSmartPtr GetParent() const;
    // A with the hint "Action"; kept, and the memory size recomputed, once found.
    std::shared_ptr<PdfAction> GetA();
    // Dest as its direct item (array, name or string); not kept.
    PdfItemSmartPtr GetDest() const;

    // The item, its children inside it and then its following siblings,
    // each item once.
    void Emit(Interop::IXmlWriter& writer) override;
    uint32_t CalcMemorySize() override;

    NF_PDF_DYNAMIC_CAST(PdfOutlineItem);

protected:
    std::array<std::shared_ptr<PdfOutlineItem>*, 4> Links() override { return {&m_first, &m_last, &m_next, &m_prev}; }

private:
    friend class PdfOutlineNode;

    uint32_t LinkId(const char* key) const;
    // The item's element up to its children: start, Title, OpenItems, Action.
    void EmitOpening(Interop::IXmlWriter& writer);

    std::shared_ptr<PdfAction> m_a;
    std::shared_ptr<PdfOutlineItem> m_next;
    std::shared_ptr<PdfOutlineItem> m_prev;
};

class PdfOutlines : public PdfOutlineNode {
public:
    NF_PDF_CREATING_CONSTRUCTOR(PdfOutlines);
    NF_PDF_WRAPPING_CONSTRUCTOR(PdfOutlines);
    ~PdfOutlines() override;

    // The number of items a viewer shows with the outline as the file opens
    // it: every top-level item, and below an item whose Count is positive
    // (an open item) its children, counted the same way. Items reached
    // again through a cycle count once.
    int32_t CountVisibleItems();

    // "Outlines" with the visible item count and the whole tree.
    void Emit(Interop::IXmlWriter& writer) override;
    uint32_t CalcMemorySize() override;

    NF_PDF_DYNAMIC_CAST(PdfOutlines);
};

using PdfOutlineItemSmartPtr = std::shared_ptr<PdfOutlineItem>;
using PdfOutlinesSmartPtr = std::shared_ptr<PdfOutlines>;

} // namespace NorvaFramework::Pdf::Plumbing

NF_TYPE_NAME(NorvaFramework::Pdf::Plumbing::PdfOutlineItem);
NF_TYPE_NAME(NorvaFramework::Pdf::Plumbing::PdfOutlines);
