// The list exports of one collection class, found by the class's export
// prefix: the test front end's view of a collection.
#pragma once

#include "tests/abi/abi_support.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace fe {

// E is an element as an argument, R an element as a result. Made by
// NF_LIST_API from the contract, every operation typed by its prototype.
template <class E, class R = E>
struct ListApi {
    void* (*new0)();
    void* (*new1)(void*);
    void* (*new2)(int32_t);
    void (*del)(void*);
    void (*Clear)(void*);
    void (*Add)(void*, E);
    uint32_t (*size)(void*);
    uint32_t (*capacity)(void*);
    void (*reserve)(void*, uint32_t);
    R (*getitemcopy)(void*, int32_t);
    R (*getitem)(void*, int32_t);
    void (*setitem)(void*, int32_t, E);
    void (*AddRange)(void*, void*);
    void* (*GetRange)(void*, int32_t, int32_t);
    void (*Insert)(void*, int32_t, E);
    void (*InsertRange)(void*, int32_t, void*);
    void (*RemoveAt)(void*, int32_t);
    void (*RemoveRange)(void*, int32_t, int32_t);
    void* (*Repeat)(E, int32_t);
    void (*Reverse0)(void*);
    void (*Reverse1)(void*, int32_t, int32_t);
    void (*SetRange)(void*, int32_t, void*);
    uint32_t (*Contains)(void*, E) = nullptr;
    int32_t (*IndexOf)(void*, E) = nullptr;
    int32_t (*LastIndexOf)(void*, E) = nullptr;
    uint32_t (*Remove)(void*, E) = nullptr;
};

// The 22 operations every list has, in the order of ListApi.
#define NF_LIST_API_OPERATIONS(lib, Prefix)                                                                            \
    NF_FN(lib, new_##Prefix##__SWIG_0), NF_FN(lib, new_##Prefix##__SWIG_1), NF_FN(lib, new_##Prefix##__SWIG_2),        \
        NF_FN(lib, delete_##Prefix), NF_FN(lib, Prefix##_Clear), NF_FN(lib, Prefix##_Add), NF_FN(lib, Prefix##_size),  \
        NF_FN(lib, Prefix##_capacity), NF_FN(lib, Prefix##_reserve), NF_FN(lib, Prefix##_getitemcopy),                 \
        NF_FN(lib, Prefix##_getitem), NF_FN(lib, Prefix##_setitem), NF_FN(lib, Prefix##_AddRange),                     \
        NF_FN(lib, Prefix##_GetRange), NF_FN(lib, Prefix##_Insert), NF_FN(lib, Prefix##_InsertRange),                  \
        NF_FN(lib, Prefix##_RemoveAt), NF_FN(lib, Prefix##_RemoveRange), NF_FN(lib, Prefix##_Repeat),                  \
        NF_FN(lib, Prefix##_Reverse__SWIG_0), NF_FN(lib, Prefix##_Reverse__SWIG_1), NF_FN(lib, Prefix##_SetRange)

// A list without the searches, and one with all 26 operations.
#define NF_LIST_API_CORE(lib, Prefix)                                                                                  \
    {                                                                                                                  \
        NF_LIST_API_OPERATIONS(lib, Prefix)                                                                            \
    }
#define NF_LIST_API(lib, Prefix)                                                                                       \
    {                                                                                                                  \
        NF_LIST_API_OPERATIONS(lib, Prefix), NF_FN(lib, Prefix##_Contains), NF_FN(lib, Prefix##_IndexOf),              \
            NF_FN(lib, Prefix##_LastIndexOf), NF_FN(lib, Prefix##_Remove)                                              \
    }

// Whether the library has the export (a collection whose element class is
// not built yet has none).
inline bool HasExport(const Library& lib, const char* name)
{
    try {
        lib.Symbol(name);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace fe
