// The export rows: one line per export, or per family of exports, over the
// call frame.
#pragma once

#include "runtime/boundary.h"
#include "runtime/frame.h"

// Per-class generic exports; Prefix is the export name of the class
// (NorvaFramework_Pdf_PdfDocument), T its C++ class.
#define NF_EXPORT_DELETE(Prefix, T)                                                                                    \
    NF_EXPORT void delete_##Prefix(void* self)                                                                         \
    {                                                                                                                  \
        ::nf::Destroy<T>(self);                                                                                        \
    }

// Classes with static members only have no instances and no new_ export:
// no pointer the front end holds can be one of theirs, so their delete_
// frees nothing, whatever it is given.
#define NF_EXPORT_DELETE_STATIC(Prefix)                                                                                \
    NF_EXPORT void delete_##Prefix(void*) {}

#define NF_EXPORT_UPCAST(Prefix, T, Base)                                                                              \
    NF_EXPORT void* Prefix##_SWIGSmartPtrUpcast(void* self)                                                            \
    {                                                                                                                  \
        return ::nf::Upcast<T, Base>(self);                                                                            \
    }

#define NF_EXPORT_DYNAMIC_CAST(Prefix, T, Base)                                                                        \
    NF_EXPORT void* Prefix##_DynamicCast(void* other)                                                                  \
    {                                                                                                                  \
        return ::nf::DynamicCastBox<Base, T>(other);                                                                   \
    }

#define NF_EXPORT_IDENTITY(Prefix, T)                                                                                  \
    NF_EXPORT int32_t Prefix##_GetNativeHashCode(void* self)                                                           \
    {                                                                                                                  \
        return ::nf::NativeHashCode<T>(self);                                                                          \
    }                                                                                                                  \
    NF_EXPORT uint32_t Prefix##_IsEqual(void* self, void* other)                                                       \
    {                                                                                                                  \
        return ::nf::IsEqualBox<T>(self, other);                                                                       \
    }

#define NF_EXPORT_GET_MEMORY_SIZE(Prefix, T)                                                                           \
    NF_EXPORT uint32_t Prefix##_GetMemorySize(void* self)                                                              \
    {                                                                                                                  \
        return ::nf::call<T>(self, &T::GetMemorySize);                                                                 \
    }

#define NF_EXPORT_ON_MEMORY_SIZE_CHANGED(Prefix, T)                                                                    \
    NF_EXPORT void Prefix##_OnMemorySizeChanged(void* self)                                                            \
    {                                                                                                                  \
        ::nf::call<T>(self, &T::OnMemorySizeChanged);                                                                  \
    }

#define NF_EXPORT_MEMORY_SIZE(Prefix, T)                                                                               \
    NF_EXPORT_GET_MEMORY_SIZE(Prefix, T)                                                                               \
    NF_EXPORT_ON_MEMORY_SIZE_CHANGED(Prefix, T)

// One-line exports of members that are not overloaded, named in full; the
// boundary types follow from the member's signature. Export calls
// T::Member with the object alone (a getter, a query, or an action without
// arguments):
#define NF_EXPORT_CALL(Export, T, Member)                                                                              \
    NF_EXPORT ::nf::member_result_t<&T::Member> Export(void* self)                                                     \
    {                                                                                                                  \
        return ::nf::call<T>(self, &T::Member);                                                                        \
    }

// Export calls T::Member with one argument and returns nothing (a setter).
#define NF_EXPORT_SETTER(Export, T, Member)                                                                            \
    NF_EXPORT void Export(void* self, ::nf::member_argument_t<&T::Member> value)                                       \
    {                                                                                                                  \
        ::nf::call<T>(self, &T::Member, value);                                                                        \
    }

// A read-write property Name of class T with the export prefix Prefix:
// Prefix_Name_get over T::GetName and Prefix_Name_set over T::SetName.
#define NF_EXPORT_PROPERTY(Prefix, T, Name)                                                                            \
    NF_EXPORT_CALL(Prefix##_##Name##_get, T, Get##Name)                                                                \
    NF_EXPORT_SETTER(Prefix##_##Name##_set, T, Set##Name)

// Export calls T::Member with one or two arguments and returns what the
// member returns (an action with arguments, a query with a key).
#define NF_EXPORT_CALL1(Export, T, Member)                                                                             \
    NF_EXPORT ::nf::member_result_t<&T::Member> Export(void* self, ::nf::member_argument_t<&T::Member, 0> a)           \
    {                                                                                                                  \
        return ::nf::call<T>(self, &T::Member, a);                                                                     \
    }
#define NF_EXPORT_CALL2(Export, T, Member)                                                                             \
    NF_EXPORT ::nf::member_result_t<&T::Member> Export(void* self, ::nf::member_argument_t<&T::Member, 0> a,           \
                                                       ::nf::member_argument_t<&T::Member, 1> b)                       \
    {                                                                                                                  \
        return ::nf::call<T>(self, &T::Member, a, b);                                                                  \
    }
