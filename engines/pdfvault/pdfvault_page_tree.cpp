/*
 * Removes pages from a PDF by their place in reading order. Values read from the document go
 * through PdfObjectTable, which follows references down to a direct item, so the other code can
 * test item types directly. WalkPageTree flattens the tree into leaves, each remembering the array
 * slot that holds it and the nodes above it. PdfDocumentRemovePagesByIndex uses that record to
 * empty the slots and lower the counts. The leaves describe the tree as it was walked and go stale
 * once an array changes.
 */
#include "engines/pdfvault/pdfvault_page_tree.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

namespace {

constexpr int32_t kObject = 1;
constexpr int32_t kReference = 2;
constexpr int32_t kDictionary = 3;
constexpr int32_t kArray = 4;
constexpr int32_t kNumber = 7;
constexpr int32_t kName = 9;
// Longer chains of references to references are no PDF a writer makes.
constexpr int kMaxLinks = 64;

bool IsNode(const PdfObjectTable& table, PdfItemHandle item)
{
    return PdfObjectTable::TypeOf(item) == kDictionary && PdfObjectTable::IsName(table.Lookup(item, "Type"), "Pages");
}

} // namespace

// Each pass unwraps one layer. Where a reference gives an object and that object gives a
// dictionary, two passes unwrap and a third hands the dictionary back. When the value becomes null
// or the passes run out, the call still succeeds with a null item, so callers must test the item
// as well as the status.
EngineStatus PdfObjectTable::Follow(PdfItemHandle value, PdfItemHandle* item) const
{
    *item = nullptr;
    for (int link = 0; value != nullptr && link < kMaxLinks; ++link) {
        int32_t type = 0;
        if (const EngineStatus status = PdfObjectGetType(value, &type); status != EngineStatusCode::Success) {
            return status;
        }
        PdfItemHandle next = nullptr;
        EngineStatus status = EngineStatusCode::Success;
        if (type == kReference) {
            status = PdfReferenceGetObject(m_document, value, &next);
        } else if (type == kObject) {
            status = PdfObjectGetItem(value, &next);
        } else {
            *item = value;
            return EngineStatusCode::Success;
        }
        if (status != EngineStatusCode::Success) {
            return status;
        }
        value = next;
    }
    return EngineStatusCode::Success;
}

PdfItemHandle PdfObjectTable::Resolve(PdfItemHandle value) const
{
    PdfItemHandle item = nullptr;
    return Follow(value, &item) == EngineStatusCode::Success ? item : nullptr;
}

PdfItemHandle PdfObjectTable::Lookup(PdfItemHandle dictionary, const char* key) const
{
    PdfItemHandle value = nullptr;
    if (PdfDictionaryGetValueByKey(dictionary, key, &value) != EngineStatusCode::Success) {
        return nullptr;
    }
    return Resolve(value);
}

int32_t PdfObjectTable::TypeOf(PdfItemHandle item)
{
    int32_t type = 0;
    if (item == nullptr || PdfObjectGetType(item, &type) != EngineStatusCode::Success) {
        return 0;
    }
    return type;
}

bool PdfObjectTable::IsName(PdfItemHandle item, const std::string& bytes)
{
    const char* name = nullptr;
    uint32_t length = 0;
    if (TypeOf(item) != kName || PdfNameGetValue(item, &name, &length) != EngineStatusCode::Success) {
        return false;
    }
    return length == bytes.size() && (length == 0 || std::memcmp(name, bytes.data(), length) == 0);
}

