// The contract of the exports of the model's object base, its collection
// base and the model-level collections (see runtime/exports/runtime_exports.h).
#pragma once

#include "runtime/exports/runtime_exports.h"

extern "C" {
// norva_object.cpp
void delete_NorvaFramework_Model_Plumbing_NorvaObject(void*);
// Fixes the flat signatures through which objects of the model are reached from outside C++.
// Objects cross as void* handles, text as char16_t pointers, and numbers as fixed-width types.
// Names with C linkage cannot be overloaded, so the two forms of each member reader carry the
// suffixes __SWIG_0 (name only) and __SWIG_1 (name and index).
int32_t NorvaFramework_Model_Plumbing_NorvaObject_GetIntegralMember__SWIG_0(void*, const char16_t*);
int32_t NorvaFramework_Model_Plumbing_NorvaObject_GetIntegralMember__SWIG_1(void*, const char16_t*, uint32_t);
double NorvaFramework_Model_Plumbing_NorvaObject_GetDoubleMember__SWIG_0(void*, const char16_t*);
double NorvaFramework_Model_Plumbing_NorvaObject_GetDoubleMember__SWIG_1(void*, const char16_t*, uint32_t);
char16_t* NorvaFramework_Model_Plumbing_NorvaObject_GetStringMember__SWIG_0(void*, const char16_t*);
char16_t* NorvaFramework_Model_Plumbing_NorvaObject_GetStringMember__SWIG_1(void*, const char16_t*, uint32_t);
// A ref is a plain 64-bit number, not an object handle, so it cannot be passed as the self of
// another export.
uint64_t NorvaFramework_Model_Plumbing_NorvaObject_GetParentRef(void*);
uint32_t NorvaFramework_Model_Plumbing_NorvaObject_GetID(void*);
uint64_t NorvaFramework_Model_Plumbing_NorvaObject_GetRef(void*);
uint32_t NorvaFramework_Model_Plumbing_NorvaObject_GetObjectType(void*);
char16_t* NorvaFramework_Model_Plumbing_NorvaObject_ToString(void*);
uint32_t NorvaFramework_Model_Plumbing_NorvaObject_GetMemorySize(void*);
void NorvaFramework_Model_Plumbing_NorvaObject_OnMemorySizeChanged(void*);
// The answer is a uint32_t rather than a bool, which keeps its width the same on both sides of the
// boundary.
uint32_t NorvaFramework_Model_Plumbing_NorvaObject_IsEqual(void*, void*);
int32_t NorvaFramework_Model_Plumbing_NorvaObject_GetNativeHashCode(void*);

void delete_NorvaFramework_Model_Plumbing_NorvaCollection(void*);
int32_t NorvaFramework_Model_Plumbing_NorvaCollection_Count_get(void*);
void* NorvaFramework_Model_Plumbing_NorvaCollection_GetNorvaObjects(void*);
// Goes down, from a handle of the base to one of the collection; SWIGSmartPtrUpcast below goes the
// other way.
void* NorvaFramework_Model_Plumbing_NorvaCollection_DynamicCast(void*);
void* NorvaFramework_Model_Plumbing_NorvaCollection_SWIGSmartPtrUpcast(void*);

// The elements are objects, so both type arguments are void*: an element crosses as a handle, not
// by value.
NF_DECLARE_LIST(NorvaFramework_Model_Plumbing_NorvaObjectsCollection, void*, void*)

// model_collections.cpp
#define NF_DECLARE_MODEL_COLLECTION(Prefix)                                                                            \
    void delete_##Prefix(void*);                                                                                       \
    void* Prefix##_DynamicCast(void*);                                                                                 \
    void* Prefix##_SWIGSmartPtrUpcast(void*);
NF_DECLARE_MODEL_COLLECTION(NorvaFramework_Model_StyleTemplatesCollection)
NF_DECLARE_MODEL_COLLECTION(NorvaFramework_Model_FontsCollection)
NF_DECLARE_MODEL_COLLECTION(NorvaFramework_Model_BookmarksCollection)
NF_DECLARE_MODEL_COLLECTION(NorvaFramework_Model_HyperlinksCollection)
NF_DECLARE_MODEL_COLLECTION(NorvaFramework_Model_ListsCollection)
NF_DECLARE_MODEL_COLLECTION(NorvaFramework_Model_Topic)
#undef NF_DECLARE_MODEL_COLLECTION
}
