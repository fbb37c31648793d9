// The contract of the exports of the security handlers and of the PDF
// document's protection (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// security.cpp: the document's protection
uint32_t NorvaFramework_Pdf_PdfDocument_EnterOwnerAuthenticationMode(void*, const char16_t*);
char16_t* NorvaFramework_Pdf_PdfDocument_InquireUserPasswordByOwnerPassword(void*, const char16_t*);
uint32_t NorvaFramework_Pdf_PdfDocument_CheckOwnerPassword(void*, const char16_t*);
uint32_t NorvaFramework_Pdf_PdfDocument_CheckUserPassword(void*, const char16_t*);
// The first pointer is the document and the second the handler. Both are void*, so the compiler
// won't notice when they are swapped.
void NorvaFramework_Pdf_PdfDocument_SaveProtected__SWIG_0(void*, void*, int32_t, uint32_t);
// Without the last argument, optimized is false.
void NorvaFramework_Pdf_PdfDocument_SaveProtected__SWIG_1(void*, void*, int32_t);
// Without mode and optimized, they are 0 and false.
void NorvaFramework_Pdf_PdfDocument_SaveProtected__SWIG_2(void*, void*);
// The path stands between the document and the handler, and the rest keeps the order of
// SaveProtected.
void NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_0(void*, const char16_t*, void*, int32_t, uint32_t);
void NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_1(void*, const char16_t*, void*, int32_t);
void NorvaFramework_Pdf_PdfDocument_SaveAsProtected__SWIG_2(void*, const char16_t*, void*);

// security.cpp: the handlers
void delete_NorvaFramework_Pdf_PdfSecurityHandler(void*);
int32_t NorvaFramework_Pdf_PdfSecurityHandler_EncryptionAlgorithm_get(void*);
// PDF permissions are a set of 32 flag bits, and the unsigned type keeps the top bit from making
// the value negative: 0xFFFFFFFC reads as 4294967292, not as -4.
uint32_t NorvaFramework_Pdf_PdfSecurityHandler_Permissions_get(void*);
uint32_t NorvaFramework_Pdf_PdfSecurityHandler_IsOwner_get(void*);
uint32_t NorvaFramework_Pdf_PdfSecurityHandler_GetObjectType(void*);
uint32_t NorvaFramework_Pdf_PdfSecurityHandler_GetMemorySize(void*);
void NorvaFramework_Pdf_PdfSecurityHandler_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Pdf_PdfSecurityHandler_GetNativeHashCode(void*);
// Both arguments are handlers seen as the base class, so a password or certificate handler goes
// through its upcast first.
uint32_t NorvaFramework_Pdf_PdfSecurityHandler_IsEqual(void*, void*);

void* new_NorvaFramework_Pdf_PdfPasswordSecurityHandler();
void delete_NorvaFramework_Pdf_PdfPasswordSecurityHandler(void*);
const char16_t* NorvaFramework_Pdf_PdfPasswordSecurityHandler_GetOpenPassword(void*);
void NorvaFramework_Pdf_PdfPasswordSecurityHandler_SetOpenPassword(void*, const char16_t*);
const char16_t* NorvaFramework_Pdf_PdfPasswordSecurityHandler_GetOwnerPassword(void*);
void NorvaFramework_Pdf_PdfPasswordSecurityHandler_SetOwnerPassword(void*, const char16_t*);
// Wants a password handler as it came from new_ or DynamicCast; one that has been upcast belongs
// with the getter of the base.
int32_t NorvaFramework_Pdf_PdfPasswordSecurityHandler_EncryptionAlgorithm_get(void*);
void NorvaFramework_Pdf_PdfPasswordSecurityHandler_EncryptionAlgorithm_set(void*, int32_t);
uint32_t NorvaFramework_Pdf_PdfPasswordSecurityHandler_Permissions_get(void*);
void NorvaFramework_Pdf_PdfPasswordSecurityHandler_Permissions_set(void*, uint32_t);
// Takes a PdfSecurityHandler and looks for the password handler in it.
void* NorvaFramework_Pdf_PdfPasswordSecurityHandler_DynamicCast(void*);
void* NorvaFramework_Pdf_PdfPasswordSecurityHandler_SWIGSmartPtrUpcast(void*);

void* new_NorvaFramework_Pdf_PdfCertificateSecurityHandler();
void delete_NorvaFramework_Pdf_PdfCertificateSecurityHandler(void*);
// Like the password handler's cast, starts from the base class, and SWIGSmartPtrUpcast leads back
// to it.
void* NorvaFramework_Pdf_PdfCertificateSecurityHandler_DynamicCast(void*);
void* NorvaFramework_Pdf_PdfCertificateSecurityHandler_SWIGSmartPtrUpcast(void*);

} // extern "C"
