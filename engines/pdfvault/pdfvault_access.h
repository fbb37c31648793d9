// What the PDF engine stand-in publishes to the engines that work on its
// open documents (the page editor, the conversion engine): the qpdf
// document behind an engine document, the count of item edits by which a
// reader knows a document changed, and the rule that turns qpdf's
// exceptions into statuses. Everything else of the engine's inside stays in
// pdfvault_internal.h, which only the engine includes.
#pragma once

#include "engines/pdfvault/pdfvault.h"

#include <atomic>
#include <cstdint>

class QPDF;

namespace pdfvault {

// Counts the edits of items in every table. qpdf values can be shared by
// tables (a loose item stored into a document), so a cache of one table is
// dropped by an edit made through any table.
extern std::atomic<uint64_t> g_itemEdits;
inline uint64_t EditCount()
{
    return g_itemEdits.load(std::memory_order_acquire);
}
inline void NoteEdit()
{
    g_itemEdits.fetch_add(1, std::memory_order_acq_rel);
}

// The status of the exception being handled (call from a catch block).
EngineStatus StatusOfCurrentException() noexcept;

// The qpdf document of the live, loaded engine document whose object
// database (PdfDocumentGetObjectDB) the handle is; null for any other
// handle. It stays the document's while the document is open.
QPDF* QpdfOfDatabase(PdfObjectDBHandle database);
// Marks that document changed (its qpdf document was edited directly), so
// that it reports itself modified; nothing for any other handle.
void NoteDocumentChanged(PdfObjectDBHandle database);

} // namespace pdfvault
