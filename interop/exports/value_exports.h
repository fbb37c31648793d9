// Export families shared by the Interop value classes. Prefix is the
// class's export name (NorvaFramework_Interop_Point), T its C++ class.
#pragma once

#include "runtime/boundary.h"
#include "runtime/frame.h"

// Prefix_getName and Prefix_setName.
#define NF_EXPORT_ACCESSORS(Prefix, T, Name)                                                                           \
    NF_EXPORT_CALL(Prefix##_get##Name, T, get##Name)                                                                   \
    NF_EXPORT_SETTER(Prefix##_set##Name, T, set##Name)

// What every value class exports: new_ without arguments (__SWIG_0), the
// memory size and delete_.
#define NF_EXPORT_VALUE_CLASS(Prefix, T)                                                                               \
    NF_EXPORT void* new_##Prefix##__SWIG_0()                                                                           \
    {                                                                                                                  \
        return ::nf::create<T>();                                                                                      \
    }                                                                                                                  \
    NF_EXPORT_MEMORY_SIZE(Prefix, T)                                                                                   \
    NF_EXPORT_DELETE(Prefix, T)
