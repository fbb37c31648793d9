// The collection of documents.
#include "pdf/document/exports/pdf_document_exports.h"

#include "pdf/document/pdf_document.h"
#include "runtime/collections.h"

// The prefix has to match the NF_DECLARE_LIST line in pdf_document_exports.h, which declares the
// list with void* elements.
NF_EXPORT_LIST(NorvaFramework_Pdf_PdfDocumentsCollection, NorvaFramework::Pdf::PdfDocumentsCollection,
               "std::vector< NorvaFramework::Pdf::PdfDocumentSmartPtr >")
