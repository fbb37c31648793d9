// The value collections of numbers and strings.
#include "runtime/exports/runtime_exports.h"

#include "runtime/collection_types.h"
#include "runtime/collections.h"

// Each row defines the list operations that the contract header declares under the same prefix,
// for a collection of integers, bytes, floats or wide strings.
NF_EXPORT_LIST(NorvaFramework_PagesArray, NorvaFramework::PagesArray, "std::vector< int >")
NF_EXPORT_LIST(NorvaFramework_BytesArray, NorvaFramework::BytesArray, "std::vector< unsigned char >")
NF_EXPORT_LIST(NorvaFramework_FloatsArray, NorvaFramework::FloatsArray, "std::vector< float >")
NF_EXPORT_LIST(NorvaFramework_StringsArray, NorvaFramework::StringsArray, "std::vector< std::wstring >")
