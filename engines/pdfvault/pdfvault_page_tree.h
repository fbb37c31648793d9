// The page tree as the engine's own items show it, read through the flat
// functions of pdfvault.h alone: the document's object table (values to the
// items they denote), the walk that lists the pages below a node, and what
// the page operations of the engine build on it.
#pragma once

#include "engines/pdfvault/pdfvault.h"

#include <cstdint>
#include <string>
#include <vector>

// The object table of one loaded document: turns a value (a reference, an
// indirect object or a direct item) into the direct item it denotes.
class PdfObjectTable {
public:
    explicit PdfObjectTable(PdfDocumentHandle document) : m_document(document) {}

    PdfDocumentHandle Document() const { return m_document; }
    // The direct item, or null for nothing (a missing object, a chain of
    // references that does not end in a few dozen links, a failed call).
    PdfItemHandle Resolve(PdfItemHandle value) const;
    // The same with the status of a failed call: a missing object and an
    // endless chain give status 0 and no item.
    EngineStatus Follow(PdfItemHandle value, PdfItemHandle* item) const;
    // The dictionary's value under the key, resolved; null when absent.
    PdfItemHandle Lookup(PdfItemHandle dictionary, const char* key) const;
    // The engine item type, 0 for null or a failed call.
    static int32_t TypeOf(PdfItemHandle item);
    // Whether the item is a name with exactly these bytes.
    static bool IsName(PdfItemHandle item, const std::string& bytes);

private:
    PdfDocumentHandle m_document;
};

// A page the walk found: its dictionary, the Kids array that lists it and
// its position there, and the nodes from the walk's start down to that
// array's node.
struct PageTreeLeaf {
    PdfItemHandle page = nullptr;
    PdfItemHandle kids = nullptr;
    int32_t position = 0;
    std::vector<PdfItemHandle> nodes;
};

// The pages below a node of /Type /Pages, in document order: the kids of
// /Type /Pages are walked, those of /Type /Page listed, anything else (no
// dictionary, no or another type, a lower-case name) skipped. A node met a
// second time is skipped, so Kids that lead back end the walk there.
std::vector<PageTreeLeaf> WalkPageTree(const PdfObjectTable& table, PdfItemHandle node);
