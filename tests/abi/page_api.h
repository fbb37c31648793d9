// The pages of a document as the front end reaches them: the catalog's page
// tree walked through the exports, each page as a PdfPage box.
#pragma once

#include "tests/abi/abi_support.h"
#include "tests/abi/pdf_objects_api.h"
#include "tests/common/pdf_file.h"

#include <fstream>
#include <set>
#include <string>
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

// A page of a generated file: its media box ("0 0 200 100") and content.
// Every page has the font /F1 (Helvetica) and the image /Im (2 x 2 grey
// samples) among its resources.
struct FixturePage {
    std::string mediaBox;
    std::string content;
};

inline void WritePageFixture(const std::string& path, const std::vector<FixturePage>& pages)
{
    auto stream = [](const std::string& dictionary, const std::string& data) {
        return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
               "\nendstream";
    };
    // 1 catalog, 2 tree, 3 font, 4 image, then each page and its content.
    std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                       stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace "
                                              "/DeviceGray /BitsPerComponent 8",
                                              std::string("\x00\xff\xff\x00", 4))};
    std::string kids;
    for (const FixturePage& page : pages) {
        const std::size_t number = bodies.size() + 1;
        kids += " " + std::to_string(number) + " 0 R";
        bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + page.mediaBox +
                         "] /Resources << /Font << /F1 3 0 R >> /XObject << /Im 4 0 R >> >> /Contents " +
                         std::to_string(number + 1) + " 0 R >>");
        bodies.push_back(stream("", page.content));
    }
    bodies[1] = "<< /Type /Pages /Kids [" + kids + " ] /Count " + std::to_string(pages.size()) + " >>";
    std::ofstream(path, std::ios::binary) << nf_test::PdfFileOf(bodies);
}

} // namespace fe