std::vector<PageTreeLeaf> WalkPageTree(const PdfObjectTable& table, PdfItemHandle node)
{
    std::vector<PageTreeLeaf> leaves;
    if (!IsNode(table, node)) {
        return leaves;
    }
    // Depth first with a stack of its own, so a deep tree does not deepen
    // the call stack: each frame is a node's Kids array and the next
    // position to read.
    struct Frame {
        PdfItemHandle kids;
        int32_t count;
        int32_t next;
    };
    std::vector<Frame> stack;
    std::vector<PdfItemHandle> path;
    std::set<PdfItemHandle> visited;
    // Opens a node: marks it visited, then pushes its frame and its path entry together. A node
    // whose Kids is no readable array gets a count of 0 and is popped on the next turn.
    auto enter = [&](PdfItemHandle n) {
        visited.insert(n);
        PdfItemHandle kids = table.Lookup(n, "Kids");
        int32_t count = 0;
        if (PdfObjectTable::TypeOf(kids) != kArray || PdfArrayGetCount(kids, &count) != EngineStatusCode::Success) {
            count = 0;
        }
        stack.push_back({kids, count, 0});
        path.push_back(n);
    };
    enter(node);
    while (!stack.empty()) {
        Frame& top = stack.back();
        // stack and path grow and shrink together, so path holds exactly the open nodes, from the
        // start node to the one being read.
        if (top.next >= top.count) {
            stack.pop_back();
            path.pop_back();
            continue;
        }
        // The position moves on before the kid is read, so a skipped kid cannot stall the loop.
        // top is not used after enter, whose push may move the frames.
        const int32_t position = top.next++;
        PdfItemHandle kids = top.kids;
        PdfItemHandle value = nullptr;
        if (PdfArrayGetValue(kids, position, &value) != EngineStatusCode::Success) {
            continue;
        }
        PdfItemHandle kid = table.Resolve(value);
        if (PdfObjectTable::TypeOf(kid) != kDictionary) {
            continue;
        }
        PdfItemHandle type = table.Lookup(kid, "Type");
        if (PdfObjectTable::IsName(type, "Pages")) {
            if (visited.count(kid) == 0) {
                enter(kid);
            }
        } else if (PdfObjectTable::IsName(type, "Page")) {
            leaves.push_back({kid, kids, position, path});
        }
    }
    return leaves;
}

EngineStatus PdfDocumentRemovePagesByIndex(PdfDocumentHandle document, PdfItemHandle node, const uint32_t* indices,
                                           uint32_t count)
{
    if (indices == nullptr && count != 0) {
        return EngineStatusCode::Fail;
    }
    if (node == nullptr) {
        return EngineStatusCode::Fail;
    }
    const PdfObjectTable table(document);
    const std::vector<PageTreeLeaf> leaves = WalkPageTree(table, node);
    std::vector<const PageTreeLeaf*> removed;
    // The indices are all checked before the first removal, so a bad one fails the call with the
    // tree untouched.
    for (uint32_t i = 0; i < count; ++i) {
        if (indices[i] >= leaves.size()) {
            return EngineStatusCode::Fail;
        }
        removed.push_back(&leaves[indices[i]]);
    }
    // From the back of each Kids array, so that the positions still to
    // remove stay where the walk saw them; an index given twice goes once.
    std::sort(removed.begin(), removed.end(), [](const PageTreeLeaf* a, const PageTreeLeaf* b) {
        // The positions are swapped between the two sides: arrays sort ascending, positions within
        // one array descending. Removing positions 1 and 3 takes 3 first, and 1 still names the
        // same page.
        return std::pair(a->kids, b->position) < std::pair(b->kids, a->position);
    });
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    EngineStatus status = EngineStatusCode::Success;
    for (const PageTreeLeaf* leaf : removed) {
        const EngineStatus removal = PdfArrayRemoveValue(leaf->kids, leaf->position);
        if (removal != EngineStatusCode::Success) {
            // A failed removal leaves the counts alone and does not stop the others; the caller
            // gets the last failure.
            status = removal;
            continue;
        }
        // Every node above the page counts one page less.
        for (PdfItemHandle above : leaf->nodes) {
            PdfItemHandle pages = table.Lookup(above, "Count");
            double value = 0;
            if (PdfObjectTable::TypeOf(pages) == kNumber &&
                PdfNumberGetValue(pages, &value) == EngineStatusCode::Success && value >= 1) {
                // Reached only for a count of at least 1, so a count that was too low in the file
                // does not turn negative.
                PdfNumberSetValue(pages, value - 1);
            }
        }
    }
    return status;
}
