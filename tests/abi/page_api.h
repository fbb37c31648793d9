// The pages of a document as the front end reaches them: the catalog's page
// tree walked through the exports, each page as a PdfPage box.
#pragma once

#include "tests/abi/abi_support.h"
#include "tests/abi/pdf_objects_api.h"

#include <set>
#include <vector>

namespace fe {

namespace page_walk {

// Appends the pages below the node in document order; a node met again is
// not walked twice.
inline void Collect(const Library& lib, const Item& node, std::vector<Item>& pages, std::set<void*>& passed)
{
    if (!passed.insert(node.Up().Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfItem_GetHandle))).second) {
        return;
    }
    Item kids(lib, node.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfPages_GetKids)), "PdfKids");
    if (!kids) {
        return;
    }
    Item array = kids.Up().As("PdfArray");
    const int32_t count = array.Call(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfArray_Count_get));
    for (int32_t i = 0; i < count; ++i) {
        Item element = array.Get(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfArray_Get), i);
        Item kid(lib, NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1)(
                          element.Box(), U16("Pages|Page").c_str()));
        if (kid && kid.Kind() == 106) {
            Collect(lib, kid.As("PdfPages"), pages, passed);
        } else if (kid && kid.Kind() == 105) {
            pages.push_back(kid.As("PdfPage"));
        }
    }
}

} // namespace page_walk

// Every page of the PDF document (its PdfDocument box) in document order.
inline std::vector<Item> Pages(const Library& lib, void* pdfDocument)
{
    std::vector<Item> pages;
    Item catalog(lib, NF_FN(lib, NorvaFramework_Pdf_PdfDocument_GetCatalogDictionary)(pdfDocument), "PdfDictionary");
    Item entry = catalog.Get(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue),
                             U16("Pages").c_str());
    if (!entry) {
        return pages;
    }
    Item root = Item(lib, NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfItem_GetIndirectionItem__SWIG_1)(
                              entry.Box(), U16("Pages").c_str()))
                    .As("PdfPages");
    std::set<void*> passed;
    if (root) {
        page_walk::Collect(lib, root, pages, passed);
    }
    return pages;
}

} // namespace fe
