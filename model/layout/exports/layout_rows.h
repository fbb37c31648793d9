// The row the layout exports share: a child list handed out as the address
// of the object's own vector, which the front end reads in place.
#pragma once

#include "runtime/export_rows.h"

#define NF_LAYOUT_CHILDREN(Export, T, Member)                                                                          \
    NF_EXPORT void* Export(void* self)                                                                                 \
    {                                                                                                                  \
        return ::nf::call<T>(self, [](T& object) -> void* { return &object.Member(); });                              \
    }
