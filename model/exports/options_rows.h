// The rows the option classes export alike.
#pragma once

#include "runtime/export_rows.h"

// A read-write property of option class T with the export prefix Prefix:
// Name_get and Name_set over GetName and SetName.
#define NF_EXPORT_OPTION_PROPERTY(Prefix, T, Name)                                                                     \
    NF_EXPORT_CALL(Prefix##_##Name##_get, T, Get##Name)                                                                \
    NF_EXPORT_SETTER(Prefix##_##Name##_set, T, Set##Name)

// The generic family of an option class with a new_: delete_, the casts to
// its base and from Options, and Execute (one virtual for every class).
#define NF_EXPORT_OPTION_CLASS(Prefix, T, Base)                                                                        \
    NF_EXPORT_DELETE(Prefix, T)                                                                                        \
    NF_EXPORT_UPCAST(Prefix, T, Base)                                                                                  \
    NF_EXPORT_DYNAMIC_CAST(Prefix, T, ::NorvaFramework::Model::Plumbing::Options)
