// Inside the page editing: the pages of an engine document as qpdf objects,
// in the order of the engine's own page-tree walk (bounded, and a node met
// twice is skipped), so that page indices mean what they mean to the rest
// of the engine.
#pragma once

#include "engines/pdfvault/pdfvault.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <vector>

namespace pageedit {

struct PageEntry {
    QPDFObjectHandle page;
    // The nodes above the page, from the root down to its parent.
    std::vector<QPDFObjectHandle> nodes;
};

struct DocumentPages {
    QPDF* pdf = nullptr;
    QPDFObjectHandle root; // the page-tree root node
    std::vector<PageEntry> pages;
};

// What an edit of objects works on: the pages, and the recording of each
// object before the edit changes it (a direct object is recorded with the
// object that holds it).
struct EditContext {
    PdfDocumentHandle document;
    DocumentPages& pages;
    std::function<void(QPDFObjectHandle)> touch;
};

// Fail for a handle that is not a live loaded document; BadData when it has
// no page-tree root.
EngineStatus ReadDocumentPages(PdfDocumentHandle document, DocumentPages& out);

// The page's value of an entry it inherits (MediaBox, CropBox, Rotate,
// Resources): its own, else the nearest node's; null when none has it.
QPDFObjectHandle InheritedValue(PageEntry entry, const char* key);

// Drops the annotation handles of a document that is being closed.
void ForgetAnnotations(PdfDocumentHandle document);

// A PDF text string: UTF-16BE with its byte-order mark.
QPDFObjectHandle TextString(const std::wstring& text);
// A text string's text, whatever its encoding.
std::wstring DecodeTextString(QPDFObjectHandle string);

// A copy of the page for `target` (the page's own document or another):
// inherited entries made its own, /Parent left out, its annotations copied
// with /P pointing at the copy. Within one document the content and
// resources are shared; across documents qpdf copies what they reach.
QPDFObjectHandle CopyPage(QPDF& target, PageEntry entry);

} // namespace pageedit
