// Export families shared by the Interop value classes. Prefix is the
// class's export name (NorvaFramework_Interop_Point), T its C++ class.
#pragma once

#include "runtime/boundary.h"
#include "runtime/frame.h"

// Prefix_Member for a member that takes nothing but the object.
#define NF_EXPORT_MEMBER(Prefix, T, Result, Member)                                                                    \
    NF_EXPORT Result Prefix##_##Member(void* self) { return ::nf::call<T>(self, &T::Member); }

// Prefix_getName and Prefix_setName.
#define NF_EXPORT_ACCESSORS(Prefix, T, Value, Name)                                                                    \
    NF_EXPORT_MEMBER(Prefix, T, Value, get##Name)                                                                      \
    NF_EXPORT void Prefix##_set##Name(void* self, Value value) { ::nf::call<T>(self, &T::set##Name, value); }

// What every value class exports: new_ without arguments (__SWIG_0), the
// memory size and delete_.
#define NF_EXPORT_VALUE_CLASS(Prefix, T)                                                                               \
    NF_EXPORT void* new_##Prefix##__SWIG_0() { return ::nf::create<T>(); }                                             \
    NF_EXPORT_MEMORY_SIZE(Prefix, T)                                                                                   \
    NF_EXPORT_DELETE(Prefix, T)
