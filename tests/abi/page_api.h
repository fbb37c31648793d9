// The pages of a document as the front end reaches them: the catalog's page
// tree walked through the exports, each page as a PdfPage box.
#pragma once

#include "tests/abi/abi_support.h"
#include "tests/abi/document_api.h"
#include "tests/abi/pdf_objects_api.h"
#include "tests/common/page_fixture.h"

#include <gtest/gtest.h>

#include <memory>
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
    Item entry =
        catalog.Get(NF_FN(lib, NorvaFramework_Pdf_Plumbing_PdfDictionary_GetDictionaryValue), U16("Pages").c_str());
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

// One document a test opens through a library, with its pages.
class PageFile {
public:
    explicit PageFile(const Library& lib) : m_lib(lib) {}

    void Open(const std::string& path)
    {
        m_document = std::make_unique<FrontDocument>(m_lib, path.c_str());
        m_document->Open();
        ASSERT_TRUE(Reports().empty()) << Reports()[0].message;
        m_pages = fe::Pages(m_lib, m_document->Pdf());
        ASSERT_FALSE(m_pages.empty());
    }
    // A generated file of the pages (tests/common/page_fixture.h).
    void Open(const std::vector<nf_test::FixturePage>& pages)
    {
        const std::string path = m_scratch / "pages.pdf";
        nf_test::WritePageFixture(path, pages);
        Open(path);
    }
    const FrontDocument& Document() const { return *m_document; }
    const std::vector<Item>& Pages() const { return m_pages; }
    const Item& Page(std::size_t i) const { return m_pages.at(i); }
    // A new page dictionary of the document that no page tree lists.
    Item LoosePage() const { return NewItem(m_lib, "PdfPage", m_document->Base()).As("PdfPage"); }
    const ScratchFolder& Scratch() const { return m_scratch; }

private:
    const Library& m_lib;
    ScratchFolder m_scratch;
    std::unique_ptr<FrontDocument> m_document;
    std::vector<Item> m_pages;
};

} // namespace fe
