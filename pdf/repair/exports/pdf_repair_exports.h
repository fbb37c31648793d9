// The contract of the exports of the repair (see
// runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// repair_xref.cpp
uint32_t NorvaFramework_Pdf_Repair_RepairXRef_IsPDF(const char16_t*);
// Leaves out the overwrite flag, which the definition passes on as false; both overloads take the
// input path first and the output path second.
int32_t NorvaFramework_Pdf_Repair_RepairXRef_Rebuild__SWIG_0(const char16_t*, const char16_t*);
int32_t NorvaFramework_Pdf_Repair_RepairXRef_Rebuild__SWIG_1(const char16_t*, const char16_t*, uint32_t);
// From here on the first argument is the object itself; the functions above are static and take
// only paths and the flag.
uint32_t NorvaFramework_Pdf_Repair_RepairXRef_Version_get(void*);
void NorvaFramework_Pdf_Repair_RepairXRef_Version_set(void*, uint32_t);
void delete_NorvaFramework_Pdf_Repair_RepairXRef(void*);
uint32_t NorvaFramework_Pdf_Repair_RepairXRef_GetMemorySize(void*);
void NorvaFramework_Pdf_Repair_RepairXRef_OnMemorySizeChanged(void*);
int32_t NorvaFramework_Pdf_Repair_RepairXRef_GetNativeHashCode(void*);
uint32_t NorvaFramework_Pdf_Repair_RepairXRef_IsEqual(void*, void*);

} // extern "C"
