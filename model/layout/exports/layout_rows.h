// The rows the layout exports share: the generic family of a class, and a
// child list handed out as the address of the object's own vector, which
// the front end reads in place.
#pragma once

#include "runtime/export_rows.h"

#define NF_LAYOUT_CHILDREN(Export, T, Member)                                                                          \
    NF_EXPORT void* Export(void* self)                                                                                 \
    {                                                                                                                  \
        return ::nf::call<T>(                                                                                          \
            self, [](T & object) -> auto& { return object.Member(); });                                                \
    }

// delete_, the memory size and the identity of a class of its own.
#define NF_EXPORT_LAYOUT_ROOT(Name)                                                                                    \
    NF_EXPORT_DELETE(NorvaFramework_Model_Layout_##Name, Name)                                                         \
    NF_EXPORT_MEMORY_SIZE(NorvaFramework_Model_Layout_##Name, Name)                                                    \
    NF_EXPORT_IDENTITY(NorvaFramework_Model_Layout_##Name, Name)

// delete_ and the casts of a class derived from LayoutObject.
#define NF_EXPORT_LAYOUT_OBJECT(Name)                                                                                  \
    NF_EXPORT_DELETE(NorvaFramework_Model_Layout_##Name, Name)                                                         \
    NF_EXPORT_UPCAST(NorvaFramework_Model_Layout_##Name, Name, LayoutObject)                                           \
    NF_EXPORT_DYNAMIC_CAST(NorvaFramework_Model_Layout_##Name, Name, LayoutObject)
