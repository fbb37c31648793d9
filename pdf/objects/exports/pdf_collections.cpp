// The collections of PDF object wrappers: the array's items, and the maps
// of a dictionary's items and of the named destinations.
#include "pdf/objects/exports/pdf_objects_exports.h"

#include "pdf/objects/pdf_array.h"
#include "pdf/objects/pdf_dictionary.h"
#include "runtime/collections.h"

NF_EXPORT_LIST(NorvaFramework_Pdf_Plumbing_PdfArrayItemsCollection,
               NorvaFramework::Pdf::Plumbing::PdfArrayItemsCollection,
               "std::vector< NorvaFramework::Pdf::Plumbing::PdfItemSmartPtr >")
NF_EXPORT_MAP(
    NorvaFramework_Pdf_Plumbing_PdfDictionaryItemsCollection,
    NorvaFramework::Pdf::Plumbing::PdfDictionaryItemsCollection,
    "std::map< std::wstring,std::shared_ptr< NorvaFramework::Pdf::Plumbing::PdfItem >,std::less< std::wstring > >")
NF_EXPORT_MAP(
    NorvaFramework_Pdf_Plumbing_PdfNamedDestinationsCollection,
    NorvaFramework::Pdf::Plumbing::PdfNamedDestinationsCollection,
    "std::map< std::wstring,std::shared_ptr< NorvaFramework::Pdf::Plumbing::PdfArray >,std::less< std::wstring > >")
