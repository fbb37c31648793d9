// The contract of the exports of the PDF document (see
// runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// pdf_document.cpp
void* new_NorvaFramework_Pdf_PdfDocument__SWIG_0();
// C linkage has no overloading, so the two constructors need symbols of their own; the numbered
// suffix tells them apart.
void* new_NorvaFramework_Pdf_PdfDocument__SWIG_1(const char16_t*);
void delete_NorvaFramework_Pdf_PdfDocument(void*);
void* NorvaFramework_Pdf_PdfDocument_SWIGSmartPtrUpcast(void*);
// Takes a Document, not a PdfDocument, since it is the way back down from the upcast.
void* NorvaFramework_Pdf_PdfDocument_DynamicCast(void*);
uint32_t NorvaFramework_Pdf_PdfDocument_Close(void*);
const char16_t* NorvaFramework_Pdf_PdfDocument_GetExtension(void*);
uint32_t NorvaFramework_Pdf_PdfDocument_IsModified_get(void*);
uint32_t NorvaFramework_Pdf_PdfDocument_AuthenticationMode_get(void*);
int32_t NorvaFramework_Pdf_PdfDocument_EncryptionAlgorithm_get(void*);
uint32_t NorvaFramework_Pdf_PdfDocument_Permissions_get(void*);
uint32_t NorvaFramework_Pdf_PdfDocument_IsPdfLoaded(void*);
void* NorvaFramework_Pdf_PdfDocument_NativeDataBase(void*);
void* NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary(void*);
void* NorvaFramework_Pdf_PdfDocument_GetRoot(void*);
// Look for catalog keys such as /Pages in the result, not for trailer keys such as /Size, as this
// runs GetCatalogDictionary.
void* NorvaFramework_Pdf_PdfDocument_GetTrailer(void*);
void* NorvaFramework_Pdf_PdfDocument_GetInfoDictionary(void*);

// pdf_documents_collection.cpp
NF_DECLARE_LIST(NorvaFramework_Pdf_PdfDocumentsCollection, void*, void*)

} // extern "C"
