// The rows the option classes export alike.
#pragma once

#include "runtime/export_rows.h"

// The generic family of an option class with a new_: delete_, the casts to
// its base and from Options, and Execute (one virtual for every class).
#define NF_EXPORT_OPTION_CLASS(Prefix, T, Base)                                                                        \
    NF_EXPORT_DELETE(Prefix, T)                                                                                        \
    NF_EXPORT_UPCAST(Prefix, T, Base)                                                                                  \
    NF_EXPORT_DYNAMIC_CAST(Prefix, T, ::NorvaFramework::Model::Plumbing::Options)
