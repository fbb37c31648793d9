// The one export macro of the library. Everything else is built with hidden
// visibility, so a symbol reaches the dynamic table only through this macro.
#pragma once

#ifdef NF_EXPORT_LISTING
// The build runs the preprocessor alone over the export files with this
// defined, to write its index of exports: every definition then leaves a
// marker with the file and line of the row that made it, the row's own even
// when a family macro expands into many exports.
#define NF_EXPORT nf_export_index_row __FILE__ __LINE__
#else
#define NF_EXPORT extern "C" __attribute__((visibility("default")))
#endif
