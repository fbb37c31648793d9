// Calls into the real library for the Interop value tests, every export
// typed by the contract; and the exports that classes of one shape share,
// so a table of cases can go over the classes.
#pragma once

#include "tests/abi/abi_support.h"

namespace fe {

// The library under test, for helpers outside a test's fixture.
inline Library& Lib()
{
    return RealLibrary();
}

// The generic exports of a value class.
struct ValueClassApi {
    const char* prefix;
    void* (*make)(); // the default constructor
    uint32_t (*memorySize)(void*);
    void (*memorySizeChanged)(void*);
    void (*del)(void*);
};
#define NF_VALUE_CLASS_API(lib, Prefix)                                                                                \
    {                                                                                                                  \
#Prefix, NF_FN(lib, new_##Prefix##__SWIG_0), NF_FN(lib, Prefix##_GetMemorySize),                               \
            NF_FN(lib, Prefix##_OnMemorySizeChanged), NF_FN(lib, delete_##Prefix)                                      \
    }

// A class of two coordinates of type V (Point, Size, PointF, SizeF), made
// from its two coordinates by the constructor New.
template <class V>
struct PairApi {
    const char* prefix;
    void* (*make)(V, V);
    V (*getX)(void*);
    V (*getY)(void*);
    void (*setX)(void*, V);
    void (*setY)(void*, V);
    void (*del)(void*);
};
#define NF_PAIR_API(lib, Prefix, New)                                                                                  \
    {                                                                                                                  \
#Prefix, NF_FN(lib, New), NF_FN(lib, Prefix##_getX), NF_FN(lib, Prefix##_getY), NF_FN(lib, Prefix##_setX),     \
            NF_FN(lib, Prefix##_setY), NF_FN(lib, delete_##Prefix)                                                     \
    }

using InteropTest = ExportTest;

} // namespace fe
