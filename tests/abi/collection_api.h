// The list exports of one collection class, found by the class's export
// prefix: the test front end's view of a collection.
#pragma once

#include "abi_support.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace fe {

// E is an element as an argument, R an element as a result.
template <class E, class R = E>
struct ListApi {
    ListApi(const Library& lib, const std::string& prefix, bool searches = true)
    {
        auto get = [&](auto& fn, const std::string& name) {
            fn = lib.Get<std::remove_pointer_t<std::remove_reference_t<decltype(fn)>>>(name.c_str());
        };
        get(new0, "new_" + prefix + "__SWIG_0");
        get(new1, "new_" + prefix + "__SWIG_1");
        get(new2, "new_" + prefix + "__SWIG_2");
        get(del, "delete_" + prefix);
        get(Clear, prefix + "_Clear");
        get(Add, prefix + "_Add");
        get(size, prefix + "_size");
        get(capacity, prefix + "_capacity");
        get(reserve, prefix + "_reserve");
        get(getitemcopy, prefix + "_getitemcopy");
        get(getitem, prefix + "_getitem");
        get(setitem, prefix + "_setitem");
        get(AddRange, prefix + "_AddRange");
        get(GetRange, prefix + "_GetRange");
        get(Insert, prefix + "_Insert");
        get(InsertRange, prefix + "_InsertRange");
        get(RemoveAt, prefix + "_RemoveAt");
        get(RemoveRange, prefix + "_RemoveRange");
        get(Repeat, prefix + "_Repeat");
        get(Reverse0, prefix + "_Reverse__SWIG_0");
        get(Reverse1, prefix + "_Reverse__SWIG_1");
        get(SetRange, prefix + "_SetRange");
        if (searches) {
            get(Contains, prefix + "_Contains");
            get(IndexOf, prefix + "_IndexOf");
            get(LastIndexOf, prefix + "_LastIndexOf");
            get(Remove, prefix + "_Remove");
        }
    }

    void* (*new0)() = nullptr;
    void* (*new1)(void*) = nullptr;
    void* (*new2)(int32_t) = nullptr;
    void (*del)(void*) = nullptr;
    void (*Clear)(void*) = nullptr;
    void (*Add)(void*, E) = nullptr;
    uint32_t (*size)(void*) = nullptr;
    uint32_t (*capacity)(void*) = nullptr;
    void (*reserve)(void*, uint32_t) = nullptr;
    R (*getitemcopy)(void*, int32_t) = nullptr;
    R (*getitem)(void*, int32_t) = nullptr;
    void (*setitem)(void*, int32_t, E) = nullptr;
    void (*AddRange)(void*, void*) = nullptr;
    void* (*GetRange)(void*, int32_t, int32_t) = nullptr;
    void (*Insert)(void*, int32_t, E) = nullptr;
    void (*InsertRange)(void*, int32_t, void*) = nullptr;
    void (*RemoveAt)(void*, int32_t) = nullptr;
    void (*RemoveRange)(void*, int32_t, int32_t) = nullptr;
    void* (*Repeat)(E, int32_t) = nullptr;
    void (*Reverse0)(void*) = nullptr;
    void (*Reverse1)(void*, int32_t, int32_t) = nullptr;
    void (*SetRange)(void*, int32_t, void*) = nullptr;
    uint32_t (*Contains)(void*, E) = nullptr;
    int32_t (*IndexOf)(void*, E) = nullptr;
    int32_t (*LastIndexOf)(void*, E) = nullptr;
    uint32_t (*Remove)(void*, E) = nullptr;
};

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
